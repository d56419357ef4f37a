// The STATUS registry: the databank shared by all applications of the Kelo system on one machine,
// in which each registers itself as running with its path and last login, and which holds the
// machine's local ID and pulse.
// The module is called from one thread: its state is process-wide and unguarded.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace STATUS {

// ---------------------------------------------------------------------------------------------
// Limits and bounds of the waits, all in one place
// ---------------------------------------------------------------------------------------------

// A STATUS databank of this many bytes or more (more than 30 KB) starts the upkeep program.
inline constexpr int64_t UpkeepWarningLimit = 30721;
// The upkeep wait ends only once the databank holds this many bytes or fewer (less than 50 KB).
inline constexpr int64_t UpkeepReleaseLimit = 51199;

// RegisterApplication writes and reads back this many times at most, pausing between tries.
inline constexpr int RegistrationTries = 20;
inline constexpr int RegistrationPauseMilliseconds = 100;
// EnsureRunning gives up on a started application that has not registered after this many
// passes of its wait, each about a second long.
inline constexpr int EnsureRunningLimitSeconds = 60;
// The upkeep wait of LocateStatusDatabank holds the caller this long at most.
inline constexpr int UpkeepWaitLimitSeconds = 600;
// The upkeep wait checks the databank this often.
inline constexpr int UpkeepPollMilliseconds = 1000;

// ---------------------------------------------------------------------------------------------
// What the embedding program provides (set once at start-up; defaults suit a program without a
// desktop)
// ---------------------------------------------------------------------------------------------

// Lets pending window events run once and returns; EnsureRunning calls it again and again while
// it waits, so it should return within a short while. The default sleeps 50 ms.
using EventPump = std::function<void()>;
void SetEventPump(EventPump pump);  // an empty function restores the default
// Tells the waits that the program is ending: the wait of every EnsureRunning in progress ends
// after the pump's current pass, and a later one does not wait. ResetForTests clears it.
void EndWaits();

// Message-box styles and answers, as the desktop's message box numbers them.
inline constexpr int MessageBoxOkOnly = 0;
inline constexpr int MessageBoxWarningIcon = 48;
inline constexpr int MessageBoxAnswerOk = 1;

// Shows a message box with a title, a text and a style (icon plus buttons, added together), waits
// for the user and returns the answer. The default writes title and text to standard error and
// answers OK.
using MessageBox = std::function<int(const std::string& title, const std::string& text, int style)>;
void SetMessageBox(MessageBox box);  // an empty function restores the default

// ---------------------------------------------------------------------------------------------
// Location, upkeep and log
// ---------------------------------------------------------------------------------------------

// Sets StatusDatabankPath from "STATUS" in the location index (recording the temporary folder
// plus "\STATUS" when missing). When "Upkeep" is installed and the databank has reached
// UpkeepWarningLimit, warns, starts "Upkeep" and holds the caller until the databank is small
// again and "Upkeep" has stopped, or UpkeepWaitLimitSeconds have passed.
void LocateStatusDatabank();

// The full path of the STATUS databank; empty until LocateStatusDatabank has run.
std::string StatusDatabankPath();

// Disposes of the old "STATUS.log" (kept as "STATUS.log.x" or deleted) and turns StatusLogOn on.
void StartStatusLog(bool keepPrevious);
// "STATUS.log" is written while on; off at start, stays on once started.
bool StatusLogOn();

// ---------------------------------------------------------------------------------------------
// Registration and queries (every operation locates the databank first when needed)
// ---------------------------------------------------------------------------------------------

// Marks app as running with today's date, the time and this program's path; reads the running
// entry back and retries up to RegistrationTries times until it reads as running.
void RegisterApplication(const std::string& app);
// Marks app as no longer running; its path and other entries stay, so it stays installed.
void UnregisterApplication(const std::string& app);

// Stores value under app, " " and name.
void RegisterInfo(const std::string& app, const std::string& name, const std::string& value);
// The value stored under app, " " and name; empty when none.
std::string RetrieveInfo(const std::string& app, const std::string& name);

// Switches the memo of GetLocalID on or off (off at start).
void SetCacheLocalID(bool on);
bool CacheLocalID();
// This computer's identity from "Local ID"; with CacheLocalID on, a non-empty value once read is
// answered from memory.
std::string GetLocalID();

// The machine's pulse from "Pulse", rounded half to even; a value reading as 0 (missing, zero or
// not a number) is replaced by 1000, which is also written back.
int32_t GetPulse();

// True when app's running entry reads "Yes" (blanks and letter case ignored).
bool IsRunning(const std::string& app);
// True when app has a registered path.
bool IsInstalled(const std::string& app);

// The applications that hold a running entry, in the order of their entries in the databank
// (each name once, spelled as its first entry spells it).
std::vector<std::string> RegisteredApplications();

// Starts app's registered path as a command line with the window state (a platform::StartWindow
// or its number, platform/StartWindow.h), not waiting.
void RunApplication(const std::string& app, int32_t windowState);

// The time, date and path of app's last registration; empty when none.
std::string GetRunTime(const std::string& app);
std::string GetRunDate(const std::string& app);
std::string GetRunPath(const std::string& app);

// ---------------------------------------------------------------------------------------------
// Ensuring an application runs
// ---------------------------------------------------------------------------------------------

// When app is installed but not running, starts it and waits, letting window events run and
// checking about once a second, until it registers as running or EnsureRunningLimitSeconds pass.
// Returns at once for an application that is not installed or already running.
void EnsureRunning(const std::string& app, int32_t windowState);

}  // namespace STATUS
