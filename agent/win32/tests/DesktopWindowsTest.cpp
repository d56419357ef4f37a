// The Win32 desktop with its real windows: messages sent to them as the system, the shell and
// the user would send them reach the logic's side of the seam.
#include "agent/win32/Win32Desktop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>

#include "agent/WindowLayouts.h"
#include "agent/win32/TrayIcon.h"
#include "agent/win32/Twips.h"
#include "agent/win32/tests/EventRecorder.h"

#include <commctrl.h>
#include <dbt.h>

namespace win32desktop {
namespace {

using Agent::Control;
using Calls = std::vector<std::string>;

class DesktopWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    desktop_.Attach(recorder_);
    desktop_.CreateMainWindow(Agent::MainWindowDesign());
    ASSERT_NE(desktop_.Main(), nullptr);
    ASSERT_NE(desktop_.Main()->Handle(), nullptr);
  }

  HWND Main() { return desktop_.Main()->Handle(); }

  // Lets events run until the condition holds, for at most a few seconds of passes.
  bool RunEventsUntil(const std::function<bool()>& condition) {
    for (int pass = 0; pass < 500 && !condition(); ++pass) {
      desktop_.RunPendingEvents();
      Sleep(10);
    }
    return condition();
  }

  bool Saw(const std::string& call) {
    return std::find(recorder_.calls.begin(), recorder_.calls.end(), call) != recorder_.calls.end();
  }

  testing::EventRecorder recorder_;
  Win32Desktop desktop_;
};

TEST_F(DesktopWindows, MainWindowIsFoundByItsClassAndCaptionWithTheLayoutsControls) {
  EXPECT_EQ(FindWindowA(MainWindowClass, "Verrin agent"), Main());
  const Resolution resolution = ScreenResolution();
  for (const Agent::ControlLayout& control : Agent::MainWindowDesign().controls) {
    HWND handle = desktop_.Main()->ControlHandle(control.control);
    ASSERT_NE(handle, nullptr) << control.name;
    char caption[128] = {};
    GetWindowTextA(handle, caption, sizeof(caption));
    EXPECT_EQ(std::string(caption), std::string(control.caption));
    RECT box{};
    GetWindowRect(handle, &box);
    MapWindowPoints(nullptr, Main(), reinterpret_cast<POINT*>(&box), 2);
    EXPECT_EQ(box.left, PixelsAcross(resolution, control.left)) << control.name;
    EXPECT_EQ(box.top, PixelsDown(resolution, control.top)) << control.name;
    EXPECT_EQ(box.right - box.left, PixelsAcross(resolution, control.width)) << control.name;
    // The tooltip holds the whole text, however long. (The ANSI getter stops at 80 characters
    // by design; the wide one hands out all.)
    std::wstring tip(1024, L'\0');
    TOOLINFOW tool{};
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    tool.hwnd = Main();
    tool.uId = reinterpret_cast<UINT_PTR>(handle);
    tool.lpszText = tip.data();
    SendMessageW(desktop_.Main()->TooltipsHandle(), TTM_GETTEXTW, tip.size(),
                 reinterpret_cast<LPARAM>(&tool));
    EXPECT_EQ(std::wstring(tip.c_str()),
              std::wstring(control.tooltip.begin(), control.tooltip.end()))
        << control.name;
  }
  // No maximise button, and every control inside the client area.
  EXPECT_FALSE(GetWindowLongA(Main(), GWL_STYLE) & WS_MAXIMIZEBOX);
  RECT client{};
  GetClientRect(Main(), &client);
  EXPECT_GE(client.right, PixelsAcross(resolution, 120 + 3135));
  EXPECT_FALSE(desktop_.MainWindowVisible());
}

