// Locating the STATUS databank, its log, and the upkeep guard against an oversized databank.
#include <optional>

#include "databank/Data.h"
#include "logs_interface/File.h"
#include "platform/LogSwitch.h"
#include "platform/Platform.h"
#include "platform/StartWindow.h"
#include "status/STATUS.h"
#include "status/StatusInternal.h"

namespace STATUS {

namespace {

const std::string StatusKey = "STATUS";
const std::string StatusLogName = "STATUS.log";
const std::string UpkeepName = "Upkeep";

const std::string UpkeepTitle = "Kelo STATUS subsystem";
const std::string UpkeepWarning =
    "The STATUS databank size has been determined to be too big (over 30k), which would otherwise "
    "cause this application to stop responding. \r\n\r\n"
    "This application will now wait until the error is repaired and then resume loading.\r\n\r\n"
    "Press OK to begin.";

std::string statusDatabankPath;
platform::LogSwitch statusLog;

// The databank's length in bytes; nothing when it cannot be read.
std::optional<int64_t> DatabankLength() {
  platform::FileFacts facts = platform::Stat(statusDatabankPath);
  if (!facts.exists || facts.isFolder) return std::nullopt;
  return facts.length;
}

std::string DefaultDatabankPath() {
  // The folder stays unsettled until the store has initialised; settle it rather than fall back
  // to a path in the root of no drive.
  if (Data::TempDir().empty()) Data::InitDatabankAccess();
  return Data::TempDir() + "\\STATUS";
}

void SettleDatabankPath() {
  statusDatabankPath = Data::Query(Data::LocationIndex, StatusKey);
  if (!statusDatabankPath.empty()) return;
  statusDatabankPath = DefaultDatabankPath();
  Data::Set(Data::LocationIndex, StatusKey, statusDatabankPath);
}

bool IsOversized() {
  std::optional<int64_t> length = DatabankLength();
  if (!length) return false;
  internal::Log("Databank size [" + std::to_string(*length) + "]");
  return *length >= UpkeepWarningLimit;
}

// The upkeep is done once the databank is small again (an unreadable length counts as small) and
// the upkeep program no longer reads as running. Both are read at every check.
bool UpkeepDone() {
  std::optional<int64_t> length = DatabankLength();
  bool small = !length || *length <= UpkeepReleaseLimit;
  // The upkeep program may rewrite its running entry within one second without changing the
  // databank's length; the cache would not notice, so the entry is read from the file.
  std::string runningKey = internal::EntryKey(UpkeepName, "running");
  Data::ForgetCached(runningKey);
  bool running = IsRunning(UpkeepName);
  return small && !running;
}

// Checks at once and then about once a second, without running window events. False when the
// bound passed first.
// The bound is measured on the monotonic clock, so a clock set forward or back does not move it.
bool WaitForUpkeep() {
  auto& host = platform::CurrentHost();
  constexpr int64_t limitMilliseconds = int64_t(UpkeepWaitLimitSeconds) * 1000;
  int64_t start = platform::MonotonicMilliseconds();
  for (;;) {
    internal::Log("Waiting...");
    if (UpkeepDone()) return true;
    if (platform::MonotonicMilliseconds() - start >= limitMilliseconds) return false;
    host.Sleep(UpkeepPollMilliseconds);
  }
}

void RunUpkeep() {
  internal::ShowMessageBox(UpkeepTitle, UpkeepWarning, MessageBoxWarningIcon | MessageBoxOkOnly);
  internal::Log("Problem. Starting Upkeep program.");
  EnsureRunning(UpkeepName, platform::StartMinimisedWithoutFocus);
  if (WaitForUpkeep())
    internal::Log("Upkeep program finnished.");
  else
    internal::Log("Stopped waiting for Upkeep program after " +
                  std::to_string(UpkeepWaitLimitSeconds) + " seconds.");
}

}  // namespace

void LocateStatusDatabank() {
  SettleDatabankPath();
  internal::Log("Located STATUS databank in [" + statusDatabankPath + "]");
  if (IsInstalled(UpkeepName) && IsOversized()) RunUpkeep();
  internal::Log("");
}

std::string StatusDatabankPath() {
  return statusDatabankPath;
}

void StartStatusLog(bool keepPrevious) {
  statusLog.Start(File::LogPath(StatusLogName), keepPrevious);
}

bool StatusLogOn() {
  return statusLog.On();
}

void ResetForTests() {
  statusDatabankPath.clear();
  statusLog.Reset();
  internal::ResetLocalID();
  internal::ResetSeams();
}

namespace internal {

void Log(const std::string& text) {
  if (statusLog.On()) File::WriteLog(StatusLogName, text);
}

void LocateWhenNeeded() {
  if (statusDatabankPath.empty()) LocateStatusDatabank();
}

std::string EntryKey(const std::string& app, const std::string& word) {
  return app + " " + word;
}

std::string TruthText(bool value) {
  return value ? "True" : "False";
}

}  // namespace internal

}  // namespace STATUS
