// verrin as a user meets it: a real process on a virtual display with a notification area,
// driven only from outside (clicks and keys through xdotool, the root window's properties through
// xprop, signals) and observed through the files it writes and the windows it maps.
#include <signal.h>
#include <sys/utsname.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

#include "agent/qt/tests/e2e/DesktopSession.h"

namespace e2e {
namespace {

// Generous bounds: a sanitizer build starts slowly on a busy machine.
constexpr double StartSeconds = 60;
constexpr double ReactSeconds = 20;
// The shutdown takes about two seconds; "a few seconds" leaves room for a slow machine.
constexpr double ShutdownSeconds = 15;

// Points inside the main window's controls, in pixels at 96 DPI (twips / 15 plus a little).
struct Point {
  int x, y;
};
constexpr Point RefreshButton{56, 24};
constexpr Point BackgroundModeButton{164, 24};
constexpr Point ExitButton{56, 64};
constexpr Point ShowInfoButton{164, 64};
constexpr Point BeeperBox{16, 96};

class VerrinTest : public testing::Test {
 protected:
  // Starts verrin and waits until its first snapshot is written.
  pid_t StartAndWaitForSnapshot() {
    pid_t agent = session_.StartVerrin();
    bool snapshot =
        WaitUntil([&] { return !Value(session_.Databank("System information"), "Font1").empty(); },
                  StartSeconds);
    EXPECT_TRUE(snapshot) << "no snapshot was written";
    return agent;
  }

  bool InTray() { return session_.TrayIconWindow() && !session_.WindowNamed("Verrin agent", true); }

  // Clicks the tray icon and waits for the main window; its window id.
  std::string BringBackFromTray() {
    std::optional<std::string> icon;
    EXPECT_TRUE(
        WaitUntil([&] { return (icon = session_.TrayIconWindow()).has_value(); }, ReactSeconds));
    if (!icon) return {};
    session_.Click(*icon, 8, 8);
    std::optional<std::string> window;
    EXPECT_TRUE(
        WaitUntil([&] { return (window = session_.WindowNamed("Verrin agent", true)).has_value(); },
                  ReactSeconds));
    return window.value_or("");
  }

  std::string SysInfo(const std::string& key) {
    return Value(session_.Databank("System information"), key);
  }

