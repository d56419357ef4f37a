// The agent's main window on Win32: a window with a fixed single border, a title, a system menu
// and a minimise button, holding the logic's buttons and check boxes with their tooltips, placed
// from the layout table. It reports clicks, mouse moves (and with them the notification-area
// icon's messages), window-state changes made by the user, and requests to close; system
// messages go to the desktop's SystemMessages first.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>

#include "agent/Desktop.h"
#include "agent/win32/OwnedWindow.h"
#include "agent/win32/Twips.h"
#include "platform/win32/WindowsApi.h"

namespace win32desktop {

// The main window's class; its caption is the layout's, "Verrin agent".
inline constexpr const char* MainWindowClass = "VerrinAgent";

struct MainWindowHooks {
  std::function<void()> closeRequested;  // the user or the system closes the window
  std::function<void()> sessionEnding;   // the session ends (log-off, shutdown)
  std::function<void()> taskbarCreated;  // the shell's task bar appeared (again)
  // A system message's result, or nothing when the window handles the message itself.
  std::function<std::optional<LRESULT>(UINT, WPARAM, LPARAM)> systemMessage;
};

class MainWindow {
 public:
  // Asks the logic, from the message loop, to unload the window.
  static constexpr UINT UnloadRequestMessage = WM_APP + 1;

  MainWindow(const Agent::MainWindowLayout& layout, Agent::DesktopEvents& events, HICON bigIcon,
             HICON smallIcon, MainWindowHooks hooks);
  ~MainWindow();
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  HWND Handle() const { return window_; }
  // After this the window delivers nothing more to the logic and destroys itself from the
  // message loop (it may be unloaded from inside one of its own handlers).
  void Unload();

  bool Visible() const;
  // Shows a hidden window in its state (minimised, normal or maximised).
  void Show();
  void Hide();
  Agent::WindowState State() const { return state_; }
  // Sets the state the logic asked for, at once when visible, at the next Show otherwise; false
  // when it already was the state.
  bool SetState(Agent::WindowState state);
  void Focus();

  int CheckBoxValue(Agent::Control checkBox) const;
  void SetCheckBoxValue(Agent::Control checkBox, int value);
  // The control's window and the window of the controls' tooltips, for tests.
  HWND ControlHandle(Agent::Control control) const;
  HWND TooltipsHandle() const { return tooltips_; }

 private:
  template <class Owner>
  friend LRESULT CALLBACK OwnedWindowProcedure(HWND, UINT, WPARAM, LPARAM);
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
  void Create(const Agent::MainWindowLayout& layout, HICON bigIcon, HICON smallIcon);
  void AddControl(const Agent::ControlLayout& control, int identifier);
  void AddTooltips(const Agent::MainWindowLayout& layout);
  void FitFont();
  void Clicked(int identifier);
  void ReportStateSeen(WPARAM sizeKind);

  Agent::DesktopEvents& events_;
  MainWindowHooks hooks_;
  Resolution resolution_;
  HWND window_ = nullptr;
  HWND tooltips_ = nullptr;
  HFONT font_ = nullptr;
  std::map<int, Agent::Control> controlOfIdentifier_;
  std::map<Agent::Control, HWND> controls_;
  std::map<Agent::Control, std::string> captions_;
  std::map<Agent::Control, Agent::ControlKind> kinds_;
  Agent::WindowState state_ = Agent::WindowState::Normal;
  bool settingState_ = false;
  bool eventsStopped_ = false;
};

}  // namespace win32desktop
