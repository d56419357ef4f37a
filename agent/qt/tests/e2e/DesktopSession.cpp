/*
 * Builds the end-to-end harness: a temporary folder tree that stands in for the agent's machine,
 * plus helper and agent processes. Each process is started by Spawn, gets an environment built by
 * Environment, and appends its output to a log under the root. The constructor must run first,
 * because StartDisplay sets DISPLAY in this process, and later spawns and shell commands rely on
 * it. The pid fields record which helpers run, and they decide what later spawns see: once weston
 * is up, agents get Wayland instead of X. Tests observe only from outside, through databank files,
 * xdotool, xprop and the display probe, and Stop tears everything down in one place.
 */
#include "agent/qt/tests/e2e/DesktopSession.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

// The process's own environment, which Environment copies as the base for every spawned program.
extern char** environ;

namespace e2e {

namespace fs = std::filesystem;

namespace {

// Each character goes through unsigned char because tolower is undefined for negative values other
// than EOF.
std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char character) { return std::tolower(character); });
  return text;
}

// Strips only spaces, not tabs; an empty or all-space text gives an empty string.
std::string Trim(const std::string& text) {
  size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// A missing or unreadable file yields an empty string rather than an error, so callers treat "not
// there yet" and "empty" alike.
std::string ReadWhole(const fs::path& path) {
  std::ifstream stream(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << stream.rdbuf();
  return bytes.str();
}

// Lines split at the first '=', so values may contain '=' themselves; a trailing CR is dropped and
// lines without '=' are skipped. emplace never replaces, so after "Name=a" then "NAME=b" the key
// name keeps a.
Entries ParseDatabank(const std::string& bytes) {
  Entries entries;
  std::istringstream lines(bytes);
  std::string line;
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    size_t equals = line.find('=');
    if (equals == std::string::npos) continue;
    entries.emplace(Lower(Trim(line.substr(0, equals))), line.substr(equals + 1));
  }
  return entries;
}

// Empty lines are dropped, so output with no matches gives an empty vector.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  std::string line;
  while (std::getline(stream, line))
    if (!line.empty()) lines.push_back(line);
  return lines;
}

// Reads the display number Xvfb writes once it accepts clients.
std::string ReadDisplayNumber(int descriptor) {
  std::string number;
  pollfd watch{descriptor, POLLIN, 0};
  // Each byte may wait up to 20 seconds. The loop ends at a newline, at end of file (Xvfb gone) or
  // at silence, and keeps whatever digits arrived, possibly none.
  while (poll(&watch, 1, 20000) > 0) {
    char character = 0;
    if (read(descriptor, &character, 1) != 1 || character == '\n') break;
    number += character;
  }
  return number;
}

}  // namespace

// The condition is tested before the deadline check, so even zero seconds gives it one try, and
// after the last sleep it is tested once more.
bool WaitUntil(const std::function<bool()>& condition, double seconds) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return true;
}

// The key is lowercased to match the keys ParseDatabank stores; only the value is trimmed, and
// only here.
std::string Value(const Entries& entries, const std::string& key) {
  auto found = entries.find(Lower(key));
  return found == entries.end() ? std::string() : Trim(found->second);
}