TEST_F(DesktopWindows, ClicksReachTheLogicAndCheckBoxesTickAndClear) {
  SendMessageA(desktop_.Main()->ControlHandle(Control::Refresh), BM_CLICK, 0, 0);
  HWND beeper = desktop_.Main()->ControlHandle(Control::Beeper);
  SendMessageA(beeper, BM_CLICK, 0, 0);
  EXPECT_EQ(desktop_.CheckBoxValue(Control::Beeper), 1);
  SendMessageA(beeper, BM_CLICK, 0, 0);
  EXPECT_EQ(desktop_.CheckBoxValue(Control::Beeper), 0);
  // Set by the logic: no click. A click on the greyed box ticks it.
  desktop_.SetCheckBoxValue(Control::Beeper, 2);
  EXPECT_EQ(desktop_.CheckBoxValue(Control::Beeper), 2);
  SendMessageA(beeper, BM_CLICK, 0, 0);
  const std::string refresh = std::to_string(static_cast<int>(Control::Refresh));
  const std::string beeperNumber = std::to_string(static_cast<int>(Control::Beeper));
  EXPECT_EQ(
      recorder_.calls,
      (Calls{"ButtonClicked " + refresh, "CheckBoxClicked " + beeperNumber + " 1",
             "CheckBoxClicked " + beeperNumber + " 0", "CheckBoxClicked " + beeperNumber + " 1"}));
}

// The icon's messages come as mouse moves with the mouse message in lParam: 514 is the left
// button's release.
TEST_F(DesktopWindows, TrayIconMessagesArriveAsMouseMovesToTheirNumber) {
  SendMessageA(Main(), WM_MOUSEMOVE, 1, WM_LBUTTONUP);
  SendMessageA(Main(), WM_MOUSEMOVE, 0, MAKELPARAM(20, 30));
  EXPECT_EQ(recorder_.calls, (Calls{"MainWindowMouseMoved 514 0", "MainWindowMouseMoved 20 30"}));
  EXPECT_NE(desktop_.MainWindowHandle(), 0u);
  EXPECT_NE(desktop_.MainWindowIconHandle(), 0u);
}

// The shell tells every window when it starts (again): an icon it lost returns, and a window whose
// icon found no notification area goes to the tray as a resize would send it. Which of the two
// happens here depends on whether the display has a notification area.
TEST_F(DesktopWindows, ShellStartingAnewGetsTheIconBackOrSendsTheWindowToTheTray) {
  namespace Declarations = Agent::Declarations;
  Declarations::NotifyIconData record;
  record.recordSize = sizeof(record);
  record.window = desktop_.MainWindowHandle();
  record.identifier = 1;
  record.flags = 7;
  record.callbackMessage = WM_MOUSEMOVE;
  record.icon = desktop_.MainWindowIconHandle();
  std::strcpy(record.tip, "Kelo Verrin");
  const UINT taskbarCreated = RegisterWindowMessageA("TaskbarCreated");
  desktop_.ShowMainWindow();
  recorder_.Take();
  if (desktop_.NotifyIcon(Declarations::NotifyIconAdd, record)) {
    EXPECT_FALSE(desktop_.NotifyIcon(Declarations::NotifyIconAdd, record));
    // The shell forgets the icon, as a new shell knows none.
    ASSERT_TRUE(NotifyIcon(Declarations::NotifyIconDelete, record));
    SendMessageA(Main(), taskbarCreated, 0, 0);
    EXPECT_TRUE(desktop_.NotifyIcon(Declarations::NotifyIconDelete, record));
    // Deleted by the logic, it stays away.
    SendMessageA(Main(), taskbarCreated, 0, 0);
    EXPECT_FALSE(desktop_.NotifyIcon(Declarations::NotifyIconDelete, record));
    EXPECT_TRUE(recorder_.calls.empty());
  } else {
    SendMessageA(Main(), taskbarCreated, 0, 0);
    EXPECT_EQ(recorder_.Take(), Calls{"MainWindowResized"});
    // Once: a second start of the shell finds nothing left to do.
    SendMessageA(Main(), taskbarCreated, 0, 0);
    EXPECT_TRUE(recorder_.calls.empty());
  }
}

