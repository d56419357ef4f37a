// The agent's desktop on Win32: the main window, the notification window, the notification-area
// icon, message boxes, the beep, the system facts and the system events of a Windows machine.
// Nothing of Windows passes the seam.
//
// A program makes a Win32Desktop and the agent's Window on it, starts the Window and then calls
// RunEventLoop.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "agent/Desktop.h"
#include "agent/win32/MainWindow.h"
#include "agent/win32/NoticeWindow.h"
#include "agent/win32/SystemMessages.h"

namespace win32desktop {

class Win32Desktop final : public Agent::Desktop {
 public:
  Win32Desktop();
  ~Win32Desktop() override;
  Win32Desktop(const Win32Desktop&) = delete;
  Win32Desktop& operator=(const Win32Desktop&) = delete;

  // ---- For the program ----

  // Runs the message loop until the logic ends the program; returns the exit code.
  int RunEventLoop();
  // The windows, for tests that send them messages; null before they exist and once unloaded.
  MainWindow* Main() { return mainWindow_.get(); }
  NoticeWindow* Notice() { return noticeWindow_.get(); }

  // ---- The seam ----

  void Attach(Agent::DesktopEvents& events) override;

  void CreateMainWindow(const Agent::MainWindowLayout& layout) override;
  void ShowMainWindow() override;
  void HideMainWindow() override;
  bool MainWindowVisible() override;
  Agent::WindowState MainWindowState() override;
  void SetMainWindowState(Agent::WindowState state) override;
  void FocusMainWindow() override;
  void UnloadMainWindow() override;
  int CheckBoxValue(Agent::Control checkBox) override;
  void SetCheckBoxValue(Agent::Control checkBox, int value) override;
  uint32_t MainWindowHandle() override;
  uint32_t MainWindowIconHandle() override;

  void LoadNoticeWindow(const Agent::NoticeLayout& layout) override;
  void UnloadNoticeWindow() override;
  void ShowNoticeWindow() override;
  void HideNoticeWindow() override;
  bool NoticeWindowVisible() override;
  void SetNoticeText(const std::string& text) override;
  void SetNoticeTimerInterval(int milliseconds) override;

  void RunPendingEvents() override;
  // Asks the logic to unload the main window, as closing it does, from the message loop. A
  // question still open is answered with its escape button (No for the double-start box).
  void RequestUnload() override;
  void StartSystemEvents() override;
  void StopSystemEvents() override;
  Agent::MessageBoxAnswer ShowMessageBox(const Agent::MessageBoxRequest& request) override;
  void Beep() override;

  bool NotifyIcon(int operation, const Agent::Declarations::NotifyIconData& record) override;

  std::optional<double> ReadSystemProperty(Agent::SystemProperty property) override;
  Agent::ScreenMetrics Screen() override;
  int ScreenFontCount() override;
  std::optional<std::string> ScreenFont(int index) override;

  void EndProgram() override;

 private:
  void Dispatch(MSG& message);
  void TaskbarCreated();
  void CloseOpenMessageBoxes();
  void EndSession();

  Agent::DesktopEvents* events_ = nullptr;
  std::unique_ptr<SystemMessages> systemMessages_;
  std::unique_ptr<MainWindow> mainWindow_;
  std::unique_ptr<NoticeWindow> noticeWindow_;
  // Unloaded windows live on until the desktop goes: a handler of theirs may still be running.
  std::vector<std::unique_ptr<MainWindow>> unloadedMainWindows_;
  std::vector<std::unique_ptr<NoticeWindow>> unloadedNoticeWindows_;
  HICON bigIcon_ = nullptr;
  HICON smallIcon_ = nullptr;
  std::vector<std::string> fonts_;
  // The icon in the notification area, to add again when the shell starts anew; and whether an
  // add failed, so that the window can go to a notification area that appears later.
  std::optional<Agent::Declarations::NotifyIconData> iconShown_;
  bool iconAddFailed_ = false;
  // The escape results of the message boxes open now, innermost last.
  std::vector<int> openMessageBoxes_;
  bool mainWindowShownBefore_ = false;
  bool ended_ = false;
};

}  // namespace win32desktop
