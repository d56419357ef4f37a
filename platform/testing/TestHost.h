// A substitute host for tests: a wrapper around a real host (the system host unless another is
// given), as a proxy file system wraps the real one. Files are real files, in a fresh temporary
// folder that serves as drive C: (removed again with the test host); everything else a test must
// control is the wrapper's own: the clock (set, advanced, and moved on by Sleep instead of
// waiting), the environment (a table; the real environment never leaks in), the program folder
// and name, and program starts (recorded, and only started for real on request). It counts file
// calls and lets a test run a hook before every opening or changing file operation, to count
// steps or to throw and so simulate a writer that stops there; the files it opens are wrapped
// too, so their writes, reads and syncs are counted and can fail on request.
//
// Drive C: of the test host. Over a host with a drive map (POSIX) the wrapper maps C: of that
// map to its folder and lets the map read the table's variables (KELO_DRIVE_<L>), and puts both
// back when it ends; started programs then see the same drive. Over a host with drives of its own
// (Windows) the wrapper rewrites every path on C: to the same place under its folder before the
// inner host sees it ("C:\a\b" -> "<folder>\a\b"), and host paths below its folder back to C:.
//
// Constructing a TestHost installs it as the current host; destroying it restores the previous one.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/DriveMap.h"
#include "platform/Platform.h"

namespace platform::testing {

struct StartedProgram {
  std::string commandLine;
  int windowState = 0;
};

// How often each file operation ran since construction or the last ResetCounters.
struct FileCallCounts {
  int stat = 0;
  int open = 0;
  int write = 0;  // Write and WriteBytes calls
  int64_t bytesWritten = 0;
  int rename = 0;
  int replace = 0;
  int remove = 0;
  int createFolder = 0;
  int sync = 0;        // File::Sync calls
  int syncFolder = 0;  // SyncFolder calls
};

class TestHost : public Host {
 public:
  // Called with the operation's name ("Open", "Write", "WriteBytes", "Sync", "Rename",
  // "Replace", "Remove", "CreateFolder", "SyncFolder") and its Windows path (for Rename and
  // Replace, the source) before the operation runs. Throwing from it stops the caller at that step.
  using FaultHook = std::function<void(std::string_view operation, const std::string& path)>;
  // Asked before every read of a file opened through this host, with its Windows path and the
  // 0-based offset; true makes that read fail as an I/O error would (a failing disk).
  using ReadFault = std::function<bool(const std::string& path, int64_t position)>;
  // Asked before every write with its Windows path and size; the answer is how many bytes reach
  // the file before the write fails as on a full disk (the size or more: no failure).
  using WriteFault = std::function<size_t(const std::string& path, size_t bytes)>;

  // Wraps the system host.
  TestHost();
  // Wraps `inner`, which outlives the test host.
  explicit TestHost(Host& inner);
  ~TestHost() override;
  TestHost(const TestHost&) = delete;
  TestHost& operator=(const TestHost&) = delete;

  // ---- Drives and fixture files ----

  // The host folder that stands for drive C: (a fresh temporary folder).
  const std::string& DriveC() const { return driveC_; }
  // Drives()->Map(letter, hostFolder) maps further drives (on a host with a drive map).
  // The whole content of a file by Windows path; empty when it cannot be read.
  std::string ReadFileBytes(const std::string& path);
  // Writes a whole file by Windows path, creating its folders; fails the test host loudly (throws
  // std::runtime_error) when it cannot, since a fixture that is not there would mislead.
  void WriteFileBytes(const std::string& path, std::string_view bytes);

  // ---- Clock ----

  // The fake clock starts at 08-15-2003 14:03:27 sharp.
  void SetNow(const LocalTime& moment);
  // Moves the fake clock on (milliseconds may be negative, to set it back). Time passing forward
  // also moves the monotonic clock; setting the clock (SetNow, a negative Advance) does not.
  void Advance(int64_t milliseconds);
  int64_t MonotonicNanoseconds() override;
  // Uses the real clock and real sleeping instead of the fake clock.
  void UseRealClock(bool real) { realClock_ = real; }
  // The milliseconds passed to Sleep since construction.
  int64_t SleptMilliseconds() const { return sleptMilliseconds_; }
  LocalTime Now() override;
  void Sleep(int milliseconds) override;
  // Runs on every Sleep after the clock has moved (lets a test act "while" the code waits).
  void OnSleep(std::function<void(int milliseconds)> action) { onSleep_ = std::move(action); }

  // ---- Environment ----

