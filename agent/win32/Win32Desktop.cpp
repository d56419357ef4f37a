#include "agent/win32/Win32Desktop.h"

#include "agent/win32/MessageBoxes.h"
#include "agent/win32/ProgramPicture.h"
#include "agent/win32/SystemFacts.h"
#include "agent/win32/TrayIcon.h"

namespace win32desktop {

namespace {

constexpr int BigIconSize = 32;
constexpr int SmallIconSize = 16;
// At the end of the session the system waits a few seconds for each program; the shutdown
// (about two seconds of events) runs within them.
constexpr DWORD SessionEndMilliseconds = 5000;
constexpr DWORD SessionEndPassMilliseconds = 10;

// The windows of this thread that are message boxes (dialogs of the system's dialog class).
BOOL CALLBACK CollectMessageBox(HWND window, LPARAM boxes) {
  char className[16] = {};
  GetClassNameA(window, className, sizeof(className));
  if (std::string(className) == "#32770" && IsWindowVisible(window))
    reinterpret_cast<std::vector<HWND>*>(boxes)->push_back(window);
  return TRUE;
}

}  // namespace

Win32Desktop::Win32Desktop()
    : bigIcon_(CreateProgramIcon(BigIconSize)), smallIcon_(CreateProgramIcon(SmallIconSize)) {}

Win32Desktop::~Win32Desktop() {
  noticeWindow_.reset();
  mainWindow_.reset();
  unloadedNoticeWindows_.clear();
  unloadedMainWindows_.clear();
  if (bigIcon_) DestroyIcon(bigIcon_);
  if (smallIcon_) DestroyIcon(smallIcon_);
}

// ---- For the program ----

int Win32Desktop::RunEventLoop() {
  if (ended_) return 0;
  MSG message{};
  while (GetMessageA(&message, nullptr, 0, 0) > 0) Dispatch(message);
  return static_cast<int>(message.wParam);
}

void Win32Desktop::Dispatch(MSG& message) {
  // Tab and the arrow keys move between the main window's controls.
  if (mainWindow_ && mainWindow_->Handle() && IsDialogMessageA(mainWindow_->Handle(), &message))
    return;
  TranslateMessage(&message);
  DispatchMessageA(&message);
}

void Win32Desktop::RunPendingEvents() {
  MSG message{};
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      // The end belongs to the outer loop.
      PostQuitMessage(static_cast<int>(message.wParam));
      return;
    }
    Dispatch(message);
  }
}

void Win32Desktop::RequestUnload() {
  CloseOpenMessageBoxes();
  if (mainWindow_ && mainWindow_->Handle())
    PostMessageA(mainWindow_->Handle(), MainWindow::UnloadRequestMessage, 0, 0);
}

void Win32Desktop::CloseOpenMessageBoxes() {
  if (openMessageBoxes_.empty()) return;
  std::vector<HWND> boxes;
  EnumThreadWindows(GetCurrentThreadId(), CollectMessageBox, reinterpret_cast<LPARAM>(&boxes));
  for (HWND box : boxes) EndDialog(box, openMessageBoxes_.back());
}

// The system ends the program soon after this returns: the shutdown runs here.
void Win32Desktop::EndSession() {
  RequestUnload();
  const DWORD start = GetTickCount();
  while (!ended_ && GetTickCount() - start < SessionEndMilliseconds) {
    RunPendingEvents();
    Sleep(SessionEndPassMilliseconds);
  }
}

// ---- Main window ----

void Win32Desktop::Attach(Agent::DesktopEvents& events) {
  events_ = &events;
  systemMessages_ = std::make_unique<SystemMessages>(events);
}

void Win32Desktop::StartSystemEvents() {
  if (systemMessages_) systemMessages_->Start();
}

void Win32Desktop::StopSystemEvents() {
  if (systemMessages_) systemMessages_->Stop();
}

void Win32Desktop::CreateMainWindow(const Agent::MainWindowLayout& layout) {
  if (mainWindow_ || !events_) return;
  MainWindowHooks hooks;
  hooks.closeRequested = [this] { RequestUnload(); };
  hooks.sessionEnding = [this] { EndSession(); };
  hooks.taskbarCreated = [this] { TaskbarCreated(); };
  hooks.systemMessage = [this](UINT message, WPARAM wParam, LPARAM lParam) {
    return systemMessages_->Handle(message, wParam, lParam);
  };
  mainWindow_ =
      std::make_unique<MainWindow>(layout, *events_, bigIcon_, smallIcon_, std::move(hooks));
}

void Win32Desktop::ShowMainWindow() {
  if (!mainWindow_ || mainWindow_->Visible()) return;
  mainWindow_->Show();
  // The first showing counts as a resize; showing the window again after hiding it does not.
  if (!mainWindowShownBefore_) {
    mainWindowShownBefore_ = true;
    events_->MainWindowResized();
  }
}

void Win32Desktop::HideMainWindow() {
  if (mainWindow_) mainWindow_->Hide();
}

bool Win32Desktop::MainWindowVisible() {
  return mainWindow_ && mainWindow_->Visible();
}

