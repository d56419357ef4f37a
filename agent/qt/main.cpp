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

// The agent while it runs, for the one message that comes when the display has gone.
Agent::Window* runningAgent = nullptr;
QtMessageHandler qtMessages = nullptr;

// When the X server or the compositor ends first (the end of a session), Qt reports the broken
// connection and ends the program at once, with no event loop left for the shutdown. The agent's
// registration is withdrawn here, so that the next start does not ask about a second copy.
void WatchForLostDisplay(QtMsgType type, const QMessageLogContext& context,
                         const QString& message) {
  if (runningAgent && message.contains(QLatin1String("connection broke")))
    runningAgent->UnregisterIfStillRegistered();
  if (qtMessages) qtMessages(type, context, message);
}

}  // namespace

int main(int argc, char** argv) {
  if (!DisplayExists()) {
    std::fprintf(stderr,
                 "verrin: no display to show its windows on (DISPLAY is not set).\n"
                 "Start it with scripts/run.sh, which provides a virtual display.\n");
    return 2;
  }
  // Whole device pixels per Qt pixel, so that screen sizes in twips come out exact.
  QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::Round);
  QApplication application(argc, argv);
  // No display name: desktops would add it to every title ("Verrin already running! — ...").
  QApplication::setApplicationName(QStringLiteral("verrin"));
  // The agent lives on in the notification area when its window is hidden.
  QApplication::setQuitOnLastWindowClosed(false);
  qtdesktop::QtDesktop desktop;
  Agent::Window window(desktop);
  runningAgent = &window;
  qtMessages = qInstallMessageHandler(WatchForLostDisplay);
  qtdesktop::SignalWatcher signalWatcher([&desktop] { desktop.RequestUnload(); });
  // The session manager's end of the session runs the normal shutdown.
  QObject::connect(&application, &QGuiApplication::commitDataRequest, &application,
                   [&desktop] { desktop.RequestUnload(); });
  int exitCode = window.Start() ? desktop.RunEventLoop() : 0;
  runningAgent = nullptr;
  return exitCode;
}
