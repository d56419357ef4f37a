/*
 * A Host for tests that wraps another host, the system one by default, and installs itself as the
 * current host for its lifetime. Drive C: becomes a fresh temporary folder; with no drive map on
 * the inner host, paths under C: are rewritten to that folder's Windows path going in and back
 * coming out. File operations pass through to the inner host after being counted and offered to
 * the fault hook, and opened files are wrapped in WatchedFile, which sends writes, syncs and reads
 * through the host's write limit, sync hook and read-fault check. The clock, environment, random
 * numbers and program starts are faked unless switches hand them to the inner host.
 */
#include "platform/testing/TestHost.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

#include "platform/Forms.h"
#include "platform/LineReader.h"

namespace platform::testing {
namespace {

using Nanoseconds = std::chrono::nanoseconds;
constexpr int64_t nanosecondsPerSecond = 1'000'000'000;

// Random names are tried up to 100 times; create_directory gives false for a folder that already
// exists, so a name in use just leads to the next try.
std::string MakeTemporaryFolder() {
  std::error_code error;
  std::filesystem::path base = std::filesystem::temp_directory_path(error);
  if (error) throw std::runtime_error("no temporary folder");
  std::random_device seed;
  std::mt19937 names(seed());
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::filesystem::path folder = base / ("kelo-test-" + std::to_string(names() % 1'000'000'000));
    if (!std::filesystem::create_directory(folder, error)) continue;
    // The test's drive C: is the user's alone, as a folder from mkdtemp would be.
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all, error);
    return folder.string();
  }
  throw std::runtime_error("cannot make a temporary folder");
}

// Cleanup errors are ignored so that the destructor never throws.
void RemoveTree(const std::string& folder) {
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
}

void CreateFolders(const std::string& folder) {
  std::error_code ignored;
  std::filesystem::create_directories(folder, ignored);
}

// The fake clock counts nanoseconds on the proleptic Gregorian calendar, without time zones.
int64_t ToNanoseconds(const LocalTime& moment) {
  using namespace std::chrono;
  // Worked example: one day after the epoch at 00:00:01 is day 1, so 86,401 seconds, or
  // 86,401,000,000,000 nanoseconds.
  sys_days day = year_month_day{year{moment.year}, month{static_cast<unsigned>(moment.month)},
                                std::chrono::day{static_cast<unsigned>(moment.day)}};
  int64_t seconds = day.time_since_epoch().count() * 86400LL + moment.hour * 3600LL +
                    moment.minute * 60LL + moment.second;
  return seconds * nanosecondsPerSecond + moment.nanosecond;
}

LocalTime FromNanoseconds(int64_t nanoseconds) {
  using namespace std::chrono;
  // Division truncates toward zero, so negative values are floored by hand: -1 nanosecond becomes
  // second -1 with 999,999,999 left over, then day -1 at second 86,399, which is
  // 23:59:59.999999999 on the eve of the epoch.
  int64_t seconds = nanoseconds / nanosecondsPerSecond;
  int64_t remainder = nanoseconds % nanosecondsPerSecond;
  if (remainder < 0) remainder += nanosecondsPerSecond, --seconds;
  int64_t days = seconds / 86400;
  int64_t secondOfDay = seconds % 86400;
  if (secondOfDay < 0) secondOfDay += 86400, --days;
  year_month_day date{sys_days{std::chrono::days{days}}};
  LocalTime moment;
  moment.year = static_cast<int>(date.year());
  moment.month = static_cast<int>(static_cast<unsigned>(date.month()));
  moment.day = static_cast<int>(static_cast<unsigned>(date.day()));
  moment.hour = static_cast<int>(secondOfDay / 3600);
  moment.minute = static_cast<int>(secondOfDay / 60 % 60);
  moment.second = static_cast<int>(secondOfDay % 60);
  moment.nanosecond = remainder;
  return moment;
}

bool IsSeparator(char character) {
  return character == '\\' || character == '/';
}

// The rest of `path` after `prefix` when the path lies at or below it (letter case aside);
// nothing otherwise. "C:" matches "c:\x" and "C:", not "C:x" or "CD:\".
std::optional<std::string> Below(std::string_view path, std::string_view prefix) {
  while (!prefix.empty() && IsSeparator(prefix.back())) prefix.remove_suffix(1);
  if (path.size() < prefix.size() ||
      !Forms::EqualsIgnoringCase(path.substr(0, prefix.size()), prefix))
    return std::nullopt;
  std::string_view rest = path.substr(prefix.size());
  // The rest must start at a separator, which is what rejects "C:x" against prefix "C:".
  if (!rest.empty() && !IsSeparator(rest.front())) return std::nullopt;
  return std::string(rest);
}

}  // namespace

// ---- Files opened through the test host ----

// Passes every call on to the file of the inner host, and lets the test host count, hook and
// fail them. Lines are read here, over the inner file's block reads, so that a read fault meets
// the same reads at the same offsets as the host's own files make.
class TestHost::WatchedFile final : public File {
 public:
  // The File base is built from the inner file while the parameter still owns it, before inner_
  // takes it over.
  WatchedFile(TestHost& host, std::string path, OpenMode mode, std::unique_ptr<File> inner)
      : File(*inner), host_(host), path_(std::move(path)), mode_(mode), inner_(std::move(inner)) {}

