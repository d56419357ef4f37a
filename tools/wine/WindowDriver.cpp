// Sends the agent's main window the window messages that Windows sends it, as another process
// does, and answers its message boxes; the Windows build's end-to-end tests drive verrin.exe
// with it. Each argument is one action, run in order, so one start serves a whole sequence:
//
//   wait-window SECONDS        waits until the window "Verrin agent" exists
//   wait-gone SECONDS          waits until no window "Verrin agent" is left
//   wait-shown SECONDS, wait-hidden SECONDS   waits until it is visible, or hidden
//   volume-arrival MASK        WM_DEVICECHANGE arrival of a volume with that unit mask
//   volume-removal MASK        its removal
//   port-arrival NAME          arrival of a port such as COM3
//   config-changed, config-cancelled
//   device-event NUMBER        another WM_DEVICECHANGE event, without a broadcast record
//   query-suspend              prints "allowed" or "refused"
//   suspend, resume, resume-automatic, power-status
//   setting NUMBER             WM_SETTINGCHANGE with that SPI number
//   time, colors, display, devmode
//   close                      posts WM_CLOSE
//   end-session                the end of the Windows session: WM_QUERYENDSESSION, and
//                              WM_ENDSESSION when the window agrees
//   answer TITLE yes|no|ok     waits for the message box TITLE and presses the button
//   tray-click                 a left click on the agent's notification-area icon
//
// Exit status: 0 when every action was delivered, 1 when one failed (it says which), 2 for a
// usage error.
#include "platform/win32/WindowsApi.h"
// Needs <windows.h> before it.
#include <dbt.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr const char* AgentTitle = "Verrin agent";
// A handler may show a notice that runs for seconds and lets other events run; a minute bounds
// a hung agent without cutting a slow one short.
constexpr UINT SendTimeoutMilliseconds = 60000;
constexpr double BoxWaitSeconds = 30;

bool WaitFor(const std::function<bool()>& condition, double seconds) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return true;
}

HWND AgentWindow() {
  return FindWindowA(nullptr, AgentTitle);
}

// Sends a message and waits for the answer; empty when the window is missing or did not answer.
bool Send(UINT message, WPARAM wordParameter, LPARAM longParameter, LRESULT* answer = nullptr) {
  HWND window = AgentWindow();
  if (!window) return false;
  DWORD_PTR result = 0;
  if (!SendMessageTimeoutA(window, message, wordParameter, longParameter, SMTO_NORMAL,
                           SendTimeoutMilliseconds, &result))
    return false;
  if (answer) *answer = static_cast<LRESULT>(result);
  return true;
}

// Device broadcasts carry a pointer; Wine copies the broadcast into the receiving process for
// the arrival and removal events (those with bit 0x8000), as Windows does for its own broadcast.
bool SendVolume(WPARAM event, DWORD unitMask) {
  DEV_BROADCAST_VOLUME volume{};
  volume.dbcv_size = sizeof volume;
  volume.dbcv_devicetype = DBT_DEVTYP_VOLUME;
  volume.dbcv_unitmask = unitMask;
  return Send(WM_DEVICECHANGE, event, reinterpret_cast<LPARAM>(&volume));
}

bool SendPortArrival(const std::string& name) {
  std::vector<char> bytes(sizeof(DEV_BROADCAST_PORT_A) + name.size() + 1, 0);
  auto* port = reinterpret_cast<DEV_BROADCAST_PORT_A*>(bytes.data());
  port->dbcp_size = static_cast<DWORD>(bytes.size());
  port->dbcp_devicetype = DBT_DEVTYP_PORT;
  std::memcpy(port->dbcp_name, name.c_str(), name.size() + 1);
  return Send(WM_DEVICECHANGE, DBT_DEVICEARRIVAL, reinterpret_cast<LPARAM>(port));
}