  DesktopSession session_;
};

std::set<std::string> FontconfigFamilies(const DesktopSession& session) {
  std::set<std::string> families;
  std::istringstream lines(session.Run("fc-list --format '%{family[0]}\\n'"));
  for (std::string line; std::getline(lines, line);)
    if (!line.empty()) families.insert(line);
  return families;
}

// Seconds between a time-date stamp ("14:03:27 08-15-2003") and the local clock now.
double AgeOfStamp(const std::string& stamp) {
  std::tm moment{};
  std::istringstream text(stamp);
  text >> std::get_time(&moment, "%H:%M:%S %m-%d-%Y");
  if (text.fail()) return 1e9;
  moment.tm_isdst = -1;
  return std::difftime(std::time(nullptr), std::mktime(&moment));
}

void LayDischargingBattery(const DesktopSession& session) {
  std::filesystem::path battery = session.PowerFolder() / "BAT0";
  std::filesystem::create_directories(battery);
  std::filesystem::create_directories(session.PowerFolder() / "AC");
  std::ofstream(session.PowerFolder() / "AC" / "type") << "Mains\n";
  std::ofstream(session.PowerFolder() / "AC" / "online") << "0\n";
  const std::pair<const char*, const char*> attributes[] = {
      {"type", "Battery"},         {"status", "Discharging"}, {"energy_now", "30000000"},
      {"energy_full", "50000000"}, {"power_now", "10000000"},
  };
  for (const auto& [name, value] : attributes) std::ofstream(battery / name) << value << '\n';
}

TEST_F(VerrinTest, SnapshotDescribesTheMachine) {
  LayDischargingBattery(session_);
  StartAndWaitForSnapshot();
  // The fonts are the snapshot's last step: Font1 may stand before the last one is written.
  const std::set<std::string> expectedFonts = FontconfigFamilies(session_);
  const std::string lastFont = "Font" + std::to_string(expectedFonts.size());
  EXPECT_TRUE(WaitUntil([&] { return !SysInfo(lastFont).empty(); }, StartSeconds)) << lastFont;
  Entries facts = session_.Databank("System information");

  EXPECT_EQ(Value(facts, "Screen width"), std::to_string(session_.DisplayWidth() * 15));
  EXPECT_EQ(Value(facts, "Screen height"), std::to_string(session_.DisplayHeight() * 15));
  EXPECT_EQ(Value(facts, "Horizontal twips per pixel"), "15");
  EXPECT_EQ(Value(facts, "Vertical per pixel"), "15");
  // Without a window manager nothing claims screen space: the work area is the whole screen.
  EXPECT_EQ(Value(facts, "Desktop width"), std::to_string(session_.DisplayWidth() * 15));
  EXPECT_EQ(Value(facts, "Desktop top edge"), "0");

  EXPECT_EQ(Value(facts, "AC Status"), "0");
  EXPECT_EQ(Value(facts, "Battery status"), "0");
  EXPECT_EQ(Value(facts, "Battery life precent"), "23.5294117647059");  // 60 / 255 * 100
  EXPECT_EQ(Value(facts, "Battery life time"), "10800");
  EXPECT_EQ(Value(facts, "Battery full time"), "18000");

  utsname names{};
  uname(&names);
  EXPECT_EQ(Value(facts, "OS Platform"), "4");
  int major = 0, minor = 0;
  std::sscanf(names.release, "%d.%d", &major, &minor);
  std::ostringstream version;
  version << major << "." << (minor < 10 ? "0" : "") << minor;
  std::string expectedVersion = version.str();
  while (expectedVersion.back() == '0') expectedVersion.pop_back();
  if (expectedVersion.back() == '.') expectedVersion.pop_back();
  EXPECT_EQ(Value(facts, "OS Version"), expectedVersion) << names.release;

  std::set<std::string> fonts;
  int count = 0;
  for (std::string name; !(name = Value(facts, "Font" + std::to_string(count + 1))).empty();) {
    fonts.insert(name);
    ++count;
  }
  EXPECT_EQ(fonts, expectedFonts);
  EXPECT_EQ(count, static_cast<int>(expectedFonts.size())) << "a family listed twice";

  double age = AgeOfStamp(Value(facts, "Full store Time Date Stamp"));
  EXPECT_GE(age, -5);
  EXPECT_LE(age, 300) << Value(facts, "Full store Time Date Stamp");
}

TEST_F(VerrinTest, WorkAreaFollowsTheDesktop) {
  StartAndWaitForSnapshot();
  session_.Run("xprop -root -f _NET_WORKAREA 32c -set _NET_WORKAREA '0,32,1280,960'");
  // The change of the work area is a setting change, which takes a new snapshot.
  EXPECT_TRUE(WaitUntil([&] { return SysInfo("Desktop top edge") == "480"; }, ReactSeconds));
  EXPECT_EQ(SysInfo("Desktop height"), "14400");
  EXPECT_EQ(SysInfo("Desktop width"), "19200");
  EXPECT_EQ(SysInfo("Desktop left edge"), "0");
  EXPECT_FALSE(
      Value(session_.Databank("System information"), "SysSetting &H2F last changed TDS").empty());
}

TEST_F(VerrinTest, RegistersItselfAsRunning) {
  StartAndWaitForSnapshot();
  Entries status = session_.Databank("STATUS");
  EXPECT_EQ(Value(status, "Verrin running"), "Yes");
  std::string programFolder = session_.ProgramFolder().string();
  std::replace(programFolder.begin(), programFolder.end(), '/', '\\');
  EXPECT_EQ(Value(status, "Verrin path"), "Z:" + programFolder + "\\verrin.EXE");
  EXPECT_EQ(Value(status, "Verrin ID"), "Windows-to-Kelo system information bridge v110");
  EXPECT_FALSE(Value(status, "Verrin Author").empty());
}

TEST_F(VerrinTest, LivesInTheTrayAndComesBackOnAClick) {
  StartAndWaitForSnapshot();
  EXPECT_TRUE(WaitUntil([&] { return InTray(); }, ReactSeconds)) << "not sent to the tray";

  std::string window = BringBackFromTray();
  ASSERT_FALSE(window.empty());
  EXPECT_FALSE(session_.TrayIconWindow()) << "the click removes the icon";
  EXPECT_EQ(Value(session_.Databank("Verrin settings"), "Minimized"), "0");
  session_.Picture(window, "verrin-window");
  session_.Picture("root", "verrin-screen");

  session_.Click(window, BackgroundModeButton.x, BackgroundModeButton.y);
  EXPECT_TRUE(WaitUntil([&] { return InTray(); }, ReactSeconds)) << "Background mode";
  EXPECT_TRUE(
      WaitUntil([&] { return Value(session_.Databank("Verrin settings"), "Minimized") == "1"; },
                ReactSeconds));

  // From the minimised state the click restores the window as well.
  EXPECT_FALSE(BringBackFromTray().empty());
  EXPECT_EQ(Value(session_.Databank("Verrin settings"), "Minimized"), "0");
}

TEST_F(VerrinTest, ControlsWriteTheirDatabanks) {
  StartAndWaitForSnapshot();
  std::string window = BringBackFromTray();
  ASSERT_FALSE(window.empty());

  std::string firstStamp = SysInfo("Full store Time Date Stamp");
  // Stamps count whole seconds: a later one differs only after a second has passed.
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  session_.Click(window, RefreshButton.x, RefreshButton.y);
  EXPECT_TRUE(
      WaitUntil([&] { return SysInfo("Full store Time Date Stamp") != firstStamp; }, ReactSeconds));

  session_.Click(window, BeeperBox.x, BeeperBox.y);
  EXPECT_TRUE(WaitUntil(
      [&] {
        Entries settings = session_.Databank("Verrin settings");
        auto beeper = settings.find("beeper");
        return beeper != settings.end() && beeper->second == " 1";
      },
      ReactSeconds))
      << "Beeper=" << Value(session_.Databank("Verrin settings"), "Beeper");
}

// How the double-start question is declined: a key (No is the default button, and Escape stands
// for No), or a termination signal while the question is open.
class VerrinSecondCopyTest : public VerrinTest, public testing::WithParamInterface<std::string> {};

TEST_P(VerrinSecondCopyTest, DecliningEndsItWithStatusUnchanged) {
  StartAndWaitForSnapshot();
  std::string statusBefore = session_.DatabankBytes("STATUS");
  ASSERT_FALSE(statusBefore.empty());

  pid_t second = session_.StartVerrin();
  std::optional<std::string> box;
  ASSERT_TRUE(WaitUntil(
      [&] { return (box = session_.WindowNamed("Verrin already running!", true)).has_value(); },
      StartSeconds))
      << "no double-start box";
  session_.Picture(*box, "verrin-double-start");
  // Desktops show _NET_WM_NAME: the title alone, no program name after it.
  EXPECT_EQ(session_.WindowText(*box, "_NET_WM_NAME"), "Verrin already running!");
  if (GetParam() == "SIGTERM")
    kill(second, SIGTERM);
  else
    session_.Run("xdotool windowfocus --sync " + *box + " key " + GetParam());

  std::optional<int> status = session_.WaitForExit(second, ShutdownSeconds);
  ASSERT_TRUE(status.has_value()) << "the second copy did not end";
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
  EXPECT_EQ(session_.DatabankBytes("STATUS"), statusBefore);
}

INSTANTIATE_TEST_SUITE_P(Answers, VerrinSecondCopyTest,
                         testing::Values("Return", "Escape", "SIGTERM"),
                         [](const auto& info) { return info.param; });

TEST_F(VerrinTest, ExitButtonShutsDown) {
  pid_t agent = StartAndWaitForSnapshot();
  std::string window = BringBackFromTray();
  ASSERT_FALSE(window.empty());
  session_.Click(window, ExitButton.x, ExitButton.y);
  if (std::optional<std::string> notice = session_.WindowNamed("SuperSplash", true))
    session_.Picture(*notice, "verrin-notice");

  std::optional<int> status = session_.WaitForExit(agent, ShutdownSeconds);
  ASSERT_TRUE(status.has_value()) << "verrin did not end";
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
  EXPECT_EQ(Value(session_.Databank("STATUS"), "Verrin running"), "No");
}

// At login the notification area often starts after the agent: the icon is added once it
// appears, and the window goes to the tray.
TEST(VerrinWithoutTrayTest, TrayAppearingLaterTakesTheIcon) {
  DesktopSession session(false);
  session.StartVerrin();
  ASSERT_TRUE(WaitUntil([&] { return session.WindowNamed("Verrin agent", true).has_value(); },
                        StartSeconds));
  session.StartNotificationArea();
  EXPECT_TRUE(WaitUntil(
      [&] { return session.TrayIconWindow() && !session.WindowNamed("Verrin agent", true); },
      ReactSeconds));
}

// Under a Wayland compositor (weston's headless backend) the agent starts, describes the screen
// and shuts down as under X11. weston has no notification area, so the window stays up.
TEST(VerrinWaylandTest, StartsDescribesTheScreenAndShutsDown) {
  DesktopSession session(false);
  if (!session.StartWayland()) GTEST_SKIP() << "weston cannot run here";
  pid_t agent = session.StartVerrin();
  ASSERT_TRUE(
      WaitUntil([&] { return !Value(session.Databank("System information"), "Font1").empty(); },
                StartSeconds));
  Entries facts = session.Databank("System information");
  EXPECT_EQ(Value(facts, "Screen width"), std::to_string(session.DisplayWidth() * 15));
  EXPECT_EQ(Value(facts, "Desktop height"), std::to_string(session.DisplayHeight() * 15));
  EXPECT_EQ(Value(session.Databank("STATUS"), "Verrin running"), "Yes");
  kill(agent, SIGTERM);
  std::optional<int> status = session.WaitForExit(agent, ShutdownSeconds);
  ASSERT_TRUE(status.has_value()) << "verrin did not end";
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
  EXPECT_EQ(Value(session.Databank("STATUS"), "Verrin running"), "No");
}

// Without a notification area the icon cannot be added, and a hidden window could never be
// brought back: the window stays mapped, also after "Background mode" minimises it.
TEST(VerrinWithoutTrayTest, WindowStaysReachable) {
  DesktopSession session(false);
  session.StartVerrin();
  ASSERT_TRUE(
      WaitUntil([&] { return !Value(session.Databank("System information"), "Font1").empty(); },
                StartSeconds));
  std::optional<std::string> window = session.WindowNamed("Verrin agent", true);
  ASSERT_TRUE(window.has_value()) << "the window was hidden without an icon";
  EXPECT_EQ(Value(session.Databank("Verrin settings"), "Minimized"), "0");

  session.Click(*window, BackgroundModeButton.x, BackgroundModeButton.y);
  EXPECT_TRUE(
      WaitUntil([&] { return Value(session.Databank("Verrin settings"), "Minimized") == "1"; },
                ReactSeconds));
  // Give a wrongly hiding agent the time to do so before looking.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_TRUE(session.WindowNamed("Verrin agent", true).has_value());
}

class VerrinSignalTest : public VerrinTest, public testing::WithParamInterface<int> {};

TEST_P(VerrinSignalTest, SignalRunsTheNormalShutdown) {
  pid_t agent = StartAndWaitForSnapshot();
  kill(agent, GetParam());
  std::optional<int> status = session_.WaitForExit(agent, ShutdownSeconds);
  ASSERT_TRUE(status.has_value()) << "verrin did not end";
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
  EXPECT_EQ(Value(session_.Databank("STATUS"), "Verrin running"), "No");
}

// SIGHUP: the terminal or the session that started the agent went away.
INSTANTIATE_TEST_SUITE_P(Signals, VerrinSignalTest, testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const auto& info) {
                           return std::string(info.param == SIGTERM  ? "Terminate"
                                              : info.param == SIGINT ? "Interrupt"
                                                                     : "HangUp");
                         });

// The session ends by taking the X server away first: the agent cannot run its shutdown on a
// display that is gone, but it withdraws its registration, so the next login asks nothing.
TEST_F(VerrinTest, EndOfTheDisplayUnregisters) {
  pid_t agent = StartAndWaitForSnapshot();
  session_.StopDisplay();
  ASSERT_TRUE(session_.WaitForExit(agent, ShutdownSeconds).has_value()) << "verrin did not end";
  EXPECT_EQ(Value(session_.Databank("STATUS"), "Verrin running"), "No");
}

// A power change while the double-start question is open must not reach the handlers: the
// answer No leaves STATUS as it was (no "Pulse" seeded by the power handler).
TEST_F(VerrinTest, PowerChangeDuringTheDoubleStartQuestionLeavesStatusUntouched) {
  LayDischargingBattery(session_);
  // A copy that ended without its shutdown (a forced restart) left "Verrin running" = "Yes".
  pid_t first = StartAndWaitForSnapshot();
  kill(first, SIGKILL);
  ASSERT_TRUE(session_.WaitForExit(first, ShutdownSeconds).has_value());
  pid_t second = session_.StartVerrin();
  std::optional<std::string> box;
  ASSERT_TRUE(WaitUntil(
      [&] { return (box = session_.WindowNamed("Verrin already running!", true)).has_value(); },
      StartSeconds));
  std::string statusBefore = session_.DatabankBytes("STATUS");
  std::ofstream(session_.PowerFolder() / "AC" / "online") << "1\n";
  // The power folder is looked at every five seconds.
  std::this_thread::sleep_for(std::chrono::milliseconds(6500));
  session_.Run("xdotool windowfocus --sync " + *box + " key Escape");
  ASSERT_TRUE(session_.WaitForExit(second, ShutdownSeconds).has_value());
  EXPECT_EQ(session_.DatabankBytes("STATUS"), statusBefore);
}

// Suspend and resume as logind announces them: the agent holds a delay lock, records the
// suspension and sets the pulse override before letting go of it, and on the resume restores the
// pulse and takes a new lock. A pulse of 1 (refuse) puts a block lock in place beforehand.
TEST_F(VerrinTest, LogindSuspensionAndResume) {
  session_.StartLogind();
  StartAndWaitForSnapshot();
  auto reported = [&](const std::vector<std::string>& expected) {
    return WaitUntil([&] { return session_.LogindReports() == expected; }, ReactSeconds);
  };
  EXPECT_TRUE(reported({"inhibit sleep delay"}))
      << testing::PrintToString(session_.LogindReports());
  std::string pulse = Value(session_.Databank("STATUS"), "Pulse");

  session_.PrepareForSleep(true);
  EXPECT_TRUE(reported({"inhibit sleep delay", "release delay"}));
  Entries facts = session_.Databank("System information");
  EXPECT_EQ(Value(facts, "System power mode"), "Suspended");
  EXPECT_FALSE(Value(facts, "System about to suspend TDS").empty());
  EXPECT_EQ(Value(session_.Databank("STATUS"), "Kelo Pulse"), "5000");
  EXPECT_EQ(Value(session_.Databank("Verrin settings"), "Pre-suspend pulse"),
            pulse.empty() ? "1000" : pulse);

  session_.PrepareForSleep(false);
  EXPECT_TRUE(reported({"inhibit sleep delay", "release delay", "inhibit sleep delay"}));
  EXPECT_EQ(SysInfo("System power mode"), "Normal");
  EXPECT_EQ(Value(session_.Databank("STATUS"), "Kelo Pulse"),
            Value(session_.Databank("Verrin settings"), "Pre-suspend pulse"));

  // A pulse of 1 asks that the machine stay awake; it is looked at every five seconds.
  std::filesystem::path status = session_.DatabankPath("STATUS");
  std::string bytes = session_.DatabankBytes("STATUS");
  size_t pulseLine = bytes.find("Pulse=");
  ASSERT_NE(pulseLine, std::string::npos) << bytes;
  bytes.replace(pulseLine, bytes.find("\r\n", pulseLine) - pulseLine, "Pulse=1");
  std::ofstream(status, std::ios::binary) << bytes;
  EXPECT_TRUE(reported(
      {"inhibit sleep delay", "release delay", "inhibit sleep delay", "inhibit sleep block"}));
}

// Docking and undocking, as logind's Docked property announces them, are configuration changes:
// each moves the last stamp to the settings and stamps anew.
TEST_F(VerrinTest, LogindDockAndUndockAreConfigurationChanges) {
  session_.StartLogind();
  StartAndWaitForSnapshot();
  session_.SetDocked(true);
  EXPECT_TRUE(
      WaitUntil([&] { return !SysInfo("SysConfig last changed TDS").empty(); }, ReactSeconds));
  std::string docked = SysInfo("SysConfig last changed TDS");
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));  // stamps count whole seconds
  session_.SetDocked(false);
  // Start-up may already have stamped a change in the same second as the dock, so the undock is
  // known by a new stamp, and the dock's stamp then stands as the old one.
  EXPECT_TRUE(
      WaitUntil([&] { return SysInfo("SysConfig last changed TDS") != docked; }, ReactSeconds));
  EXPECT_EQ(Value(session_.Databank("Verrin settings"), "OLD SysConfig last changed TDS"), docked);
}

