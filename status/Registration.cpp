// Registration of applications in the STATUS databank, and the machine's local ID and pulse.
#include "databank/Data.h"
#include "platform/Forms.h"
#include "platform/Platform.h"
#include "status/STATUS.h"
#include "status/StatusInternal.h"

namespace STATUS {

namespace {

// The databank key that holds this computer's identity.
const std::string LocalIDKey = "Local ID";
const std::string PulseKey = "Pulse";
// Written back into the databank when the stored pulse reads as 0, so later reads find a value.
const std::string DefaultPulse = "1000";

// The memo switch for GetLocalID. It is off until SetCacheLocalID turns it on, and ResetLocalID
// turns it off again.
bool cacheLocalID = false;
// Refreshed by every GetLocalID that does not answer from memory.
std::string rememberedLocalID;

// Every read and write locates the databank first, because StatusDatabankPath stays empty until
// LocateStatusDatabank has run.
std::string QueryStatus(const std::string& key) {
  internal::LocateWhenNeeded();
  return Data::Query(StatusDatabankPath(), key);
}

void SetStatus(const std::string& key, const std::string& value) {
  internal::LocateWhenNeeded();
  Data::Set(StatusDatabankPath(), key, value);
}

// Blanks and letter case are ignored, so " yes " reads as running while "No" or an empty value
// does not.
bool ReadsAsRunning(const std::string& value) {
  return Forms::EqualsIgnoringCase(Forms::Trim(value), "YES");
}

// The path other applications start this program by.
std::string OwnProgramPath() {
  auto& host = platform::CurrentHost();
  // The result is the program folder, a backslash, the program name and ".EXE".
  return host.ProgramFolder() + "\\" + host.ProgramName() + ".EXE";
}

// Writes the four entries of one registration and returns what the running entry reads back.
std::string WriteRegistration(const std::string& app) {
  const std::string runningKey = internal::EntryKey(app, "running");
  SetStatus(runningKey, "Yes");
  // One reading of the clock for both, so a registration at midnight keeps date and time together.
  std::string stamp = Forms::TimeDateStamp(platform::Now());
  // The stamp holds the time, one blank, then the date. The part after the blank is stored as the
  // date and the part before it as the time.
  size_t blank = stamp.find(' ');
  SetStatus(internal::EntryKey(app, "last login date"), stamp.substr(blank + 1));
  SetStatus(internal::EntryKey(app, "last login time"), stamp.substr(0, blank));
  std::string programPath = OwnProgramPath();
  SetStatus(internal::EntryKey(app, "path"), programPath);
  internal::Log("Registered application [" + app + "] at [" + programPath + "]");
  // The write cache would echo the value just passed even when the file refused it; the read-back
  // must see the file.
  std::string forgottenKey = runningKey;
  Data::ForgetCached(forgottenKey);
  return QueryStatus(runningKey);
}

std::string QueryAndLogRun(const std::string& app, const std::string& word,
                           const std::string& what) {
  std::string value = QueryStatus(internal::EntryKey(app, word));
  internal::Log("Application [" + app + "]'s " + what + " determined to be [" + value + "]");
  return value;
}

}  // namespace

void RegisterApplication(const std::string& app) {
  auto& host = platform::CurrentHost();
  // Attempts count from 1. With 20 tries the entries are written at most 20 times, with 19 pauses
  // of 100 ms between them.
  for (int attempt = 1;; ++attempt) {
    // This sits inside the loop so every try writes to a located databank. It only does work while
    // the path is still empty.
    internal::LocateWhenNeeded();
    std::string readBack = WriteRegistration(app);
    if (ReadsAsRunning(readBack)) return;
    if (attempt >= RegistrationTries) {
      internal::Log("Registration was unsuccesfull [" + readBack + "]. Gave up after " +
                    std::to_string(RegistrationTries) + " tries.");
      return;
    }
    internal::Log("Registration was unsuccesfull [" + readBack + "]. Retrying...");
    host.Sleep(RegistrationPauseMilliseconds);
  }
}

void UnregisterApplication(const std::string& app) {
  // Only the running entry changes, so IsInstalled still answers true afterwards.
  SetStatus(internal::EntryKey(app, "running"), "No");
  internal::Log("Unregistered application [" + app + "]");
}

void RegisterInfo(const std::string& app, const std::string& name, const std::string& value) {
  SetStatus(internal::EntryKey(app, name), value);
  internal::Log("Registered additional information (" + name + ") for [" + app + "]: [" + value +
                "]");
}

std::string RetrieveInfo(const std::string& app, const std::string& name) {
  std::string value = QueryStatus(internal::EntryKey(app, name));
  internal::Log("Retrieved additional information (" + name + ") for [" + app + "]: [" + value +
                "]");
  return value;
}

void SetCacheLocalID(bool on) {
  cacheLocalID = on;
}

bool CacheLocalID() {
  return cacheLocalID;
}

std::string GetLocalID() {
  // An empty Local ID is never answered from memory. It is read again on each call, even with the
  // memo on.
  if (cacheLocalID && !rememberedLocalID.empty()) return rememberedLocalID;
  rememberedLocalID = QueryStatus(LocalIDKey);
  internal::Log("Retrieved local ID as [" + rememberedLocalID + "]");
  return rememberedLocalID;
}

int32_t GetPulse() {
  // A missing, zero or non-numeric entry reads as 0. It is then replaced, so "abc" becomes 1000
  // and "1000" is stored.
  double pulse = Forms::LeadingNumber(QueryStatus(PulseKey));
  if (pulse == 0) {
    SetStatus(PulseKey, DefaultPulse);
    pulse = 1000;
  }
  internal::Log("Retrieved Kelo Pulse as [" + Forms::SignedText(pulse) + "]");
  // A value beyond 32 bits cannot be returned; the nearest whole number that fits is.
  return Forms::ToInt32(pulse).value_or(pulse < 0 ? INT32_MIN : INT32_MAX);
}

bool IsRunning(const std::string& app) {
  bool running = ReadsAsRunning(QueryStatus(internal::EntryKey(app, "running")));
  internal::Log("Determined if [" + app + "] is running as [" + internal::TruthText(running) + "]");
  return running;
}

bool IsInstalled(const std::string& app) {
  // A path made only of blanks counts as not installed.
  bool installed = !Forms::Trim(QueryStatus(internal::EntryKey(app, "path"))).empty();
  internal::Log("Determined if [" + app + "] is installed as [" + internal::TruthText(installed) +
                "]");
  return installed;
}

void RunApplication(const std::string& app, int32_t windowState) {
  std::string path = QueryStatus(internal::EntryKey(app, "path"));
  // A blank path starts nothing, but the log line is still written, showing the empty path.
  if (!Forms::Trim(path).empty()) platform::CurrentHost().StartProgram(path, windowState);
  internal::Log("Running application [" + app + "] (path is [" + path + "]) in state [" +
                Forms::IntegerText(windowState) + "]");
}

std::string GetRunTime(const std::string& app) {
  // The word selects the entry to read, and the second text only names the value in the log line.
  return QueryAndLogRun(app, "last login time", "run time");
}

std::string GetRunDate(const std::string& app) {
  return QueryAndLogRun(app, "last login date", "run date");
}

std::string GetRunPath(const std::string& app) {
  return QueryAndLogRun(app, "path", "run path");
}

namespace internal {

// The memo is switched off and emptied, so the next GetLocalID reads the databank again.
void ResetLocalID() {
  cacheLocalID = false;
  rememberedLocalID.clear();
}

}  // namespace internal

}  // namespace STATUS