DesktopSession::DesktopSession(bool withNotificationArea, int dotsPerInch) {
  // mkdtemp replaces the trailing XXXXXX in place, which is why it gets the string's own buffer.
  std::string pattern = (fs::temp_directory_path() / "verrin-e2e-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("no temporary folder");
  root_ = pattern;
  driveC_ = root_ / "drive_c";
  temporaryFolder_ = root_ / "temp";
  programFolder_ = root_ / "program";
  powerFolder_ = root_ / "power_supply";
  for (const fs::path& folder :
       {driveC_, temporaryFolder_, programFolder_, powerFolder_, root_ / "runtime"})
    fs::create_directories(folder);
  // The runtime folder is owner-only, as XDG_RUNTIME_DIR is expected to be; weston puts its socket
  // there.
  fs::permissions(root_ / "runtime", fs::perms::owner_all);
  // TimeZoneFile names this link, and Environment hands it to children as KELO_LOCALTIME.
  fs::create_symlink("/usr/share/zoneinfo/UTC", TimeZoneFile());
  // A sanitizer build reports leaks at exit; those of system libraries are not the agent's.
  setenv("LSAN_OPTIONS", "suppressions=" LEAK_SUPPRESSIONS ":print_suppressions=0", 1);
  try {
    // The display comes first because trayer needs the DISPLAY that StartDisplay sets.
    StartDisplay(dotsPerInch);
    if (withNotificationArea) StartNotificationArea();
  } catch (...) {
    // No destructor runs for a constructor that throws: the helpers started so far end here.
    Stop();
    // The original exception propagates after cleanup, so the test sees why the session failed.
    throw;
  }
}

DesktopSession::~DesktopSession() {
  Stop();
}

void DesktopSession::Stop() {
  // Agents are killed outright and reaped, so none outlives the session as a stray or a zombie.
  for (pid_t agent : agents_) {
    kill(agent, SIGKILL);
    waitpid(agent, nullptr, 0);
  }
  agents_.clear();
  for (pid_t helper : {compositorProcess_, portalProcess_, sessionBusProcess_, logindProcess_,
                       busProcess_, trayProcess_, displayProcess_}) {
    // -1 marks a helper that was never started or was already stopped, for example by StopDisplay.
    if (helper <= 0) continue;
    kill(helper, SIGTERM);
    if (!WaitForExit(helper, 5)) {
      kill(helper, SIGKILL);
      waitpid(helper, nullptr, 0);
    }
  }
  // Resetting every pid makes a second Stop find nothing to kill.
  compositorProcess_ = portalProcess_ = sessionBusProcess_ = logindProcess_ = busProcess_ = -1;
  trayProcess_ = displayProcess_ = -1;
  std::error_code ignored;
  // The error_code overload keeps a removal failure from throwing out of the destructor.
  fs::remove_all(root_, ignored);
}

void DesktopSession::StartDisplay(int dotsPerInch) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) throw std::runtime_error("no pipe");
  // Only the read end is close-on-exec: Xvfb must inherit the write end, whose number goes to
  // -displayfd.
  fcntl(pipeEnds[0], F_SETFD, FD_CLOEXEC);
  std::string screen =
      std::to_string(DisplayWidth()) + "x" + std::to_string(DisplayHeight()) + "x24";
  displayProcess_ =
      Spawn({"Xvfb", "-displayfd", std::to_string(pipeEnds[1]), "-screen", "0", screen, "-dpi",
             std::to_string(dotsPerInch), "-noreset", "-nolisten", "tcp"},
            "Xvfb.log");
  // Closing the parent's write end leaves Xvfb as the only writer, so if Xvfb dies the read sees
  // end of file instead of waiting out the timeout.
  close(pipeEnds[1]);
  std::string number = ReadDisplayNumber(pipeEnds[0]);
  close(pipeEnds[0]);
  if (number.empty()) throw std::runtime_error("Xvfb did not start");
  // A number such as "99" becomes ":99".
  display_ = ":" + number;
  // Every command the test runs (xdotool, xprop, the probe) works on this display.
  setenv("DISPLAY", display_.c_str(), 1);
  // Any inherited WAYLAND_DISPLAY goes, so commands this process runs stay on the X server.
  unsetenv("WAYLAND_DISPLAY");
}

void DesktopSession::StopDisplay() {
  if (displayProcess_ <= 0) return;
  kill(displayProcess_, SIGTERM);
  // Unlike Stop, this waits for the exit with no timeout.
  waitpid(displayProcess_, nullptr, 0);
  displayProcess_ = -1;
}

pid_t DesktopSession::StartBus(const std::string& socket) {
  pid_t bus = Spawn({"dbus-daemon", "--session", "--nofork", "--nopidfile",
                     "--address=unix:path=" + (root_ / socket).string()},
                    socket + ".log");
  // The bus counts as started once its socket file appears under the root, polled for up to 20
  // seconds.
  if (!WaitUntil([&] { return fs::exists(root_ / socket); }, 20))
    throw std::runtime_error("the private bus did not start");
  return bus;
}

