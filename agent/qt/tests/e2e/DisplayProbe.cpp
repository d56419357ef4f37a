// A small Qt program the end-to-end tests use to look at the display from outside the agent:
//   DisplayProbe tray-available          exits 0 when a notification area is present
//   DisplayProbe grab WINDOW FILE.png    saves a picture of a window (an X window id, or "root")
#include <QApplication>
#include <QPixmap>
#include <QScreen>
#include <QSystemTrayIcon>
#include <cstdio>

namespace {

int Grab(const QString& window, const QString& file) {
  QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return 1;
  bool isNumber = false;
  WId identifier = window == QLatin1String("root") ? 0 : window.toULongLong(&isNumber, 0);
  if (window != QLatin1String("root") && !isNumber) return 1;
  return screen->grabWindow(identifier).save(file, "PNG") ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QStringList arguments = QApplication::arguments();
  if (arguments.size() == 2 && arguments[1] == QLatin1String("tray-available"))
    return QSystemTrayIcon::isSystemTrayAvailable() ? 0 : 1;
  if (arguments.size() == 4 && arguments[1] == QLatin1String("grab"))
    return Grab(arguments[2], arguments[3]);
  std::fprintf(stderr, "usage: DisplayProbe tray-available | grab WINDOW FILE.png\n");
  return 2;
}
