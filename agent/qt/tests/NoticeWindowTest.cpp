#include "agent/qt/NoticeWindow.h"

#include <QApplication>
#include <QImage>
#include <QLabel>

#include <gtest/gtest.h>

#include "agent/WindowLayouts.h"

namespace qtdesktop {
namespace {

// The logic is not reached by these tests; the window only needs somewhere to deliver.
class NoEvents final : public Agent::DesktopEvents {
 public:
  void ButtonClicked(Agent::Control) override {}
  void CheckBoxClicked(Agent::Control, int) override {}
  void MainWindowResized() override {}
  void MainWindowMouseMoved(float, float) override {}
  void MainWindowUnloadRequested() override {}
  void NoticeTimerTicked() override {}
  void NoticeBackgroundClicked() override {}
  void ConfigurationChangeCancelled() override {}
  void ConfigurationChanged(int32_t, int32_t) override {}
  void DeviceArrived(int32_t, int32_t, const std::string&, int32_t) override {}
  void DeviceOtherEvent(int32_t, const std::string&, int32_t) override {}
  void DeviceRemoved(int32_t, int32_t, const std::string&, int32_t) override {}
  void DeviceModeChanged() override {}
  void DisplayChanged() override {}
  void SuspendRequested(int16_t&) override {}
  bool SuspensionWouldBeRefused() override { return false; }
  void Resumed() override {}
  void PowerStatusChanged() override {}
  void Suspending() override {}
  void SettingChanged(int16_t) override {}
  void SystemColorsChanged() override {}
  void TimeChanged() override {}
};

QApplication& Application() {
  static int argc = 1;
  static char name[] = "NoticeWindowTest";
  static char* argv[] = {name, nullptr};
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication application(argc, argv);
  return application;
}

// Pixels of the message that are not the black background: how much text was drawn.
int Ink(NoticeWindow& window, const QString& text) {
  window.SetText(text);
  QLabel* message = window.findChild<QLabel*>(QStringLiteral("Message"));
  if (!message) return -1;
  QImage picture = message->grab().toImage();
  int ink = 0;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x)
      if (qGray(picture.pixel(x, y)) > 64) ++ink;
  return ink;
}

// A databank text such as "<b>x</b>" is shown as written, all eight characters of it, not as a
// bold x.
TEST(NoticeWindowTest, TextIsPlainNotMarkedUp) {
  Application();
  NoEvents events;
  NoticeWindow window(Agent::NoticeWindowDesign(), events);
  const int oneLetter = Ink(window, QStringLiteral("x"));
  const int markedUp = Ink(window, QStringLiteral("<b>x</b>"));
  ASSERT_GT(oneLetter, 0);
  EXPECT_GT(markedUp, 4 * oneLetter);
}

}  // namespace
}  // namespace qtdesktop