// The desktop portal's setting changes: the colour scheme changes the system colours, a font
// is the setting change Windows numbers &H2A (which takes a snapshot).
TEST_F(VerrinTest, PortalSettingsAreColourAndSettingChanges) {
  session_.StartPortal();
  StartAndWaitForSnapshot();
  session_.PortalSettingChanged("org.freedesktop.appearance", "color-scheme");
  EXPECT_TRUE(
      WaitUntil([&] { return !SysInfo("SysColors last changed TDS").empty(); }, ReactSeconds));
  session_.PortalSettingChanged("org.gnome.desktop.interface", "font-name");
  EXPECT_TRUE(WaitUntil([&] { return !SysInfo("SysSetting &H2A last changed TDS").empty(); },
                        ReactSeconds));
}

// A new time zone (the link /etc/localtime replaced, as timedatectl does) is a time change.
TEST_F(VerrinTest, TimeZoneChangeIsATimeChange) {
  StartAndWaitForSnapshot();
  std::filesystem::path replacement = session_.TimeZoneFile().string() + ".new";
  std::filesystem::create_symlink("/usr/share/zoneinfo/Europe/Paris", replacement);
  std::filesystem::rename(replacement, session_.TimeZoneFile());
  EXPECT_TRUE(
      WaitUntil([&] { return !SysInfo("SysTime last changed TDS").empty(); }, ReactSeconds));
}