// As at log-off: the window is asked first, and told that the session ends only when it agreed.
bool EndSession() {
  LRESULT agreed = 0;
  if (!Send(WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF, &agreed) || !agreed) return false;
  return Send(WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
}

bool QuerySuspend() {
  LRESULT answer = 0;
  if (!Send(WM_POWERBROADCAST, PBT_APMQUERYSUSPEND, 0, &answer)) return false;
  std::printf("query-suspend %s\n", answer == BROADCAST_QUERY_DENY ? "refused" : "allowed");
  return true;
}

// The message box of this process tree titled `title`: a dialog of the standard class.
HWND MessageBoxTitled(const std::string& title) {
  return FindWindowA("#32770", title.c_str());
}

bool Answer(const std::string& title, const std::string& button) {
  int identifier = button == "yes" ? IDYES : button == "no" ? IDNO : IDOK;
  HWND box = nullptr;
  if (!WaitFor([&] { return (box = MessageBoxTitled(title)) != nullptr; }, BoxWaitSeconds))
    return false;
  HWND control = GetDlgItem(box, identifier);
  if (!control) return false;
  // BM_CLICK presses the button as the mouse does: the box ends with that button's answer.
  PostMessageA(control, BM_CLICK, 0, 0);
  return WaitFor([&] { return !IsWindow(box); }, BoxWaitSeconds);
}

// Wine's notification area (the task bar of its virtual desktop) draws the icons itself, the
// first one rightmost, each a small icon with a border of two pixels on each side; a click there
// reaches the icon's owner as its callback message.
bool TrayClick() {
  HWND tray = nullptr;
  if (!WaitFor([&] { return (tray = FindWindowA("Shell_TrayWnd", nullptr)) != nullptr; },
               BoxWaitSeconds))
    return false;
  RECT area{};
  GetWindowRect(tray, &area);
  int iconWidth = GetSystemMetrics(SM_CXSMICON) + 4;
  SetCursorPos(area.right - iconWidth / 2, (area.top + area.bottom) / 2);
  INPUT presses[2]{};
  presses[0].type = presses[1].type = INPUT_MOUSE;
  presses[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
  presses[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
  return SendInput(2, presses, sizeof(INPUT)) == 2;
}

struct Action {
  const char* name;
  int arguments;
  std::function<bool(const std::vector<std::string>&)> run;
};

DWORD Number(const std::string& text) {
  return static_cast<DWORD>(std::strtoul(text.c_str(), nullptr, 0));
}

const std::vector<Action>& Actions() {
  static const std::vector<Action> actions = {
      {"wait-window", 1,
       [](const auto& a) {
         return WaitFor([] { return AgentWindow() != nullptr; }, Number(a[0]));
       }},
      {"wait-gone", 1,
       [](const auto& a) {
         return WaitFor([] { return AgentWindow() == nullptr; }, Number(a[0]));
       }},
      {"wait-shown", 1,
       [](const auto& a) {
         return WaitFor([] { return IsWindowVisible(AgentWindow()) != FALSE; }, Number(a[0]));
       }},
      {"wait-hidden", 1,
       [](const auto& a) {
         return WaitFor([] { return AgentWindow() && !IsWindowVisible(AgentWindow()); },
                        Number(a[0]));
       }},
      {"volume-arrival", 1,
       [](const auto& a) { return SendVolume(DBT_DEVICEARRIVAL, Number(a[0])); }},
      {"volume-removal", 1,
       [](const auto& a) { return SendVolume(DBT_DEVICEREMOVECOMPLETE, Number(a[0])); }},
      {"port-arrival", 1, [](const auto& a) { return SendPortArrival(a[0]); }},
      {"config-changed", 0,
       [](const auto&) { return Send(WM_DEVICECHANGE, DBT_CONFIGCHANGED, 0); }},
      {"config-cancelled", 0,
       [](const auto&) { return Send(WM_DEVICECHANGE, DBT_CONFIGCHANGECANCELED, 0); }},
      {"device-event", 1, [](const auto& a) { return Send(WM_DEVICECHANGE, Number(a[0]), 0); }},
      {"query-suspend", 0, [](const auto&) { return QuerySuspend(); }},
      {"suspend", 0, [](const auto&) { return Send(WM_POWERBROADCAST, PBT_APMSUSPEND, 0); }},
      {"resume", 0, [](const auto&) { return Send(WM_POWERBROADCAST, PBT_APMRESUMESUSPEND, 0); }},
      {"resume-automatic", 0,
       [](const auto&) { return Send(WM_POWERBROADCAST, PBT_APMRESUMEAUTOMATIC, 0); }},
      {"power-status", 0,
       [](const auto&) { return Send(WM_POWERBROADCAST, PBT_APMPOWERSTATUSCHANGE, 0); }},
      {"setting", 1, [](const auto& a) { return Send(WM_SETTINGCHANGE, Number(a[0]), 0); }},
      {"time", 0, [](const auto&) { return Send(WM_TIMECHANGE, 0, 0); }},
      {"colors", 0, [](const auto&) { return Send(WM_SYSCOLORCHANGE, 0, 0); }},
      {"display", 0, [](const auto&) { return Send(WM_DISPLAYCHANGE, 24, MAKELPARAM(1024, 768)); }},
      {"devmode", 0,
       [](const auto&) {
         static char device[] = "DISPLAY";
         return Send(WM_DEVMODECHANGE, 0, reinterpret_cast<LPARAM>(device));
       }},
      {"close", 0,
       [](const auto&) {
         HWND window = AgentWindow();
         return window && PostMessageA(window, WM_CLOSE, 0, 0);
       }},
      {"end-session", 0, [](const auto&) { return EndSession(); }},
      {"answer", 2, [](const auto& a) { return Answer(a[0], a[1]); }},
      {"tray-click", 0, [](const auto&) { return TrayClick(); }},
  };
  return actions;
}

const Action* FindAction(const std::string& name) {
  for (const Action& action : Actions())
    if (name == action.name) return &action;
  return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> words(argv + 1, argv + argc);
  if (words.empty()) {
    std::fprintf(stderr, "usage: window-driver ACTION [ARGUMENT...] ...\n");
    return 2;
  }
  for (size_t position = 0; position < words.size();) {
    const Action* action = FindAction(words[position]);
    if (!action || position + action->arguments >= words.size()) {
      std::fprintf(stderr, "window-driver: unknown action or missing argument: %s\n",
                   words[position].c_str());
      return 2;
    }
    std::vector<std::string> arguments(words.begin() + position + 1,
                                       words.begin() + position + 1 + action->arguments);
    if (!action->run(arguments)) {
      std::fprintf(stderr, "window-driver: %s failed\n", words[position].c_str());
      return 1;
    }
    std::fflush(stdout);
    position += 1 + action->arguments;
  }
  return 0;
}
