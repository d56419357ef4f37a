// The main window's start-up, controls and shutdown.
#include "agent/Window.h"

#include <cmath>

#include "agent/MessageBoxStyle.h"
#include "agent/Min2Tray.h"
#include "agent/WindowLayouts.h"
#include "databank/Data.h"
#include "logs_interface/File.h"
#include "platform/Forms.h"
#include "platform/Platform.h"
#include "status/STATUS.h"

namespace Agent {

namespace {

// Each pass of a wait that lets events run sleeps this long, so that waiting does not spin.
constexpr int EventPassMilliseconds = 10;
// The shutdown lets events run until the clock is more than this far from where it started.
constexpr double ShutdownEventSeconds = 2;

// The agent's databanks: where the location index names them, and their default files.
struct AgentDatabank {
  const char* indexKey;
  const char* defaultFile;
  std::string* path;
};

// A stored number as a box or window state accepts it: 0, 1 or 2; anything else is ignored.
std::optional<int> StoredState(const std::string& databank, const std::string& key) {
  const std::optional<int32_t> number =
      Forms::ToInt32(Forms::LeadingNumber(Data::Query(databank, key)));
  if (!number || *number < 0 || *number > 2) return std::nullopt;
  return *number;
}

// The number as the settings databank takes it: one blank, then the digits.
std::string BlankAndNumber(int number) {
  return " " + Forms::IntegerText(number);
}

}  // namespace

Window::Window(Desktop& desktop) : desktop_(desktop), superSplash_(desktop) {}

Window::~Window() {
  // The library must not call into a desktop that may be gone.
  STATUS::SetEventPump({});
  STATUS::SetMessageBox({});
}

bool Window::Start() {
  desktop_.Attach(*this);
  desktop_.CreateMainWindow(MainWindowDesign());
  ConnectLibrarySeams();
  if (!Load()) {
    desktop_.EndProgram();
    return false;
  }
  // The platform shows the window once its load handler is done; a window the handler showed
  // (and perhaps sent to the tray since) is left as it is.
  if (!mainWindowShown_) ShowMainWindow();
  return true;
}

void Window::ConnectLibrarySeams() {
  STATUS::SetEventPump([this] { LetEventsRunAWhile(); });
  STATUS::SetMessageBox([this](const std::string& title, const std::string& text, int style) {
    return AnswerNumber(Ask(MessageBoxFromStyle(title, text, style)));
  });
}

// The load handler. Every step runs even when an earlier one failed.
bool Window::Load() {
  STATUS::SetCacheLocalID(true);
  File::InitInterfaceAccess();
  Data::InitDatabankAccess();
  STATUS::LocateStatusDatabank();
  // An unload asked for before the guard is passed (also while its question is open) ends the
  // program as the answer No does.
  const bool confirmed = !unloading_ && ConfirmSecondCopy();
  if (!confirmed || unloading_) return false;
  desktop_.StartSystemEvents();
  Min2Tray::PrepareTrayIcon(desktop_, "Kelo Verrin");
  LocateDatabanks();
  RestoreSettings();
  RestoreWindowState();
  if (desktop_.MainWindowState() != WindowState::Minimized) {
    ShowMainWindow();
    RunPendingEvents();
  }
  superSplash_.Load();
  Notice("", 0);
  RegisterAgent();
  Store_all_info();
  superSplash_.Hide();
  return true;
}

// Asks before a second copy runs; false when the user answers No.
bool Window::ConfirmSecondCopy() {
  if (!STATUS::IsRunning(ApplicationName)) return true;
  MessageBoxRequest request;
  request.title = "Verrin already running!";
  request.text =
      "Another instance of Verrin is registered to be running (this is normal if you "
      "force-restarted the computer previously). It is not recomended nor usefull to run Verrin "
      "in multiple instnces.\r\n\r\nAre you sure you want to run Verrin anyway?";
  request.icon = MessageBoxIcon::Warning;
  request.buttons = MessageBoxButtons::YesNo;
  request.defaultButton = MessageBoxAnswer::No;
  return Ask(request) == MessageBoxAnswer::Yes;
}

// Finds the three databanks through the location index; one the index does not name gets its
// default file in the program folder, recorded in the index and created.
void Window::LocateDatabanks() {
  const AgentDatabank databanks[] = {
      {"System information", "\\SysInfo.txt", &sysInfoPath_},
      {"Verrin settings", "\\Verrin.cfg", &settingsPath_},
      {"Kelo AutoStart databank", "\\AutoStart.txt", &autoStartPath_},
  };
  for (const AgentDatabank& databank : databanks) {
    std::string path = Data::Query(Data::LocationIndex, databank.indexKey);
    if (path.empty()) {
      path = platform::CurrentHost().ProgramFolder() + databank.defaultFile;
      Data::Set(Data::LocationIndex, databank.indexKey, path);
      Data::CreateDatabank(path);
    }
    *databank.path = path;
  }
}

// Setting a box to another state counts as a click on it, so its handler writes it back.
void Window::RestoreSettings() {
  for (Control checkBox : {Control::NoSplash, Control::Beeper, Control::AutoErase}) {
    const std::optional<int> stored =
        StoredState(settingsPath_, std::string(ControlDesign(checkBox).name));
    if (!stored || *stored == desktop_.CheckBoxValue(checkBox)) continue;
    desktop_.SetCheckBoxValue(checkBox, *stored);
    CheckBoxClicked(checkBox, *stored);
  }
}

void Window::RestoreWindowState() {
  const std::optional<int> stored = StoredState(settingsPath_, "Minimized");
  if (stored) desktop_.SetMainWindowState(static_cast<WindowState>(*stored));
}

void Window::RegisterAgent() {
  STATUS::RegisterApplication(ApplicationName);
  registered_ = true;
  STATUS::RegisterInfo(ApplicationName, "ID", ApplicationDescription);
  STATUS::RegisterInfo(ApplicationName, "Author", AuthorCredit);
}

void Window::ShowMainWindow() {
  mainWindowShown_ = true;
  desktop_.ShowMainWindow();
}

// ---- Controls ----

void Window::ButtonClicked(Control button) {
  switch (button) {
    case Control::Refresh:
      Store_all_info();
      break;
    case Control::Minimize:
      ActivateBackgroundMode();
      break;
    case Control::Exit:
      Unload();
      break;
    case Control::NotepadTime:
      ShowInfo();
      break;
    default:
      break;
  }
}

void Window::CheckBoxClicked(Control checkBox, int value) {
  Data::Set(settingsPath_, std::string(ControlDesign(checkBox).name), BlankAndNumber(value));
}

// The resize handler stores the state and sends the window to the tray.
void Window::ActivateBackgroundMode() {
  desktop_.SetMainWindowState(WindowState::Minimized);
}

void Window::MainWindowResized() {
  Data::Set(settingsPath_, "Minimized",
            BlankAndNumber(static_cast<int>(desktop_.MainWindowState())));
  Min2Tray::MinimizeToTray(desktop_);
}

void Window::MainWindowMouseMoved(float x, float) {
  Min2Tray::TrayMouseMessage(desktop_, x);
}

// Opens the system-information databank with the "Start" command of the location index,
// minimised and without the focus; the outcome is not awaited.
void Window::ShowInfo() {
  const std::string start = Forms::Trim(Data::Query(Data::LocationIndex, "Start"));
  const std::string quotedPath = "\"" + sysInfoPath_ + "\"";
  const std::string command = start.empty() ? "Start " + quotedPath : start + " " + quotedPath;
  platform::CurrentHost().StartProgram(command, platform::StartMinimisedWithoutFocus);
}

// ---- Shutdown ----

void Window::Unload() {
  // An unload requested while the shutdown lets events run is the same unload.
  if (shutdownStarted_) return;
  if (!unloading_) {
    unloading_ = true;
    desktop_.StopSystemEvents();
    STATUS::EndWaits();
  }
  // Inside a wait the shutdown would run under the feet of the handler that waits: the wait ends,
  // its handler returns, and the desktop asks again from its loop.
  if (eventPassDepth_ > 0) {
    desktop_.RequestUnload();
    return;
  }
  Shutdown();
}

void Window::Shutdown() {
  shutdownStarted_ = true;
  Notice("Shutting down...", 5);
  STATUS::UnregisterApplication(ApplicationName);
  registered_ = false;
  Min2Tray::RemoveTrayIcon(desktop_);
  LetEventsRunForAboutTwoSeconds();
  superSplash_.Unload();
  // Every file is opened and closed within its operation, so none is left open here.
  desktop_.UnloadMainWindow();
  desktop_.EndProgram();
}

void Window::UnregisterIfStillRegistered() {
  if (!registered_) return;
  registered_ = false;
  STATUS::UnregisterApplication(ApplicationName);
}

void Window::LetEventsRunForAboutTwoSeconds() {
  const double mark = Forms::RoundHalfEven(platform::Now().SecondsSinceMidnight());
  while (std::abs(platform::Now().SecondsSinceMidnight() - mark) <= ShutdownEventSeconds)
    LetEventsRunAWhile();
}

// ---- Shared by the handlers ----

void Window::RunPendingEvents() {
  ++eventPassDepth_;
  desktop_.RunPendingEvents();
  --eventPassDepth_;
}

MessageBoxAnswer Window::Ask(const MessageBoxRequest& request) {
  ++eventPassDepth_;
  const MessageBoxAnswer answer = desktop_.ShowMessageBox(request);
  --eventPassDepth_;
  return answer;
}

void Window::LetEventsRunAWhile() {
  RunPendingEvents();
  platform::CurrentHost().Sleep(EventPassMilliseconds);
}

bool Window::Ticked(Control checkBox) {
  return desktop_.CheckBoxValue(checkBox) == 1;
}

void Window::BeepIfTicked() {
  if (Ticked(Control::Beeper)) desktop_.Beep();
}

void Window::Notice(std::string text, uint8_t seconds) {
  SplashMe(text, seconds);
}

void Window::Stamp(const std::string& key) {
  Data::Set(sysInfoPath_, key, Forms::TimeDateStamp(platform::Now()));
}

}  // namespace Agent