// "Show info" opens the system-information databank with the location index's "Start" command,
// which learns the state it is asked for (minimised without the focus, 6) from KELO_WINDOW_STATE.
TEST_F(VerrinTest, ShowInfoPassesTheMinimisedNoFocusState) {
  std::filesystem::path opener = session_.ProgramFolder() / "opener";
  std::filesystem::path shown = session_.ProgramFolder() / "shown";
  std::ofstream(opener) << "#!/bin/sh\necho \"$KELO_WINDOW_STATE $1\" > '" << shown.string()
                        << "'\n";
  std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
  std::string windowsOpener = "Z:" + opener.string();
  std::replace(windowsOpener.begin(), windowsOpener.end(), '/', '\\');
  std::ofstream(session_.HostPath("C:\\FileLoc"), std::ios::app)
      << "Start=" << windowsOpener << "\r\n";
  StartAndWaitForSnapshot();
  std::string window = BringBackFromTray();
  ASSERT_FALSE(window.empty());
  session_.Click(window, ShowInfoButton.x, ShowInfoButton.y);
  ASSERT_TRUE(WaitUntil([&] { return std::filesystem::exists(shown); }, ReactSeconds));
  std::string line;
  std::getline(std::ifstream(shown), line);
  EXPECT_TRUE(line.starts_with("6 ")) << line;
  EXPECT_TRUE(line.ends_with("SysInfo.txt")) << line;
}

