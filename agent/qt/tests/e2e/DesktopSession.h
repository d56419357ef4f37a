// What the end-to-end tests of verrin stand on: a virtual display (Xvfb) with a notification area
// (trayer), a temporary machine for the agent (its C: drive, temporary folder, program folder
// and power-supply folder), the agent started as a real process, and ways to look at it only
// from outside: its databank files, the X windows (xdotool), and pictures of them.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace e2e {

// A databank's entries as another program reads them: keys without regard to letter case, the
// first line of a key counts, values as stored (untrimmed).
using Entries = std::map<std::string, std::string>;

class DesktopSession {
 public:
  // Starts the display at the given dots per inch and, unless told not to, a notification area
  // on it; throws when either cannot run.
  explicit DesktopSession(bool withNotificationArea = true, int dotsPerInch = 96);
  ~DesktopSession();  // ends every process it started and removes the temporary machine
  DesktopSession(const DesktopSession&) = delete;
  DesktopSession& operator=(const DesktopSession&) = delete;

  // ---- The agent ----

  // Starts a copy of verrin that lives in the program folder; returns its process id.
  pid_t StartVerrin();
  // Waits for the process to end; its exit status, or empty when it still runs at the deadline.
  std::optional<int> WaitForExit(pid_t process, double seconds);

  // ---- Files ----

  const std::filesystem::path& ProgramFolder() const { return programFolder_; }
  const std::filesystem::path& PowerFolder() const { return powerFolder_; }
  // The host file of a Windows path the agent wrote ("C:\x" or "Z:\tmp\x").
  std::filesystem::path HostPath(const std::string& windowsPath) const;
  // A databank named in the location index ("System information", "STATUS", ...); empty when
  // the index or the databank is not there yet.
  Entries Databank(const std::string& indexKey) const;
  std::string DatabankBytes(const std::string& indexKey) const;
  std::filesystem::path DatabankPath(const std::string& indexKey) const;

  // ---- The display ----

  // Starts a notification area on the display (one started later than the agent, as at login).
  void StartNotificationArea();
  // Ends the X server, as the end of a session does.
  void StopDisplay();
  // Starts a headless Wayland compositor (weston); agents started afterwards use it instead of
  // the X server. False when weston cannot run here.
  bool StartWayland();

  // ---- The system bus ----

  // Starts a private bus that the agent takes for the system bus, with a stand-in for logind on
  // it; throws when either cannot run. Without it the agent finds no system bus at all.
  void StartLogind();
  // Makes the stand-in announce a suspension (true) or the resume (false).
  void PrepareForSleep(bool sleeping) const;
  // Makes the stand-in announce a dock (true) or an undock (false).
  void SetDocked(bool docked) const;
  // What the stand-in reported: "inhibit sleep delay", "release delay", ...
  std::vector<std::string> LogindReports() const;

  // ---- The session bus ----

  // Starts a private session bus with a stand-in for the desktop portal on it; throws when
  // either cannot run. Without it the agent finds no session bus.
  void StartPortal();
  // Makes the stand-in announce the change of a setting.
  void PortalSettingChanged(const std::string& space, const std::string& key) const;

  // ---- The time zone ----

  // The file the agent takes for /etc/localtime; a link to UTC at the start.
  std::filesystem::path TimeZoneFile() const { return root_ / "localtime"; }

  int DisplayWidth() const { return 1280; }
  int DisplayHeight() const { return 1024; }
  // Runs a command with the session's display; its standard output.
  std::string Run(const std::string& command) const;
  // X windows of verrin: the main window, a window by its exact name, the notification-area
  // icon. Empty when there is none (or none mapped, with onlyVisible).
  std::optional<std::string> WindowNamed(const std::string& name, bool onlyVisible) const;
  std::optional<std::string> TrayIconWindow() const;
  // A text property of a window as xprop reads it ("_NET_WM_NAME"), without its quotes.
  std::string WindowText(const std::string& window, const std::string& property) const;
  // Clicks the left button at a point of a window, in pixels from its top-left corner.
  void Click(const std::string& window, int x, int y) const;
  // Keeps a picture of a window ("root" for the screen) among the test's artefacts.
  void Picture(const std::string& window, const std::string& name) const;

 private:
  void Stop();  // ends every process started and removes the temporary machine
  void StartDisplay(int dotsPerInch);
  void CallLogind(const std::string& method, bool argument) const;
  // Starts a private bus at the socket; the service's log says "ready" once it owns its name.
  pid_t StartBus(const std::string& socket);
  pid_t StartStandIn(const std::vector<std::string>& arguments, const std::string& logName);
  pid_t Spawn(const std::vector<std::string>& arguments, const std::string& logName);
  std::vector<std::string> Environment() const;

  std::filesystem::path root_, driveC_, temporaryFolder_, programFolder_, powerFolder_;
  std::string display_;
  pid_t displayProcess_ = -1;
  pid_t trayProcess_ = -1;
  pid_t busProcess_ = -1;
  pid_t logindProcess_ = -1;
  pid_t sessionBusProcess_ = -1;
  pid_t portalProcess_ = -1;
  pid_t compositorProcess_ = -1;
  std::vector<pid_t> agents_;
};

// Polls condition every tenth of a second until it holds or the seconds have passed.
bool WaitUntil(const std::function<bool()>& condition, double seconds);

// The value of a key, trimmed of blanks; empty when absent.
std::string Value(const Entries& entries, const std::string& key);

}  // namespace e2e
