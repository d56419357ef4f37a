// The agent's desktop on Qt 6 Widgets: the main window, the notification window, the
// notification-area icon, message boxes, the beep and the system facts of a Linux machine.
// Nothing of Qt passes the seam.
//
// A program makes a QApplication, a QtDesktop and the agent's Window on it, starts the Window and
// then calls RunEventLoop.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "agent/Desktop.h"
#include "agent/qt/TrayIcon.h"

class QMessageBox;

namespace qtdesktop {

class MainWindow;
class NoticeWindow;
class SystemEventSources;

class QtDesktop final : public Agent::Desktop {
 public:
  QtDesktop();
  ~QtDesktop() override;
  QtDesktop(const QtDesktop&) = delete;
  QtDesktop& operator=(const QtDesktop&) = delete;

  // ---- For the program ----

  // Runs the event loop until the logic ends the program; returns the exit code.
  int RunEventLoop();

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
  // Asks the logic to unload the main window, as closing it does (signals, the end of the
  // session), from the event loop. A question still open is answered with its cancel button.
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
  void DeliverUnloadRequest();

  Agent::DesktopEvents* events_ = nullptr;
  MainWindow* mainWindow_ = nullptr;  // deleted by Qt once unloaded
  NoticeWindow* noticeWindow_ = nullptr;
  TrayIcon trayIcon_;
  std::unique_ptr<SystemEventSources> eventSources_;
  QMessageBox* openMessageBox_ = nullptr;
  std::vector<std::string> fonts_;
  bool mainWindowShownBefore_ = false;
  bool eventLoopRunning_ = false;
  bool ended_ = false;
};

}  // namespace qtdesktop