TEST_F(DesktopWindows, SystemMessagesToTheWindowReachTheLogicOnlyWhileStarted) {
  DEV_BROADCAST_VOLUME volume{};
  volume.dbcv_size = sizeof(volume);
  volume.dbcv_devicetype = DBT_DEVTYP_VOLUME;
  volume.dbcv_unitmask = 16;
  const LPARAM record = reinterpret_cast<LPARAM>(&volume);
  SendMessageA(Main(), WM_DEVICECHANGE, DBT_DEVICEARRIVAL, record);
  EXPECT_TRUE(recorder_.Take().empty());

  desktop_.StartSystemEvents();
  SendMessageA(Main(), WM_DEVICECHANGE, DBT_DEVICEARRIVAL, record);
  SendMessageA(Main(), WM_SETTINGCHANGE, SPI_SETWORKAREA, 0);
  recorder_.refuseSuspension = true;
  EXPECT_EQ(SendMessageA(Main(), WM_POWERBROADCAST, PBT_APMQUERYSUSPEND, 0), BROADCAST_QUERY_DENY);
  recorder_.refuseSuspension = false;
  EXPECT_EQ(SendMessageA(Main(), WM_POWERBROADCAST, PBT_APMQUERYSUSPEND, 0), TRUE);
  EXPECT_EQ(recorder_.Take(), (Calls{"DeviceArrived 2 16 E: 0", "SettingChanged 47",
                                     "SuspendRequested", "SuspendRequested"}));

  desktop_.StopSystemEvents();
  SendMessageA(Main(), WM_DEVICECHANGE, DBT_DEVICEREMOVECOMPLETE, record);
  SendMessageA(Main(), WM_TIMECHANGE, 0, 0);
  EXPECT_TRUE(recorder_.Take().empty());
}

TEST_F(DesktopWindows, WindowStatesShowHideAndCloseGoThroughTheLogic) {
  // A hidden window takes the state without showing; showing it shows it minimised.
  desktop_.SetMainWindowState(Agent::WindowState::Minimized);
  EXPECT_FALSE(desktop_.MainWindowVisible());
  desktop_.ShowMainWindow();
  EXPECT_TRUE(desktop_.MainWindowVisible());
  EXPECT_TRUE(IsIconic(Main()));
  desktop_.SetMainWindowState(Agent::WindowState::Normal);
  EXPECT_FALSE(IsIconic(Main()));
  desktop_.HideMainWindow();
  EXPECT_FALSE(desktop_.MainWindowVisible());
  EXPECT_EQ(recorder_.Take(),
            (Calls{"MainWindowResized", "MainWindowResized", "MainWindowResized"}));

  // Closing asks the logic, from the message loop, and leaves the window to it.
  SendMessageA(Main(), WM_CLOSE, 0, 0);
  EXPECT_TRUE(recorder_.calls.empty());
  EXPECT_TRUE(RunEventsUntil([&] { return Saw("MainWindowUnloadRequested"); }));
  EXPECT_TRUE(IsWindow(Main()));

  HWND window = Main();
  desktop_.UnloadMainWindow();
  EXPECT_TRUE(RunEventsUntil([&] { return !IsWindow(window); }));
}

TEST_F(DesktopWindows, UnloadRequestAnswersAnOpenQuestionWithItsEscapeButton) {
  Agent::MessageBoxRequest request;
  request.title = "Verrin already running!";
  request.text = "Are you sure you want to run Verrin anyway?";
  request.icon = Agent::MessageBoxIcon::Warning;
  request.buttons = Agent::MessageBoxButtons::YesNo;
  request.defaultButton = Agent::MessageBoxAnswer::No;
  static Win32Desktop* asking = nullptr;
  asking = &desktop_;
  // From inside the box's own loop, as a close of the window or the session's end would come.
  const UINT_PTR timer = SetTimer(nullptr, 0, 100, [](HWND, UINT, UINT_PTR, DWORD) {
    if (asking) asking->RequestUnload();
  });
  const Agent::MessageBoxAnswer answer = desktop_.ShowMessageBox(request);
  KillTimer(nullptr, timer);
  asking = nullptr;
  EXPECT_EQ(answer, Agent::MessageBoxAnswer::No);
  EXPECT_TRUE(RunEventsUntil([&] { return Saw("MainWindowUnloadRequested"); }));
}