pid_t DesktopSession::StartStandIn(const std::vector<std::string>& arguments,
                                   const std::string& logName) {
  pid_t standIn = Spawn(arguments, logName);
  if (!WaitUntil([&] { return ReadWhole(root_ / logName).find("ready") != std::string::npos; }, 20))
    throw std::runtime_error("the stand-in " + logName + " did not start");
  return standIn;
}

void DesktopSession::StartLogind() {
  busProcess_ = StartBus("system_bus");
  logindProcess_ = StartStandIn({FAKE_LOGIND}, "logind.log");
}

void DesktopSession::StartPortal() {
  sessionBusProcess_ = StartBus("session_bus");
  portalProcess_ = StartStandIn({FAKE_LOGIND, "portal"}, "portal.log");
}

void DesktopSession::PortalSettingChanged(const std::string& space, const std::string& key) const {
  // --print-reply makes dbus-send wait for the method's reply before Run returns; its output is
  // discarded and not checked.
  Run("dbus-send --bus=unix:path=" + (root_ / "session_bus").string() +
      " --print-reply --dest=org.freedesktop.portal.Desktop /org/freedesktop/portal/desktop "
      "org.kelo.FakeLogind.Test.SettingChanged string:" +
      space + " string:" + key + " >/dev/null 2>&1");
}

void DesktopSession::CallLogind(const std::string& method, bool argument) const {
  Run("dbus-send --bus=unix:path=" + (root_ / "system_bus").string() +
      " --print-reply --dest=org.freedesktop.login1 /org/freedesktop/login1 "
      "org.kelo.FakeLogind.Test." +
      method + " boolean:" + (argument ? "true" : "false") + " >/dev/null 2>&1");
}

void DesktopSession::PrepareForSleep(bool sleeping) const {
  CallLogind("PrepareForSleep", sleeping);
}

void DesktopSession::SetDocked(bool docked) const {
  CallLogind("SetDocked", docked);
}

std::vector<std::string> DesktopSession::LogindReports() const {
  // std::erase removes every "ready" line, leaving the reports in the order they were written.
  std::vector<std::string> reports = Lines(ReadWhole(root_ / "logind.log"));
  std::erase(reports, "ready");
  return reports;
}

bool DesktopSession::StartWayland() {
  // Spawn throws when weston cannot be started at all, which gives false here; otherwise success
  // means its socket appears in the runtime folder within 20 seconds.
  try {
    compositorProcess_ =
        Spawn({"weston", "--backend=headless-backend.so", "--socket=wayland-verrin",
               "--width=" + std::to_string(DisplayWidth()),
               "--height=" + std::to_string(DisplayHeight()), "--idle-time=0"},
              "weston.log");
  } catch (const std::runtime_error&) {
    return false;
  }
  return WaitUntil([&] { return fs::exists(root_ / "runtime" / "wayland-verrin"); }, 20);
}

void DesktopSession::StartNotificationArea() {
  trayProcess_ =
      Spawn({"trayer", "--edge", "top", "--align", "right", "--widthtype", "request", "--height",
             "24", "--SetDockType", "true", "--tint", "0x303030", "--transparent", "false"},
            "trayer.log");
  // std::system runs the probe with this process's environment, which holds DISPLAY; exit status 0
  // means the tray can be used.
  bool ready = WaitUntil(
      [&] {
        return std::system((std::string(DISPLAY_PROBE) + " tray-available 2>/dev/null").c_str()) ==
               0;
      },
      20);
  if (!ready) throw std::runtime_error("the notification area did not appear");
}

