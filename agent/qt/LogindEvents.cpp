/*
 * Watches systemd-logind on the system bus for suspension, resumption and docking, and passes them
 * to the agent's DesktopEvents. The constructor does nothing more if logind is absent. Otherwise
 * it subscribes to PrepareForSleep and to changes of the manager's properties, reads the current
 * Docked value, takes a delay lock, and starts a five-second look that holds or drops a block
 * lock. Each slot and the look return at once when events_ is null. Stop sets events_ to null and
 * drops both locks, so after it nothing reaches the logic.
 */
#include "agent/qt/LogindEvents.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>
#include <cstdio>

namespace qtdesktop {

namespace {

const QString LogindService = QStringLiteral("org.freedesktop.login1");
const QString LogindPath = QStringLiteral("/org/freedesktop/login1");
const QString LogindManager = QStringLiteral("org.freedesktop.login1.Manager");

constexpr int RefusalLookMilliseconds = 5000;

bool LogindPresent(const QDBusConnection& bus) {
  if (!bus.isConnected()) return false;
  QDBusConnectionInterface* names = bus.interface();
  if (!names) return false;
  // A name that is registered now counts, and so does one the bus can start on demand.
  if (names->isServiceRegistered(LogindService).value()) return true;
  return names->activatableServiceNames().value().contains(LogindService);
}

}  // namespace

LogindEvents::LogindEvents(Agent::DesktopEvents& events) : events_(&events) {
  QDBusConnection bus = QDBusConnection::systemBus();
  if (!LogindPresent(bus)) {
    std::fprintf(stderr,
                 "verrin: no logind on the system bus; suspend and resume are not reported.\n");
    return;
  }
  bus.connect(LogindService, LogindPath, LogindManager, QStringLiteral("PrepareForSleep"), this,
              SLOT(PrepareForSleep(bool)));
  bus.connect(LogindService, LogindPath, QStringLiteral("org.freedesktop.DBus.Properties"),
              QStringLiteral("PropertiesChanged"), this,
              SLOT(PropertiesChanged(QString, QVariantMap, QStringList)));
  // Read before any change arrives, so the first PropertiesChanged compares against the real
  // state.
  docked_ = ReadDocked();
  delayLock_ = Inhibit("delay");
  connect(&refusalLook_, &QTimer::timeout, this, [this] { LookAtRefusal(); });
  refusalLook_.start(RefusalLookMilliseconds);
  // Runs once right away, so a needed block lock exists before the first timer tick.
  LookAtRefusal();
}

void LogindEvents::Stop() {
  events_ = nullptr;
  refusalLook_.stop();
  delayLock_ = QDBusUnixFileDescriptor();
  blockLock_ = QDBusUnixFileDescriptor();
}

// A lock lasts while its descriptor is open; an empty descriptor when logind gave none.
QDBusUnixFileDescriptor LogindEvents::Inhibit(const char* mode) {
  QDBusMessage call =
      QDBusMessage::createMethodCall(LogindService, LogindPath, LogindManager, "Inhibit");
  // Inhibit takes what is inhibited, who inhibits, why, and the mode, here "delay" or "block".
  call << QStringLiteral("sleep") << QStringLiteral("Verrin")
       << QStringLiteral("Records the suspension and holds the Kelo pulse")
       << QString::fromLatin1(mode);
  QDBusReply<QDBusUnixFileDescriptor> reply = QDBusConnection::systemBus().call(call);
  return reply.isValid() ? reply.value() : QDBusUnixFileDescriptor();
}

void LogindEvents::LookAtRefusal() {
  if (!events_) return;
  const bool refuse = events_->SuspensionWouldBeRefused();
  // A block lock is requested only while none is held, so each tick does not stack new locks. A
  // failed request is tried again on the next tick.
  if (refuse && !blockLock_.isValid()) blockLock_ = Inhibit("block");
  // Replacing the descriptor with an empty one gives up this object's hold on the lock.
  if (!refuse) blockLock_ = QDBusUnixFileDescriptor();
}

bool LogindEvents::ReadDocked() const {
  QDBusMessage call = QDBusMessage::createMethodCall(
      LogindService, LogindPath, QStringLiteral("org.freedesktop.DBus.Properties"), "Get");
  call << LogindManager << QStringLiteral("Docked");
  QDBusReply<QDBusVariant> reply = QDBusConnection::systemBus().call(call);
  // A failed call or a non-boolean value reads as undocked.
  return reply.isValid() && reply.value().variant().toBool();
}

void LogindEvents::PropertiesChanged(const QString& interface, const QVariantMap& changed,
                                     const QStringList& invalidated) {
  if (!events_ || interface != LogindManager) return;
  const QString docked = QStringLiteral("Docked");
  // A property can be listed as invalidated without a value; it is then read over the bus.
  if (!changed.contains(docked) && !invalidated.contains(docked)) return;
  const bool now = changed.contains(docked) ? changed.value(docked).toBool() : ReadDocked();
  if (now == docked_) return;
  docked_ = now;
  // Docking reports ConfigurationChanged(0, 1), and undocking reports ConfigurationChanged(1, 0).
  events_->ConfigurationChanged(now ? 0 : 1, now ? 1 : 0);
}

void LogindEvents::PrepareForSleep(bool sleeping) {
  if (!events_) return;
  if (sleeping) {
    // The suspension is decided; a refusal now cannot stop it, so suspending follows either way.
    int16_t refusal = 0;
    events_->SuspendRequested(refusal);
    // Checked again in case handling the request led to Stop.
    if (events_) events_->Suspending();
    // Letting go of the delay lock is what allows the decided sleep to go ahead.
    delayLock_ = QDBusUnixFileDescriptor();
    return;
  }
  events_->Resumed();
  // A delay lock is taken again only if still running and none is held.
  if (events_ && !delayLock_.isValid()) delayLock_ = Inhibit("delay");
}

}  // namespace qtdesktop