// On an XEmbed tray the window comes back on the left button's release, not on its press.
TEST_F(VerrinTest, TrayIconRestoresOnTheReleaseOfTheLeftButton) {
  StartAndWaitForSnapshot();
  ASSERT_TRUE(WaitUntil([&] { return InTray(); }, ReactSeconds));
  std::string icon = session_.TrayIconWindow().value_or("");
  session_.Run("xdotool mousemove --sync --window " + icon + " 8 8 mousedown 1");
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  EXPECT_FALSE(session_.WindowNamed("Verrin agent", true)) << "restored on the press";
  session_.Run("xdotool mouseup 1");
  EXPECT_TRUE(WaitUntil([&] { return session_.WindowNamed("Verrin agent", true).has_value(); },
                        ReactSeconds));
}

// At 144 DPI a Qt pixel is not a device pixel; the figures still agree: 10 twips per pixel and
// the whole 1280 x 1024 screen. Qt takes the density from the desktop's Xft.dpi resource, as
// desktops set it.
TEST(VerrinHighDensityTest, TwipsAgreeWithDevicePixels) {
  DesktopSession session(true, 144);
  session.Run("xprop -root -format RESOURCE_MANAGER 8s -set RESOURCE_MANAGER 'Xft.dpi:\t144\n'");
  session.StartVerrin();
  ASSERT_TRUE(
      WaitUntil([&] { return !Value(session.Databank("System information"), "Font1").empty(); },
                StartSeconds));
  Entries facts = session.Databank("System information");
  EXPECT_EQ(Value(facts, "Horizontal twips per pixel"), "10");
  EXPECT_EQ(Value(facts, "Vertical per pixel"), "10");
  EXPECT_EQ(Value(facts, "Screen width"), "12800");
  EXPECT_EQ(Value(facts, "Screen height"), "10240");
  EXPECT_EQ(Value(facts, "Desktop width"), "12800");
}

}  // namespace
}  // namespace e2e