std::vector<std::string> DesktopSession::Environment() const {
  // The map drops duplicates and sorts by name, and the assignments below override inherited
  // values.
  std::map<std::string, std::string> variables;
  for (char** entry = environ; *entry; ++entry) {
    std::string text = *entry;
    size_t equals = text.find('=');
    if (equals != std::string::npos) variables[text.substr(0, equals)] = text.substr(equals + 1);
  }
  // X is the default; if weston runs, DISPLAY is removed entirely so the child sees only the
  // Wayland display.
  variables.erase("WAYLAND_DISPLAY");
  variables["DISPLAY"] = display_;
  variables["QT_QPA_PLATFORM"] = "xcb";
  if (compositorProcess_ > 0) {
    variables.erase("DISPLAY");
    variables["WAYLAND_DISPLAY"] = "wayland-verrin";
    variables["QT_QPA_PLATFORM"] = "wayland";
    // Widgets draw into shared memory all the same; the GPU buffers (mesa's EGL) stay out, whose
    // allocations the sanitizer build would report at exit as leaks of the agent.
    variables["QT_WAYLAND_CLIENT_BUFFER_INTEGRATION"] = "none";
  }
  variables["XDG_RUNTIME_DIR"] = (root_ / "runtime").string();
  variables["KELO_DRIVE_C"] = driveC_.string();
  variables["Kelo"] = temporaryFolder_.string();
  variables["TEMP"] = temporaryFolder_.string();
  variables["TMP"] = temporaryFolder_.string();
  variables["KELO_POWER_SUPPLY_ROOT"] = powerFolder_.string();
  // Never the machine's own system bus: the session's private one, or none.
  variables["DBUS_SYSTEM_BUS_ADDRESS"] = "unix:path=" + (root_ / "system_bus").string();
  // The session bus address also always names the private socket, whether or not StartPortal ran.
  variables["DBUS_SESSION_BUS_ADDRESS"] = "unix:path=" + (root_ / "session_bus").string();
  variables["KELO_LOCALTIME"] = TimeZoneFile().string();
  std::vector<std::string> list;
  // name=value strings, the form posix_spawnp expects for its environment array.
  for (const auto& [name, value] : variables) list.push_back(name + "=" + value);
  return list;
}

pid_t DesktopSession::Spawn(const std::vector<std::string>& arguments, const std::string& logName) {
  std::vector<char*> argv;
  // The pointers stay valid while the argument strings live, through posix_spawnp; the const_cast
  // exists only because the call takes char*.
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  std::vector<std::string> environment = Environment();
  std::vector<char*> envp;
  for (const std::string& variable : environment)
    envp.push_back(const_cast<char*>(variable.c_str()));
  envp.push_back(nullptr);
  std::string log = (root_ / logName).string();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Standard output appends to the log under the root and standard error is duplicated onto it, so
  // both streams land after anything written there before.
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t process = -1;
  // posix_spawnp searches PATH for argv[0] and returns its error number instead of setting errno.
  int failed = posix_spawnp(&process, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) throw std::runtime_error("cannot start " + arguments[0]);
  return process;
}

pid_t DesktopSession::StartVerrin() {
  fs::path program = programFolder_ / "verrin";
  // The binary is copied once per session; later agents run the same copy.
  if (!fs::exists(program)) fs::copy_file(VERRIN_PROGRAM, program);
  // Every agent of the session appends to the same verrin.log.
  pid_t agent = Spawn({program.string()}, "verrin.log");
  agents_.push_back(agent);
  return agent;
}

std::optional<int> DesktopSession::WaitForExit(pid_t process, double seconds) {
  int status = 0;
  // Polling with WNOHANG both detects and reaps the exit. The raw wait status is returned, so
  // callers decode it with WIFEXITED and WEXITSTATUS.
  bool ended = WaitUntil([&] { return waitpid(process, &status, WNOHANG) == process; }, seconds);
  if (!ended) return std::nullopt;
  // Dropping the pid from agents_ keeps Stop from killing the number again after it may belong to
  // another process.
  agents_.erase(std::remove(agents_.begin(), agents_.end(), process), agents_.end());
  return status;
}

