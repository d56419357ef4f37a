#include "platform/posix/PosixHost.h"
#include "platform/posix/ProgramFolder.h"

#include <fcntl.h>
#include <pwd.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <locale>

#include "platform/Forms.h"
#include "platform/posix/DriveMap.h"
#include "platform/posix/PosixFile.h"

extern char** environ;

namespace platform {
namespace {

bool IsAbsoluteHostPath(const std::string& path) {
  return !path.empty() && path.front() == '/';
}

bool IsPathVariable(const std::string& name) {
  return Forms::EqualsIgnoringCase(name, "Kelo") || Forms::EqualsIgnoringCase(name, "TEMP") ||
         Forms::EqualsIgnoringCase(name, "TMP");
}

bool IsTemporaryVariable(const std::string& name) {
  return Forms::EqualsIgnoringCase(name, "TEMP") || Forms::EqualsIgnoringCase(name, "TMP");
}

// The login name of the effective user, as Wine names the user's folder under C:\users.
std::string UserName(const std::optional<std::string>& fallback) {
  struct passwd entry;
  struct passwd* found = nullptr;
  char buffer[4096];
  if (getpwuid_r(geteuid(), &entry, buffer, sizeof buffer, &found) == 0 && found &&
      found->pw_name && *found->pw_name) {
    return found->pw_name;
  }
  if (fallback && !fallback->empty() && fallback->find('/') == std::string::npos) return *fallback;
  return std::to_string(geteuid());
}

// A folder that is the user's alone: created 0700 when missing, closed to others when it was
// left open. False when something else (a link, another user's folder) holds the name.
bool MakePrivateFolder(const std::string& folder) {
  ::mkdir(folder.c_str(), 0700);
  struct stat facts;
  if (::lstat(folder.c_str(), &facts) != 0 || !S_ISDIR(facts.st_mode) ||
      facts.st_uid != geteuid()) {
    return false;
  }
  return (facts.st_mode & 077) == 0 || ::chmod(folder.c_str(), 0700) == 0;
}

std::string ExecutablePath() {
  char buffer[PATH_MAX];
  ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (length <= 0) return {};
  return std::string(buffer, static_cast<size_t>(length));
}

}  // namespace

PosixHost::PosixHost()
    : drives_([this](const std::string& name) { return HostEnvironment(name); }),
      random_(std::random_device{}()) {}

PosixHost::~PosixHost() = default;

// ---- Variables and files by Windows path ----

std::optional<std::string> PosixHost::HostEnvironment(const std::string& name) {
  if (const char* value = std::getenv(name.c_str())) return std::string(value);
  // Windows reads variable names without regard to letter case.
  for (char** entry = environ; entry && *entry; ++entry) {
    std::string_view text = *entry;
    size_t equals = text.find('=');
    if (equals != std::string_view::npos &&
        Forms::EqualsIgnoringCase(text.substr(0, equals), name)) {
      return std::string(text.substr(equals + 1));
    }
  }
  return std::nullopt;
}

const std::string* PosixHost::LstatByWindowsPath(const std::string& windowsPath,
                                                 struct stat& facts) {
  const std::string& written = drives_.WrittenHostPath(windowsPath);
  if (written.empty()) return nullptr;
  if (::lstat(written.c_str(), &facts) == 0) return &written;
  // Not there as written: the lookup without regard to letter case decides.
  lookedUpPath_ = drives_.HostPath(windowsPath);
  if (lookedUpPath_.empty() || ::lstat(lookedUpPath_.c_str(), &facts) != 0) return nullptr;
  return &lookedUpPath_;
}

// ---- Files ----

FileFacts PosixHost::Stat(const std::string& path) {
  struct stat facts;
  const std::string* hostPath = LstatByWindowsPath(path, facts);
  if (!hostPath) return {};
  // What Open would refuse reads as missing; a link is judged itself, then followed.
  if (!posix::IsTrusted(*hostPath, facts)) return {};
  if (S_ISLNK(facts.st_mode) && ::stat(hostPath->c_str(), &facts) != 0) return {};
  return posix::FactsFromStat(facts);
}

// The remembered path as written is tried first where the mode cannot create a file.
std::unique_ptr<File> PosixHost::Open(const std::string& path, OpenMode mode) {
  // Modes that create a file must first learn whether another spelling of the name exists.
  if (mode == OpenMode::Read || mode == OpenMode::Bytes) {
    const std::string& written = drives_.WrittenHostPath(path);
    if (written.empty()) return nullptr;
    if (auto file = posix::PosixFile::Open(written, mode)) return file;
  }
  return posix::PosixFile::Open(drives_.HostPath(path), mode);
}

bool PosixHost::Rename(const std::string& from, const std::string& to) {
  std::string source = drives_.HostPath(from);
  std::string target = drives_.HostPath(to);
  if (source.empty() || target.empty()) return false;
  if (::renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) {
    return true;
  }
  if (errno != EINVAL && errno != ENOSYS) return false;
  // A file system without no-replace renames: a hard link claims the name atomically.
  struct stat facts;
  if (::lstat(source.c_str(), &facts) != 0) return false;
  if (S_ISDIR(facts.st_mode)) {
    if (::lstat(target.c_str(), &facts) == 0) return false;
    return ::rename(source.c_str(), target.c_str()) == 0;
  }
  if (::link(source.c_str(), target.c_str()) != 0) return false;
  return ::unlink(source.c_str()) == 0;
}

bool PosixHost::Replace(const std::string& from, const std::string& to) {
  std::string source = drives_.HostPath(from);
  std::string target = drives_.HostPath(to);
  if (source.empty() || target.empty()) return false;
  return ::rename(source.c_str(), target.c_str()) == 0;
}

bool PosixHost::Remove(const std::string& path) {
  std::string hostPath = drives_.HostPath(path);
  struct stat facts;
  if (hostPath.empty() || ::lstat(hostPath.c_str(), &facts) != 0 || S_ISDIR(facts.st_mode)) {
    return false;
  }
  return ::unlink(hostPath.c_str()) == 0;
}

bool PosixHost::CreateFolder(const std::string& path) {
  std::string hostPath = drives_.HostPath(path);
  return !hostPath.empty() && ::mkdir(hostPath.c_str(), 0777) == 0;
}

std::string PosixHost::ReportedName(const std::string& path) {
  std::optional<posix::WindowsPathParts> parts = posix::SplitWindowsPath(path);
  if (!parts || parts->components.empty()) return {};
  std::string hostPath = drives_.HostPath(path);
  struct stat facts;
  if (hostPath.empty() || ::stat(hostPath.c_str(), &facts) != 0) return {};
  return WindowsTextFromUtf8(hostPath.substr(hostPath.rfind('/') + 1));
}

bool PosixHost::SyncFolder(const std::string& path) {
  std::string hostPath = drives_.HostPath(path);
  if (hostPath.empty()) return false;
  std::string folder = hostPath.substr(0, hostPath.rfind('/'));
  int descriptor =
      ::open(folder.empty() ? "/" : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) return false;
  bool synced = ::fsync(descriptor) == 0;
  ::close(descriptor);
  return synced;
}

bool PosixHost::CopyAccess(const std::string& model, const std::string& path) {
  std::string modelPath = drives_.HostPath(model);
  std::string hostPath = drives_.HostPath(path);
  struct stat facts;
  if (modelPath.empty() || hostPath.empty() || ::stat(modelPath.c_str(), &facts) != 0) return false;
  // Changed through the open file, never through a link that took the name meanwhile.
  int descriptor = ::open(hostPath.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0) return false;
  struct stat own;
  bool changed = ::fstat(descriptor, &own) == 0 && S_ISREG(own.st_mode);
  // The owner first: changing it may clear the set-id bits that the mode then puts back.
  if (changed && ::fchown(descriptor, facts.st_uid, facts.st_gid) != 0 && errno != EPERM) {
    changed = false;
  }
  changed = changed && ::fchmod(descriptor, facts.st_mode & 07777) == 0;
  ::close(descriptor);
  return changed;
}

// ---- Clock, environment, random numbers ----

LocalTime PosixHost::Now() {
  struct timespec moment;
  clock_gettime(CLOCK_REALTIME, &moment);
  return posix::LocalTimeOf(moment);
}

void PosixHost::Sleep(int milliseconds) {
  if (milliseconds <= 0) return;
  struct timespec remaining {
    milliseconds / 1000, static_cast<long>(milliseconds % 1000) * 1'000'000
  };
  while (::nanosleep(&remaining, &remaining) != 0 && errno == EINTR) {
  }
}

int64_t PosixHost::MonotonicNanoseconds() {
  struct timespec moment;
  clock_gettime(CLOCK_MONOTONIC, &moment);
  return static_cast<int64_t>(moment.tv_sec) * 1'000'000'000 + moment.tv_nsec;
}

std::optional<std::string> PosixHost::PrivateTemporaryFolder() {
  std::optional<std::string> driveC = drives_.Folder('C');
  if (!driveC) return std::nullopt;
  std::string users = *driveC + "/users";
  std::string user = users + "/" + UserName(HostEnvironment("USER"));
  ::mkdir(users.c_str(), 0777);
  ::mkdir(user.c_str(), 0777);
  std::string temp = user + "/Temp";
  if (!MakePrivateFolder(temp)) return std::nullopt;
  return temp;
}

std::string PosixHost::Environment(const std::string& name) {
  std::optional<std::string> value = HostEnvironment(name);
  if (!value && IsTemporaryVariable(name)) {
    // A Windows machine always has TEMP and TMP, and they name a folder of the user's own; a
    // shared folder such as /tmp would let other users plant files at the names used there.
    value = PrivateTemporaryFolder();
  }
  if (!value) return {};
  if (IsPathVariable(name) && IsAbsoluteHostPath(*value)) return drives_.WindowsPath(*value);
  return WindowsTextFromUtf8(*value);
}

double PosixHost::Random() {
  // 53 random bits give every double of [0, 1) on an even grid, never 1.
  return static_cast<double>(random_() >> 11) * 0x1.0p-53;
}

void PosixHost::SeedRandom(uint32_t seed) {
  random_.seed(seed);
}

// ---- The program ----

std::string PosixHost::ProgramFolder() {
  std::string executable = ExecutablePath();
  if (executable.empty()) return {};
  std::string folder =
      posix::ProgramHostFolder(executable, [this] { return drives_.HostPath("C:\\"); });
  std::string text = drives_.WindowsPath(folder);
  if (text.size() > 3 && text.back() == '\\') text.pop_back();
  return text;
}

std::string PosixHost::ProgramName() {
  std::string executable = ExecutablePath();
  std::string name = executable.substr(executable.rfind('/') + 1);
  size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot > 0) name.erase(dot);
  return WindowsTextFromUtf8(name);
}

char PosixHost::DecimalSeparator() {
  std::string localeName;
  for (const char* variable : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
    std::optional<std::string> value = HostEnvironment(variable);
    if (value && !value->empty()) {
      localeName = *value;
      break;
    }
  }
  if (localeName.empty()) return '.';
  try {
    std::locale userLocale(localeName.c_str());
    char separator = std::use_facet<std::numpunct<char>>(userLocale).decimal_point();
    return separator > ' ' && separator < 0x7F ? separator : '.';
  } catch (const std::runtime_error&) {
    return '.';
  }
}

}  // namespace platform