  // The inner file's bytes from `offset` on (where its reads stand), unless the test fails them.
  auto Source() {
    // The offset only decides whether the test fails this read; the bytes come from wherever the
    // inner file's own reads stand, which matches the offset because every Read-mode read passes
    // through lines_.
    return [this](char* buffer, size_t size, int64_t offset) -> int64_t {
      if (host_.ReadFails(path_, offset)) return -1;
      return inner_->ReadBlock(buffer, size);
    };
  }

  // Lines are put together here only for Read mode; other modes keep the inner file's own reading.
  bool ReadLine(std::string& line) override {
    if (mode_ != OpenMode::Read) return inner_->ReadLine(line);
    return lines_.ReadLine(line, Source());
  }
  int64_t LastLineStart() const override {
    return mode_ == OpenMode::Read ? lines_.LastLineStart() : inner_->LastLineStart();
  }
  // A file not opened for Read always reports that it is at its end.
  bool AtEnd() override { return mode_ != OpenMode::Read || lines_.AtEnd(Source()); }
  bool ReadFailed() const override { return lines_.ReadFailed() || inner_->ReadFailed(); }

  // The hook may throw before a byte is written; a limit cuts the text short, so with 10 bytes and
  // a limit of 4 the first 4 are stored and the call still returns false.
  bool Write(std::string_view text) override {
    if (!WritesText(mode_)) return inner_->Write(text);
    host_.BeforeWrite("Write", path_, text.size());
    size_t allowed = host_.WriteLimit(path_, text.size());
    return inner_->Write(text.substr(0, allowed)) && allowed >= text.size();
  }

  bool ReadBytes(int64_t position, size_t count, std::string& bytes) override {
    // Positions here count from 1 and the fault check from 0, so a read at position 1 asks about
    // offset 0; marking the reader failed makes ReadFailed report it afterwards.
    if (position >= 1 && mode_ == OpenMode::Bytes && host_.ReadFails(path_, position - 1)) {
      lines_.MarkFailed();
      bytes.clear();
      return false;
    }
    return inner_->ReadBytes(position, count, bytes);
  }

  int64_t ReadBlock(char* buffer, size_t size) override {
    if (mode_ != OpenMode::Read) return inner_->ReadBlock(buffer, size);
    // Once a read has failed, every later block read fails as well.
    if (lines_.ReadFailed()) return -1;
    int64_t count = Source()(buffer, size, lines_.NextOffset());
    if (count < 0) {
      lines_.MarkFailed();
      return -1;
    }
    // Moves the reader's offset on by what was read, so the next fault check is asked about the
    // following offset.
    lines_.Skip(count);
    return count;
  }

