// verrin: the agent on the Qt desktop. It needs a display; without one, scripts/run.sh starts a
// virtual display and a notification area first.
#include <QApplication>
#include <cstdio>
#include <cstdlib>

#include "agent/Window.h"
#include "agent/qt/QtDesktop.h"
#include "agent/qt/SignalWatcher.h"

namespace {

bool DisplayExists() {
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x11 && *x11) || (wayland && *wayland);
}

}  // namespace

int main(int argc, char** argv) {
  if (!DisplayExists()) {
    std::fprintf(stderr,
                 "verrin: no display to show its windows on (DISPLAY is not set).\n"
                 "Start it with scripts/run.sh, which provides a virtual display.\n");
    return 2;
  }
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("verrin"));
  QApplication::setApplicationDisplayName(QStringLiteral("Verrin agent"));
  // The agent lives on in the notification area when its window is hidden.
  QApplication::setQuitOnLastWindowClosed(false);
  qtdesktop::QtDesktop desktop;
  Agent::Window window(desktop);
  qtdesktop::SignalWatcher signalWatcher([&desktop] { desktop.RequestUnload(); });
  if (!window.Start()) return 0;
  return desktop.RunEventLoop();
}