TEST_F(DesktopWindows, NoticeWindowStaysOnTopWithoutFocusTicksAndTakesBackgroundClicks) {
  desktop_.LoadNoticeWindow(Agent::NoticeWindowDesign());
  NoticeWindow& notice = *desktop_.Notice();
  const LONG extended = GetWindowLongA(notice.Handle(), GWL_EXSTYLE);
  EXPECT_TRUE(extended & WS_EX_TOPMOST);
  EXPECT_TRUE(extended & WS_EX_NOACTIVATE);
  EXPECT_TRUE(extended & WS_EX_TOOLWINDOW);
  EXPECT_FALSE(GetWindowLongA(notice.Handle(), GWL_STYLE) & WS_CAPTION);

  desktop_.SetNoticeText("Device mode change detected");
  desktop_.ShowNoticeWindow();
  EXPECT_TRUE(desktop_.NoticeWindowVisible());
  EXPECT_NE(GetForegroundWindow(), notice.Handle());
  EXPECT_EQ(notice.Text(), "Device mode change detected");

  desktop_.SetNoticeTimerInterval(50);
  EXPECT_TRUE(RunEventsUntil([&] { return Saw("NoticeTimerTicked"); }));
  desktop_.SetNoticeTimerInterval(0);
  recorder_.Take();

  // A click on the message's text is no click on the window; one near the corner is.
  const Resolution resolution = ScreenResolution();
  const Agent::LabelLayout& message = Agent::NoticeWindowDesign().message;
  const LPARAM onText = MAKELPARAM(PixelsAcross(resolution, message.left + message.width / 2),
                                   PixelsDown(resolution, message.top + message.height / 2));
  const LPARAM onBackground = MAKELPARAM(5, 5);
  for (LPARAM point : {onText, onBackground}) {
    SendMessageA(notice.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, point);
    SendMessageA(notice.Handle(), WM_LBUTTONUP, 0, point);
  }
  EXPECT_EQ(recorder_.Take(), Calls{"NoticeBackgroundClicked"});

  desktop_.HideNoticeWindow();
  EXPECT_FALSE(desktop_.NoticeWindowVisible());
}

TEST_F(DesktopWindows, SystemFactsComeFromTheRunningSystem) {
  const Agent::ScreenMetrics screen = desktop_.Screen();
  EXPECT_GT(screen.width, 0);
  EXPECT_GT(screen.height, 0);
  EXPECT_DOUBLE_EQ(screen.twipsPerPixelX, 1440.0 / ScreenResolution().dotsPerInchX);
  // The work area lies on the screen.
  const std::optional<double> workWidth =
      desktop_.ReadSystemProperty(Agent::SystemProperty::WorkAreaWidth);
  ASSERT_TRUE(workWidth);
  EXPECT_GT(*workWidth, 0);
  EXPECT_LE(*workWidth, screen.width);
  // Windows NT's platform code, and a version of at least Windows 2000.
  EXPECT_EQ(desktop_.ReadSystemProperty(Agent::SystemProperty::OSPlatform),
            std::optional<double>(VER_PLATFORM_WIN32_NT));
  EXPECT_GE(desktop_.ReadSystemProperty(Agent::SystemProperty::OSVersion).value_or(0), 5.0);
  const int fonts = desktop_.ScreenFontCount();
  ASSERT_GT(fonts, 0);
  std::vector<std::string> names;
  for (int index = 0; index < fonts; ++index) names.push_back(desktop_.ScreenFont(index).value());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end()) << "a font twice";
  EXPECT_FALSE(desktop_.ScreenFont(fonts));
}

}  // namespace
}  // namespace win32desktop