  void SetEnvironment(const std::string& name, const std::string& value);
  void UnsetEnvironment(const std::string& name);
  // Unset variables read as empty (TEMP and TMP have no fallback here).
  std::string Environment(const std::string& name) override;

  // ---- Random numbers ----

  // Values that Random returns first, in order, before it draws from the seeded generator again.
  void QueueRandom(std::vector<double> values);
  double Random() override;
  void SeedRandom(uint32_t seed) override { inner_.SeedRandom(seed); }

  // ---- Program ----

  // Default "C:\Prog" (created) and "Verrin".
  void SetProgramFolder(const std::string& windowsFolder);
  void SetProgramName(const std::string& name) { programName_ = name; }
  std::string ProgramFolder() override { return programFolder_; }
  std::string ProgramName() override { return programName_; }

  // ---- Program starts ----

  // Records the start; starts it for real through the inner host only after
  // StartProgramsForReal(true). Returns the result set by SetStartResult (default true) unless
  // started for real.
  bool StartProgram(const std::string& commandLine, int windowState) override;
  const std::vector<StartedProgram>& StartedPrograms() const { return startedPrograms_; }
  void StartProgramsForReal(bool real) { startForReal_ = real; }
  void SetStartResult(bool result) { startResult_ = result; }
  // Runs on every start, after recording it (e.g. to let the started "program" register).
  void OnStartProgram(std::function<void(const StartedProgram&)> action) {
    onStart_ = std::move(action);
  }

  // ---- Decimal separator ----

  void SetDecimalSeparator(char separator) { decimalSeparator_ = separator; }
  char DecimalSeparator() override { return decimalSeparator_; }

  // ---- Counting and faults ----

  const FileCallCounts& Counts() const { return counts_; }
  void ResetCounts() { counts_ = {}; }
  void SetFaultHook(FaultHook hook) { faultHook_ = std::move(hook); }
  void SetReadFault(ReadFault fault) { readFault_ = std::move(fault); }
  void SetWriteFault(WriteFault fault) { writeFault_ = std::move(fault); }

  // ---- Files, passed on to the inner host ----

  FileFacts Stat(const std::string& path) override;
  std::unique_ptr<File> Open(const std::string& path, OpenMode mode) override;
  bool Rename(const std::string& from, const std::string& to) override;
  bool Replace(const std::string& from, const std::string& to) override;
  bool Remove(const std::string& path) override;
  bool CreateFolder(const std::string& path) override;
  std::string ReportedName(const std::string& path) override;
  bool SyncFolder(const std::string& path) override;
  bool CopyAccess(const std::string& model, const std::string& path) override;

  DriveMap* Drives() override { return drives_; }
  std::string HostPath(const std::string& windowsPath) override;
  std::string WindowsPath(const std::string& hostPath) override;

 private:
  class WatchedFile;

  // The path the inner host gets for a path of the caller (see "Drive C:" above).
  std::string Inward(const std::string& path) const;
  std::optional<std::string> Variable(const std::string& name) const;
  void BeforeOperation(std::string_view operation, const std::string& path);
  void BeforeWrite(std::string_view operation, const std::string& path, size_t bytes);
  void BeforeSync(const std::string& path);
  bool ReadFails(const std::string& path, int64_t position) const;
  size_t WriteLimit(const std::string& path, size_t bytes) const;

  Host& inner_;
  Host* previousHost_;
  std::string driveC_;
  // Over a host with a drive map: the map, and what the test host changed in it.
  DriveMap* drives_;
  std::map<char, std::optional<std::string>> handMappedBefore_;
  DriveMap::Variables variablesBefore_;
  // Over a host without one: the inner host's Windows text for the C: folder.
  std::string driveCText_;
  bool realClock_ = false;
  int64_t fakeNanoseconds_ = 0;  // since 01-01-2000 00:00:00 local, on a calendar without zones
  int64_t monotonicNanoseconds_ = 0;
  int64_t sleptMilliseconds_ = 0;
  std::function<void(int)> onSleep_;
  std::map<std::string, std::string> environment_;
  std::vector<double> queuedRandom_;
  size_t nextQueuedRandom_ = 0;
  std::string programFolder_;
  std::string programName_ = "Verrin";
  std::vector<StartedProgram> startedPrograms_;
  bool startForReal_ = false;
  bool startResult_ = true;
  std::function<void(const StartedProgram&)> onStart_;
  char decimalSeparator_ = '.';
  FileCallCounts counts_;
  FaultHook faultHook_;
  ReadFault readFault_;
  WriteFault writeFault_;
};

}  // namespace platform::testing
