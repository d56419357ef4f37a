/*
 * Reports systemd-logind suspensions and resumptions to the agent's DesktopEvents. When logind is
 * present, the constructor subscribes to PrepareForSleep, takes a delay lock, and starts a
 * five-second look that takes a block lock while SuspensionWouldBeRefused holds and drops it
 * otherwise. Each handler returns at once when events_ is null. Stop sets events_ to null and
 * drops both locks.
 */
#include "agent/qt/LogindSleep.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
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
  // Either a running name or one the bus can start on demand counts as present.
  if (names->isServiceRegistered(LogindService).value()) return true;
  return names->activatableServiceNames().value().contains(LogindService);
}

}  // namespace

LogindSleep::LogindSleep(Agent::DesktopEvents& events) : events_(&events) {
  QDBusConnection bus = QDBusConnection::systemBus();
  if (!LogindPresent(bus)) {
    std::fprintf(stderr,
                 "verrin: no logind on the system bus; suspend and resume are not reported.\n");
    return;
  }
  bus.connect(LogindService, LogindPath, LogindManager, QStringLiteral("PrepareForSleep"), this,
              SLOT(PrepareForSleep(bool)));
  delayLock_ = Inhibit("delay");
  connect(&refusalLook_, &QTimer::timeout, this, [this] { LookAtRefusal(); });
  refusalLook_.start(RefusalLookMilliseconds);
  // Called once right away, so a refusal is in place before the first tick.
  LookAtRefusal();
}

void LogindSleep::Stop() {
  events_ = nullptr;
  refusalLook_.stop();
  delayLock_ = QDBusUnixFileDescriptor();
  blockLock_ = QDBusUnixFileDescriptor();
}

// A lock lasts while its descriptor is open; an empty descriptor when logind gave none.
QDBusUnixFileDescriptor LogindSleep::Inhibit(const char* mode) {
  QDBusMessage call =
      QDBusMessage::createMethodCall(LogindService, LogindPath, LogindManager, "Inhibit");
  // The arguments are what is inhibited, who, why, and the mode, "delay" or "block".
  call << QStringLiteral("sleep") << QStringLiteral("Verrin")
       << QStringLiteral("Records the suspension and holds the Kelo pulse")
       << QString::fromLatin1(mode);
  QDBusReply<QDBusUnixFileDescriptor> reply = QDBusConnection::systemBus().call(call);
  return reply.isValid() ? reply.value() : QDBusUnixFileDescriptor();
}

void LogindSleep::LookAtRefusal() {
  if (!events_) return;
  const bool refuse = events_->SuspensionWouldBeRefused();
  // A new block lock is requested only when none is valid. A failed request is retried on the next
  // tick.
  if (refuse && !blockLock_.isValid()) blockLock_ = Inhibit("block");
  if (!refuse) blockLock_ = QDBusUnixFileDescriptor();
}

void LogindSleep::PrepareForSleep(bool sleeping) {
  if (!events_) return;
  if (sleeping) {
    // The suspension is decided; a refusal now cannot stop it, so suspending follows either way.
    int16_t refusal = 0;
    // The refusal value is ignored, because the sleep has already been decided.
    events_->SuspendRequested(refusal);
    // Checked again in case the call above led to Stop.
    if (events_) events_->Suspending();
    // The machine sleeps only once this delay lock is released.
    delayLock_ = QDBusUnixFileDescriptor();
    return;
  }
  events_->Resumed();
  // The lock is renewed only if not stopped and none is currently held.
  if (events_ && !delayLock_.isValid()) delayLock_ = Inhibit("delay");
}

}  // namespace qtdesktop