Agent::WindowState Win32Desktop::MainWindowState() {
  return mainWindow_ ? mainWindow_->State() : Agent::WindowState::Normal;
}

void Win32Desktop::SetMainWindowState(Agent::WindowState state) {
  if (mainWindow_ && mainWindow_->SetState(state)) events_->MainWindowResized();
}

void Win32Desktop::FocusMainWindow() {
  if (mainWindow_) mainWindow_->Focus();
}

void Win32Desktop::UnloadMainWindow() {
  if (!mainWindow_) return;
  mainWindow_->Unload();
  unloadedMainWindows_.push_back(std::move(mainWindow_));
}

int Win32Desktop::CheckBoxValue(Agent::Control checkBox) {
  return mainWindow_ ? mainWindow_->CheckBoxValue(checkBox) : 0;
}

void Win32Desktop::SetCheckBoxValue(Agent::Control checkBox, int value) {
  if (mainWindow_) mainWindow_->SetCheckBoxValue(checkBox, value);
}

uint32_t Win32Desktop::MainWindowHandle() {
  return mainWindow_ ? Handle32(mainWindow_->Handle()) : 0;
}

uint32_t Win32Desktop::MainWindowIconHandle() {
  return Handle32(smallIcon_);
}

// ---- Notification window ----

void Win32Desktop::LoadNoticeWindow(const Agent::NoticeLayout& layout) {
  if (noticeWindow_ || !events_) return;
  noticeWindow_ = std::make_unique<NoticeWindow>(layout, *events_);
}

void Win32Desktop::UnloadNoticeWindow() {
  if (!noticeWindow_) return;
  noticeWindow_->StopEvents();
  noticeWindow_->Hide();
  unloadedNoticeWindows_.push_back(std::move(noticeWindow_));
}

void Win32Desktop::ShowNoticeWindow() {
  if (noticeWindow_) noticeWindow_->Show();
}

void Win32Desktop::HideNoticeWindow() {
  if (noticeWindow_) noticeWindow_->Hide();
}

bool Win32Desktop::NoticeWindowVisible() {
  return noticeWindow_ && noticeWindow_->Visible();
}

void Win32Desktop::SetNoticeText(const std::string& text) {
  if (noticeWindow_) noticeWindow_->SetText(text);
}

void Win32Desktop::SetNoticeTimerInterval(int milliseconds) {
  if (noticeWindow_) noticeWindow_->SetTimerInterval(milliseconds);
}

// ---- Questions, beep ----

Agent::MessageBoxAnswer Win32Desktop::ShowMessageBox(const Agent::MessageBoxRequest& request) {
  HWND owner = mainWindow_ ? mainWindow_->Handle() : nullptr;
  openMessageBoxes_.push_back(EscapeResult(request.buttons));
  const int result = MessageBoxA(owner, request.text.c_str(), request.title.c_str(),
                                 MessageBoxStyle(request) | MB_SETFOREGROUND);
  openMessageBoxes_.pop_back();
  return MessageBoxAnswerOf(result, request.buttons);
}

void Win32Desktop::Beep() {
  MessageBeep(MB_OK);
}

// ---- Notification area ----

bool Win32Desktop::NotifyIcon(int operation, const Agent::Declarations::NotifyIconData& record) {
  namespace Declarations = Agent::Declarations;
  const bool done = win32desktop::NotifyIcon(operation, record);
  if (operation == Declarations::NotifyIconAdd) {
    iconAddFailed_ = !done && !iconShown_;
    if (done) iconShown_ = record;
  } else if (operation == Declarations::NotifyIconDelete) {
    // An icon deleted before a notification area appeared is no longer wanted either.
    iconAddFailed_ = false;
    if (done) iconShown_.reset();
  }
  return done;
}

// The shell (its task bar with the notification area) started, or started again after it ended:
// the icon it lost is added again, or the window goes to the tray as a resize would send it.
void Win32Desktop::TaskbarCreated() {
  if (iconShown_) {
    win32desktop::NotifyIcon(Agent::Declarations::NotifyIconAdd, *iconShown_);
  } else if (iconAddFailed_ && MainWindowVisible()) {
    iconAddFailed_ = false;
    events_->MainWindowResized();
  }
}

// ---- System facts ----

std::optional<double> Win32Desktop::ReadSystemProperty(Agent::SystemProperty property) {
  return win32desktop::ReadSystemProperty(property);
}

Agent::ScreenMetrics Win32Desktop::Screen() {
  return MeasurePrimaryScreen();
}

int Win32Desktop::ScreenFontCount() {
  // The list is read afresh for each snapshot, which asks for the count first.
  fonts_ = ScreenFontFamilies();
  return static_cast<int>(fonts_.size());
}

std::optional<std::string> Win32Desktop::ScreenFont(int index) {
  if (index < 0 || index >= static_cast<int>(fonts_.size())) return std::nullopt;
  return fonts_[index];
}

void Win32Desktop::EndProgram() {
  if (ended_) return;
  ended_ = true;
  PostQuitMessage(0);
}

}  // namespace win32desktop
