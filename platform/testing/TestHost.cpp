#include "platform/testing/TestHost.h"

#include <ftw.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/Forms.h"
#include "platform/posix/PosixFile.h"

namespace platform::testing {
namespace {

using Nanoseconds = std::chrono::nanoseconds;
constexpr int64_t nanosecondsPerSecond = 1'000'000'000;

std::string MakeTemporaryFolder() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base == '/' ? base : "/tmp") + "/kelo-test-XXXXXX";
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
  return pattern;
}

int RemoveEntry(const char* path, const struct stat*, int, struct FTW*) {
  std::remove(path);
  return 0;
}

void RemoveTree(const std::string& folder) {
  ::nftw(folder.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
}

void CreateFolders(const std::string& folder) {
  for (size_t position = 1; position <= folder.size(); ++position) {
    if (position == folder.size() || folder[position] == '/') {
      ::mkdir(folder.substr(0, position).c_str(), 0777);
    }
  }
}

// The fake clock counts nanoseconds on the proleptic Gregorian calendar, without time zones.
int64_t ToNanoseconds(const LocalTime& moment) {
  using namespace std::chrono;
  sys_days day = year_month_day{year{moment.year}, month{static_cast<unsigned>(moment.month)},
                                std::chrono::day{static_cast<unsigned>(moment.day)}};
  int64_t seconds = day.time_since_epoch().count() * 86400LL + moment.hour * 3600LL +
                    moment.minute * 60LL + moment.second;
  return seconds * nanosecondsPerSecond + moment.nanosecond;
}

LocalTime FromNanoseconds(int64_t nanoseconds) {
  using namespace std::chrono;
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

}  // namespace

TestHost::TestHost() : previousHost_(&CurrentHost()), driveC_(MakeTemporaryFolder()) {
  if (previousHost_ == &SystemHost()) previousHost_ = nullptr;
  Drives()->Map('C', driveC_);
  SetNow({2003, 8, 15, 14, 3, 27, 0});
  SetProgramFolder("C:\\Prog");
  InstallHost(this);
}

TestHost::~TestHost() {
  InstallHost(previousHost_);
  RemoveTree(driveC_);
}

// ---- Fixture files ----

std::string TestHost::ReadFileBytes(const std::string& path) {
  std::ifstream stream(HostPath(path), std::ios::binary);
  std::ostringstream content;
  content << stream.rdbuf();
  return content.str();
}

void TestHost::WriteFileBytes(const std::string& path, std::string_view bytes) {
  std::string hostPath = HostPath(path);
  if (hostPath.empty()) throw std::runtime_error("no drive for fixture " + path);
  CreateFolders(hostPath.substr(0, hostPath.rfind('/')));
  std::ofstream stream(hostPath, std::ios::binary | std::ios::trunc);
  stream.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!stream.flush()) throw std::runtime_error("cannot write fixture " + path);
}

// ---- Clock ----

void TestHost::SetNow(const LocalTime& moment) {
  fakeNanoseconds_ = ToNanoseconds(moment);
}

void TestHost::Advance(int64_t milliseconds) {
  fakeNanoseconds_ += milliseconds * 1'000'000;
  if (milliseconds > 0) monotonicNanoseconds_ += milliseconds * 1'000'000;
}

int64_t TestHost::MonotonicNanoseconds() {
  return realClock_ ? PosixHost::MonotonicNanoseconds() : monotonicNanoseconds_;
}

LocalTime TestHost::Now() {
  return realClock_ ? PosixHost::Now() : FromNanoseconds(fakeNanoseconds_);
}

void TestHost::Sleep(int milliseconds) {
  sleptMilliseconds_ += milliseconds;
  if (realClock_) {
    PosixHost::Sleep(milliseconds);
  } else if (milliseconds > 0) {
    Advance(milliseconds);
  }
  if (onSleep_) onSleep_(milliseconds);
}

// ---- Environment ----

void TestHost::SetEnvironment(const std::string& name, const std::string& value) {
  environment_[Forms::UpperCase(name)] = value;
  Drives()->ReadVariablesFrom([this](const std::string& name) { return HostEnvironment(name); });
}

