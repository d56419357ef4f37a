// Stands in for systemd-logind and the desktop portal on private buses for the end-to-end tests:
//   FakeLogind          owns org.freedesktop.login1 on the system bus (DBUS_SYSTEM_BUS_ADDRESS)
//   FakeLogind portal   owns org.freedesktop.portal.Desktop on the session bus; its method
//                       Test.SettingChanged(s, s) emits Settings.SettingChanged(s, s, v) as the
//                       portal does when a setting of the desktop changes
// It answers Manager.Inhibit with one end of a pipe and writes to standard output
// "inhibit WHAT MODE" when a lock is taken and "release MODE" when its holder closes it. The test
// makes it announce a suspension by calling its method Test.PrepareForSleep(b), which emits
// Manager.PrepareForSleep(b) as logind does, and changes its Docked property with
// Test.SetDocked(b), which announces the change with Properties.PropertiesChanged.
#include <fcntl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QSocketNotifier>
#include <cstdio>

namespace {

const QString Path = QStringLiteral("/org/freedesktop/login1");
const QString Manager = QStringLiteral("org.freedesktop.login1.Manager");
const QString Test = QStringLiteral("org.kelo.FakeLogind.Test");
const QString Properties = QStringLiteral("org.freedesktop.DBus.Properties");

void Say(const QString& line) {
  std::printf("%s\n", qPrintable(line));
  std::fflush(stdout);
}

class Logind : public QDBusVirtualObject {
 public:
  QString introspect(const QString&) const override { return {}; }

  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
    if (message.interface() == Manager && message.member() == QLatin1String("Inhibit"))
      return Inhibit(message, connection);
    if (message.interface() == Test && message.member() == QLatin1String("PrepareForSleep")) {
      bool sleeping = message.arguments().value(0).toBool();
      QDBusMessage signal = QDBusMessage::createSignal(Path, Manager, "PrepareForSleep");
      signal << sleeping;
      connection.send(signal);
      connection.send(message.createReply());
      return true;
    }
    if (message.interface() == Test && message.member() == QLatin1String("SetDocked")) {
      docked_ = message.arguments().value(0).toBool();
      QDBusMessage signal = QDBusMessage::createSignal(Path, Properties, "PropertiesChanged");
      signal << Manager << QVariantMap{{QStringLiteral("Docked"), docked_}} << QStringList();
      connection.send(signal);
      connection.send(message.createReply());
      return true;
    }
    if (message.interface() == Properties && message.member() == QLatin1String("Get")) {
      connection.send(message.createReply(QVariant::fromValue(QDBusVariant(docked_))));
      return true;
    }
    return false;
  }

 private:
  bool docked_ = false;

  // The holder gets the writing end; the end of file on the reading end is its release.
  bool Inhibit(const QDBusMessage& message, const QDBusConnection& connection) {
    QList<QVariant> arguments = message.arguments();
    QString mode = arguments.value(3).toString();
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) return false;
    Say(QStringLiteral("inhibit %1 %2").arg(arguments.value(0).toString(), mode));
    auto* release = new QSocketNotifier(ends[0], QSocketNotifier::Read, this);
    QObject::connect(release, &QSocketNotifier::activated, release, [release, mode, ends] {
      char byte;
      if (read(ends[0], &byte, 1) > 0) return;
      Say(QStringLiteral("release %1").arg(mode));
      release->setEnabled(false);
      close(ends[0]);
    });
    connection.send(message.createReply(QVariant::fromValue(QDBusUnixFileDescriptor(ends[1]))));
    close(ends[1]);
    return true;
  }
};

class Portal : public QDBusVirtualObject {
 public:
  QString introspect(const QString&) const override { return {}; }

  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
    if (message.interface() != Test || message.member() != QLatin1String("SettingChanged"))
      return false;
    QDBusMessage signal = QDBusMessage::createSignal(
        QStringLiteral("/org/freedesktop/portal/desktop"),
        QStringLiteral("org.freedesktop.portal.Settings"), QStringLiteral("SettingChanged"));
    signal << message.arguments().value(0) << message.arguments().value(1)
           << QVariant::fromValue(QDBusVariant(QStringLiteral("changed")));
    connection.send(signal);
    connection.send(message.createReply());
    return true;
  }
};

int RunPortal() {
  QDBusConnection bus = QDBusConnection::sessionBus();
  Portal portal;
  if (!bus.registerVirtualObject(QStringLiteral("/org/freedesktop/portal/desktop"), &portal) ||
      !bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop"))) {
    std::fprintf(stderr, "FakeLogind: cannot take the portal's name on the bus\n");
    return 1;
  }
  Say(QStringLiteral("ready"));
  return QCoreApplication::exec();
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  if (argc == 2 && QLatin1String(argv[1]) == QLatin1String("portal")) return RunPortal();
  QDBusConnection bus = QDBusConnection::systemBus();
  Logind logind;
  if (!bus.registerVirtualObject(Path, &logind) ||
      !bus.registerService(QStringLiteral("org.freedesktop.login1"))) {
    std::fprintf(stderr, "FakeLogind: cannot take the name on the bus\n");
    return 1;
  }
  Say(QStringLiteral("ready"));
  return QCoreApplication::exec();
}