fs::path DesktopSession::HostPath(const std::string& windowsPath) const {
  // The path needs a drive letter, a colon and at least one more character; the third character,
  // the separator, is skipped unread.
  if (windowsPath.size() < 3 || windowsPath[1] != ':') return {};
  std::string rest = windowsPath.substr(3);
  std::replace(rest.begin(), rest.end(), '\\', '/');
  // The drive letter matches in either case: "c:\Kelo\a.txt" maps to drive_c/Kelo/a.txt and
  // "Z:\tmp\x" to /tmp/x; any other drive gives an empty path.
  char drive = static_cast<char>(std::toupper(static_cast<unsigned char>(windowsPath[0])));
  if (drive == 'C') return driveC_ / rest;
  if (drive == 'Z') return fs::path("/") / rest;
  return {};
}

fs::path DesktopSession::DatabankPath(const std::string& indexKey) const {
  // FileLoc in the fake C: drive maps index keys to Windows paths; a missing index or key gives an
  // empty path before HostPath is tried.
  std::string path = Value(ParseDatabank(ReadWhole(driveC_ / "FileLoc")), indexKey);
  return path.empty() ? fs::path() : HostPath(path);
}

std::string DesktopSession::DatabankBytes(const std::string& indexKey) const {
  fs::path path = DatabankPath(indexKey);
  return path.empty() ? std::string() : ReadWhole(path);
}

Entries DesktopSession::Databank(const std::string& indexKey) const {
  return ParseDatabank(DatabankBytes(indexKey));
}

std::string DesktopSession::Run(const std::string& command) const {
  std::string output;
  // popen runs the command through the shell, so redirections work; only standard output is
  // captured, and the exit status is dropped.
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return output;
  char buffer[4096];
  size_t count = 0;
  while ((count = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, count);
  pclose(pipe);
  return output;
}

std::optional<std::string> DesktopSession::WindowNamed(const std::string& name,
                                                       bool onlyVisible) const {
  // The name sits in an anchored regular expression within single quotes, so it must match the
  // whole title, and any regex characters in it keep their meaning.
  std::string command = "xdotool search " + std::string(onlyVisible ? "--onlyvisible " : "") +
                        "--name '^" + name + "$' 2>/dev/null";
  std::vector<std::string> windows = Lines(Run(command));
  if (windows.empty()) return std::nullopt;
  // With several matches, the first window xdotool prints is taken.
  return windows.front();
}

std::optional<std::string> DesktopSession::TrayIconWindow() const {
  // The icon is a small window of verrin's that the notification area has taken in.
  for (const std::string& window : Lines(Run("xdotool search --onlyvisible --class verrin"))) {
    std::string geometry = Run("xdotool getwindowgeometry --shell " + window);
    int width = 0, height = 0;
    for (const std::string& line : Lines(geometry)) {
      if (line.starts_with("WIDTH=")) width = std::stoi(line.substr(6));
      if (line.starts_with("HEIGHT=")) height = std::stoi(line.substr(7));
    }
    // Size tells the icon from verrin's other windows: both sides must be 1 to 64 pixels. A window
    // without readable geometry keeps 0 and is skipped.
    if (width > 0 && width <= 64 && height > 0 && height <= 64) return window;
  }
  return std::nullopt;
}

std::string DesktopSession::WindowText(const std::string& window,
                                       const std::string& property) const {
  std::string line = Run("xprop -id " + window + " " + property + " 2>/dev/null");
  // For _NET_WM_NAME(UTF8_STRING) = "Status" the result is Status; output without a quoted pair
  // gives an empty string.
  size_t first = line.find('"');
  size_t last = line.rfind('"');
  if (first == std::string::npos || last <= first) return {};
  return line.substr(first + 1, last - first - 1);
}

void DesktopSession::Click(const std::string& window, int x, int y) const {
  // --sync waits until the pointer has arrived before the click is sent.
  Run("xdotool mousemove --sync --window " + window + " " + std::to_string(x) + " " +
      std::to_string(y) + " click 1");
}

void DesktopSession::Picture(const std::string& window, const std::string& name) const {
  // The artefact folder is created on demand; the probe writes name.png there, and its errors are
  // discarded.
  fs::create_directories(E2E_ARTEFACTS);
  std::string file = (fs::path(E2E_ARTEFACTS) / (name + ".png")).string();
  Run(std::string(DISPLAY_PROBE) + " grab " + window + " " + file + " 2>/dev/null");
}

}  // namespace e2e