  bool WriteBytes(int64_t position, std::string_view bytes) override {
    // Positions below 1 and files not opened in Bytes mode go straight to the inner file, neither
    // counted nor hooked.
    if (position < 1 || mode_ != OpenMode::Bytes) return inner_->WriteBytes(position, bytes);
    host_.BeforeWrite("WriteBytes", path_, bytes.size());
    size_t allowed = host_.WriteLimit(path_, bytes.size());
    return inner_->WriteBytes(position, bytes.substr(0, allowed)) && allowed >= bytes.size();
  }

  bool Lock() override { return inner_->Lock(); }
  bool TryLock() override { return inner_->TryLock(); }
  bool SetLength(int64_t length) override { return inner_->SetLength(length); }
  bool Sync() override {
    // The sync hook may throw, and then the inner file is never synced.
    host_.BeforeSync(path_);
    return inner_->Sync();
  }
  FileFacts Facts() override { return inner_->Facts(); }

 private:
  TestHost& host_;
  std::string path_;
  OpenMode mode_;
  std::unique_ptr<File> inner_;
  LineReader lines_;
};

// ---- Construction ----

TestHost::TestHost() : TestHost(SystemHost()) {}

// The previous host is captured before this one is installed, and each letter's hand mapping and
// the variable source are kept so the destructor can put them back.
TestHost::TestHost(Host& inner)
    : inner_(inner),
      previousHost_(&CurrentHost()),
      driveC_(MakeTemporaryFolder()),
      drives_(inner.Drives()) {
  // The system host is kept as null rather than by address.
  if (previousHost_ == &SystemHost()) previousHost_ = nullptr;
  if (drives_) {
    for (char letter = 'A'; letter <= 'Z'; ++letter)
      handMappedBefore_[letter] = drives_->MappedByHand(letter);
    variablesBefore_ = drives_->VariableSource();
    // From here on the drive map reads its variables from this host's fake environment.
    drives_->ReadVariablesFrom([this](const std::string& name) { return Variable(name); });
    drives_->Map('C', driveC_);
  } else {
    // Without a drive map, the Windows text of the temporary folder is kept for Inward and
    // WindowsPath to rewrite C: paths.
    driveCText_ = inner_.WindowsPath(driveC_);
  }
  // Every test starts from the same fake moment until it sets or advances the clock.
  SetNow({2003, 8, 15, 14, 3, 27, 0});
  SetProgramFolder("C:\\Prog");
  // Installed last, once the drives, clock and program folder are in place.
  InstallHost(this);
}

TestHost::~TestHost() {
  // Undone in reverse: the previous host returns before the drives are restored and the temporary
  // tree is removed.
  InstallHost(previousHost_);
  if (drives_) {
    for (const auto& [letter, folder] : handMappedBefore_) drives_->Map(letter, folder);
    drives_->ReadVariablesFrom(variablesBefore_);
  }
  RemoveTree(driveC_);
}

// ---- Drives and fixture files ----

std::string TestHost::Inward(const std::string& path) const {
  if (drives_) return path;
  std::optional<std::string> rest = Below(path, "C:");
  // With driveCText_ as T, "C:\a" becomes T + "\a" and a bare "C:" becomes T + "\"; paths on other
  // drives pass unchanged.
  return rest ? driveCText_ + (rest->empty() ? "\\" : *rest) : path;
}

std::string TestHost::HostPath(const std::string& windowsPath) {
  return inner_.HostPath(Inward(windowsPath));
}

std::string TestHost::WindowsPath(const std::string& hostPath) {
  std::string text = inner_.WindowsPath(hostPath);
  if (drives_) return text;
  std::optional<std::string> rest = Below(text, driveCText_);
  // The reverse of Inward: T + "\a" comes back as "C:\a", and T alone as "C:\".
  return rest ? "C:" + (rest->empty() ? "\\" : *rest) : text;
}

std::string TestHost::ReadFileBytes(const std::string& path) {
  // A file that cannot be opened gives an empty string rather than an error.
  std::ifstream stream(HostPath(path), std::ios::binary);
  std::ostringstream content;
  content << stream.rdbuf();
  return content.str();
}

void TestHost::WriteFileBytes(const std::string& path, std::string_view bytes) {
  std::string hostPath = HostPath(path);
  // An empty host path means no drive maps the fixture's path.
  if (hostPath.empty()) throw std::runtime_error("no drive for fixture " + path);
  CreateFolders(std::filesystem::path(hostPath).parent_path().string());
  std::ofstream stream(hostPath, std::ios::binary | std::ios::trunc);
  stream.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Failures to open or write show up here, when the flush fails.
  if (!stream.flush()) throw std::runtime_error("cannot write fixture " + path);
}

// ---- Clock ----

void TestHost::SetNow(const LocalTime& moment) {
  fakeNanoseconds_ = ToNanoseconds(moment);
}

void TestHost::Advance(int64_t milliseconds) {
  // The wall clock moves both ways, the monotonic one only forward: Advance(-500) takes Now half a
  // second back and leaves MonotonicNanoseconds as it was.
  fakeNanoseconds_ += milliseconds * 1'000'000;
  if (milliseconds > 0) monotonicNanoseconds_ += milliseconds * 1'000'000;
}

int64_t TestHost::MonotonicNanoseconds() {
  return realClock_ ? inner_.MonotonicNanoseconds() : monotonicNanoseconds_;
}

LocalTime TestHost::Now() {
  return realClock_ ? inner_.Now() : FromNanoseconds(fakeNanoseconds_);
}

void TestHost::Sleep(int milliseconds) {
  // Slept time is added up even with the real clock; a zero or negative sleep leaves the fake
  // clock alone, and the sleep hook runs after the clock has moved.
  sleptMilliseconds_ += milliseconds;
  if (realClock_) {
    inner_.Sleep(milliseconds);
  } else if (milliseconds > 0) {
    Advance(milliseconds);
  }
  if (onSleep_) onSleep_(milliseconds);
}

// ---- Environment ----

// The drive map reads its variables here too, so it must learn of every change.
void TestHost::SetEnvironment(const std::string& name, const std::string& value) {
  // Names are kept in upper case, so lookups ignore letter case.
  environment_[Forms::UpperCase(name)] = value;
  // Handing the drive map its current source again makes it read the variables anew.
  if (drives_) drives_->ReadVariablesFrom(drives_->VariableSource());
}

void TestHost::UnsetEnvironment(const std::string& name) {
  environment_.erase(Forms::UpperCase(name));
  if (drives_) drives_->ReadVariablesFrom(drives_->VariableSource());
}

std::optional<std::string> TestHost::Variable(const std::string& name) const {
  auto found = environment_.find(Forms::UpperCase(name));
  if (found == environment_.end()) return std::nullopt;
  return found->second;
}

std::string TestHost::Environment(const std::string& name) {
  std::optional<std::string> value = Variable(name);
  if (!value) return {};
  // These three variables hold paths; a value beginning with '/' is a host path and is given back
  // in its Windows form.
  bool pathVariable = Forms::EqualsIgnoringCase(name, "Kelo") ||
                      Forms::EqualsIgnoringCase(name, "TEMP") ||
                      Forms::EqualsIgnoringCase(name, "TMP");
  if (pathVariable && !value->empty() && value->front() == '/') return WindowsPath(*value);
  return *value;
}

// ---- Random numbers ----

void TestHost::QueueRandom(std::vector<double> values) {
  // A new queue replaces any values left from an earlier one.
  queuedRandom_ = std::move(values);
  nextQueuedRandom_ = 0;
}

double TestHost::Random() {
  // Once the queue is used up, numbers come from the inner host.
  if (nextQueuedRandom_ < queuedRandom_.size()) return queuedRandom_[nextQueuedRandom_++];
  return inner_.Random();
}

// ---- Program ----

void TestHost::SetProgramFolder(const std::string& windowsFolder) {
  programFolder_ = windowsFolder;
  std::string hostPath = HostPath(windowsFolder);
  if (!hostPath.empty()) CreateFolders(hostPath);
}

bool TestHost::StartProgram(const std::string& commandLine, int windowState) {
  // Each start is recorded before the hook sees it, and then either really started or answered
  // with the set result.
  startedPrograms_.push_back({commandLine, windowState});
  if (onStart_) onStart_(startedPrograms_.back());
  if (startForReal_) return inner_.StartProgram(commandLine, windowState);
  return startResult_;
}

// ---- Counting and faults ----

void TestHost::BeforeOperation(std::string_view operation, const std::string& path) {
  // The fault hook may throw, which stops the operation before it is counted or reaches the inner
  // host.
  if (faultHook_) faultHook_(operation, path);
}

void TestHost::BeforeWrite(std::string_view operation, const std::string& path, size_t bytes) {
  BeforeOperation(operation, path);
  ++counts_.write;
  counts_.bytesWritten += static_cast<int64_t>(bytes);
}

void TestHost::BeforeSync(const std::string& path) {
  BeforeOperation("Sync", path);
  ++counts_.sync;
}

bool TestHost::ReadFails(const std::string& path, int64_t position) const {
  return readFault_ && readFault_(path, position);
}

size_t TestHost::WriteLimit(const std::string& path, size_t bytes) const {
  // The limit never exceeds the requested size, so a hook answering more than that still lets the
  // write through whole.
  return writeFault_ ? std::min(bytes, writeFault_(path, bytes)) : bytes;
}

// ---- Files ----

FileFacts TestHost::Stat(const std::string& path) {
  // Stat is counted but never offered to the fault hook.
  ++counts_.stat;
  return inner_.Stat(Inward(path));
}

std::unique_ptr<File> TestHost::Open(const std::string& path, OpenMode mode) {
  BeforeOperation("Open", path);
  ++counts_.open;
  std::unique_ptr<File> file = inner_.Open(Inward(path), mode);
  // A failed open is still counted; there is nothing to wrap.
  if (!file) return nullptr;
  // The wrapper keeps the test's own path, so hooks see paths as the test wrote them.
  return std::make_unique<WatchedFile>(*this, path, mode, std::move(file));
}

bool TestHost::Rename(const std::string& from, const std::string& to) {
  // The hook sees only the source path of a rename.
  BeforeOperation("Rename", from);
  ++counts_.rename;
  return inner_.Rename(Inward(from), Inward(to));
}

bool TestHost::Replace(const std::string& from, const std::string& to) {
  BeforeOperation("Replace", from);
  ++counts_.replace;
  return inner_.Replace(Inward(from), Inward(to));
}

bool TestHost::Remove(const std::string& path) {
  BeforeOperation("Remove", path);
  ++counts_.remove;
  return inner_.Remove(Inward(path));
}

bool TestHost::CreateFolder(const std::string& path) {
  BeforeOperation("CreateFolder", path);
  ++counts_.createFolder;
  return inner_.CreateFolder(Inward(path));
}

// Neither counted nor hooked; only the path is rewritten.
std::string TestHost::ReportedName(const std::string& path) {
  return inner_.ReportedName(Inward(path));
}

bool TestHost::SyncFolder(const std::string& path) {
  BeforeOperation("SyncFolder", path);
  ++counts_.syncFolder;
  return inner_.SyncFolder(Inward(path));
}

// Neither counted nor hooked; both paths are rewritten.
bool TestHost::CopyAccess(const std::string& model, const std::string& path) {
  return inner_.CopyAccess(Inward(model), Inward(path));
}

}  // namespace platform::testing