void TestHost::UnsetEnvironment(const std::string& name) {
  environment_.erase(Forms::UpperCase(name));
  Drives()->ReadVariablesFrom([this](const std::string& name) { return HostEnvironment(name); });
}

std::optional<std::string> TestHost::HostEnvironment(const std::string& name) {
  auto found = environment_.find(Forms::UpperCase(name));
  if (found == environment_.end()) return std::nullopt;
  return found->second;
}

std::string TestHost::Environment(const std::string& name) {
  std::optional<std::string> value = HostEnvironment(name);
  if (!value) return {};
  bool pathVariable = Forms::EqualsIgnoringCase(name, "Kelo") ||
                      Forms::EqualsIgnoringCase(name, "TEMP") ||
                      Forms::EqualsIgnoringCase(name, "TMP");
  if (pathVariable && !value->empty() && value->front() == '/') return WindowsPath(*value);
  return *value;
}

// ---- Random numbers ----

void TestHost::QueueRandom(std::vector<double> values) {
  queuedRandom_ = std::move(values);
  nextQueuedRandom_ = 0;
}

double TestHost::Random() {
  if (nextQueuedRandom_ < queuedRandom_.size()) return queuedRandom_[nextQueuedRandom_++];
  return PosixHost::Random();
}

// ---- Program ----

void TestHost::SetProgramFolder(const std::string& windowsFolder) {
  programFolder_ = windowsFolder;
  std::string hostPath = HostPath(windowsFolder);
  if (!hostPath.empty()) CreateFolders(hostPath);
}

bool TestHost::StartProgram(const std::string& commandLine, int windowState) {
  startedPrograms_.push_back({commandLine, windowState});
  if (onStart_) onStart_(startedPrograms_.back());
  if (startForReal_) return PosixHost::StartProgram(commandLine, windowState);
  return startResult_;
}

// ---- Counting and faults ----

void TestHost::BeforeOperation(std::string_view operation, const std::string& path) {
  if (faultHook_) faultHook_(operation, path);
}

void TestHost::BeforeWrite(std::string_view operation, const std::string& windowsPath,
                           size_t bytes) {
  BeforeOperation(operation, windowsPath);
  ++counts_.write;
  counts_.bytesWritten += static_cast<int64_t>(bytes);
}

void TestHost::BeforeSync(const std::string& windowsPath) {
  BeforeOperation("Sync", windowsPath);
  ++counts_.sync;
}

bool TestHost::ReadFails(const std::string& windowsPath, int64_t position) {
  return readFault_ && readFault_(windowsPath, position);
}

size_t TestHost::WriteLimit(const std::string& windowsPath, size_t bytes) {
  return writeFault_ ? writeFault_(windowsPath, bytes) : bytes;
}

bool TestHost::SyncFolder(const std::string& path) {
  BeforeOperation("SyncFolder", path);
  ++counts_.syncFolder;
  return PosixHost::SyncFolder(path);
}

FileFacts TestHost::Stat(const std::string& path) {
  ++counts_.stat;
  return PosixHost::Stat(path);
}

std::unique_ptr<File> TestHost::Open(const std::string& path, OpenMode mode) {
  BeforeOperation("Open", path);
  ++counts_.open;
  return OpenByWindowsPath(path, mode, this, path);
}

bool TestHost::Rename(const std::string& from, const std::string& to) {
  BeforeOperation("Rename", from);
  ++counts_.rename;
  return PosixHost::Rename(from, to);
}

bool TestHost::Replace(const std::string& from, const std::string& to) {
  BeforeOperation("Replace", from);
  ++counts_.replace;
  return PosixHost::Replace(from, to);
}

bool TestHost::Remove(const std::string& path) {
  BeforeOperation("Remove", path);
  ++counts_.remove;
  return PosixHost::Remove(path);
}

bool TestHost::CreateFolder(const std::string& path) {
  BeforeOperation("CreateFolder", path);
  ++counts_.createFolder;
  return PosixHost::CreateFolder(path);
}

}  // namespace platform::testing
