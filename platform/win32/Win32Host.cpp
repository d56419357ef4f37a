#include "platform/win32/Win32Host.h"

#include "platform/win32/Win32File.h"
#include "platform/win32/WindowsApi.h"

// Need <windows.h> before them.
#include <aclapi.h>
#include <bcrypt.h>

namespace platform {
namespace {

constexpr int replacePollMilliseconds = 20;

bool IsUsablePath(const std::string& path) {
  return !path.empty() && path.find('\0') == std::string::npos;
}

// A name with wildcards would make FindFirstFileA report some other file's name.
bool HasWildcard(const std::string& path) {
  return path.find_first_of("*?") != std::string::npos;
}

// The refusals that another program's open handle causes, which pass once it closes the file.
bool IsSharingRefusal(DWORD error) {
  return error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION ||
         error == ERROR_LOCK_VIOLATION;
}

uint64_t RandomSeed() {
  uint64_t seed = 0;
  if (!BCRYPT_SUCCESS(::BCryptGenRandom(nullptr, reinterpret_cast<PUCHAR>(&seed), sizeof seed,
                                        BCRYPT_USE_SYSTEM_PREFERRED_RNG))) {
    LARGE_INTEGER counter;
    ::QueryPerformanceCounter(&counter);
    seed = static_cast<uint64_t>(counter.QuadPart) ^ ::GetCurrentProcessId();
  }
  return seed;
}

std::string ExecutablePath() {
  std::string path(MAX_PATH, '\0');
  for (;;) {
    DWORD length = ::GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    if (length < path.size()) {
      path.resize(length);
      return path;
    }
    path.resize(path.size() * 2);
  }
}

}  // namespace

Win32Host::Win32Host() : random_(RandomSeed()) {}

// ---- Files ----

FileFacts Win32Host::Stat(const std::string& path) {
  return win32::FactsOfPath(path);
}

std::unique_ptr<File> Win32Host::Open(const std::string& path, OpenMode mode) {
  return win32::Win32File::Open(path, mode);
}

bool Win32Host::Rename(const std::string& from, const std::string& to) {
  if (!IsUsablePath(from) || !IsUsablePath(to)) return false;
  // Without MOVEFILE_REPLACE_EXISTING the move fails when `to` exists, in one step.
  return ::MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH) != 0;
}

bool Win32Host::Replace(const std::string& from, const std::string& to) {
  if (!IsUsablePath(from) || !IsUsablePath(to)) return false;
  int64_t start = MonotonicNanoseconds();
  for (;;) {
    if (::MoveFileExA(from.c_str(), to.c_str(),
                      MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      return true;
    }
    DWORD error = ::GetLastError();
    if (IsSharingRefusal(error) && ReplaceAside(from, to)) return true;
    bool waited = (MonotonicNanoseconds() - start) / 1'000'000 >= ReplaceRetryMilliseconds;
    if (waited || !IsSharingRefusal(error)) return false;
    Sleep(replacePollMilliseconds);
  }
}

// Windows refuses to replace a file that is open at all, even with delete sharing, but lets such
// a file be renamed. So the old file moves aside (its holders read and write on there, as after a
// replace on POSIX) and the new one takes the name; the old one goes once its last holder closes.
bool Win32Host::ReplaceAside(const std::string& from, const std::string& to) {
  std::string aside = to + "." + std::to_string(::GetCurrentProcessId()) + "." +
                      std::to_string(++asideCount_) + ".old";
  if (!::MoveFileExA(to.c_str(), aside.c_str(), MOVEFILE_WRITE_THROUGH)) return false;
  if (::MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH)) {
    ::DeleteFileA(aside.c_str());
    return true;
  }
  // A program created the name in the moment it was free: the old file goes back, so the caller
  // keeps it and fails as for any refused replace.
  int64_t start = MonotonicNanoseconds();
  while (!::MoveFileExA(aside.c_str(), to.c_str(),
                        MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) &&
         (MonotonicNanoseconds() - start) / 1'000'000 < ReplaceRetryMilliseconds) {
    Sleep(replacePollMilliseconds);
  }
  return false;
}

bool Win32Host::Remove(const std::string& path) {
  if (!IsUsablePath(path)) return false;
  return ::DeleteFileA(path.c_str()) != 0;
}

bool Win32Host::CreateFolder(const std::string& path) {
  if (!IsUsablePath(path)) return false;
  return ::CreateDirectoryA(path.c_str(), nullptr) != 0;
}

std::string Win32Host::ReportedName(const std::string& path) {
  if (!IsUsablePath(path) || HasWildcard(path)) return {};
  WIN32_FIND_DATAA found;
  HANDLE search = ::FindFirstFileA(path.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return {};
  ::FindClose(search);
  return found.cFileName;
}

bool Win32Host::SyncFolder(const std::string& path) {
  // NTFS writes its folder entries through its own journal, and Windows gives no way to flush a
  // folder: the entry is as safe as the system makes it once the folder is there.
  std::string folder = path.substr(0, path.find_last_of("\\/") + 1);
  return !folder.empty() && Stat(folder).isFolder;
}

bool Win32Host::CopyAccess(const std::string& model, const std::string& path) {
  if (!IsUsablePath(model) || !IsUsablePath(path)) return false;
  PACL access = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (::GetNamedSecurityInfoA(model.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                              nullptr, &access, nullptr, &descriptor) != ERROR_SUCCESS) {
    return false;
  }
  // The list itself, not inherited from the folder: exactly what the model allows.
  DWORD copied =
      ::SetNamedSecurityInfoA(const_cast<char*>(path.c_str()), SE_FILE_OBJECT,
                              DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION,
                              nullptr, nullptr, access, nullptr);
  ::LocalFree(descriptor);
  return copied == ERROR_SUCCESS;
}

// ---- Clock, environment, random numbers ----

LocalTime Win32Host::Now() {
  FILETIME now;
  ::GetSystemTimePreciseAsFileTime(&now);
  return win32::LocalTimeOf(now);
}

void Win32Host::Sleep(int milliseconds) {
  if (milliseconds > 0) ::Sleep(static_cast<DWORD>(milliseconds));
}

int64_t Win32Host::MonotonicNanoseconds() {
  static const int64_t frequency = [] {
    LARGE_INTEGER value;
    ::QueryPerformanceFrequency(&value);
    return value.QuadPart;
  }();
  LARGE_INTEGER counter;
  ::QueryPerformanceCounter(&counter);
  // Whole seconds and the rest apart, so the product cannot overflow.
  int64_t seconds = counter.QuadPart / frequency;
  int64_t rest = counter.QuadPart % frequency;
  return seconds * 1'000'000'000 + rest * 1'000'000'000 / frequency;
}

std::string Win32Host::Environment(const std::string& name) {
  if (!IsUsablePath(name)) return {};
  std::string value(256, '\0');
  for (;;) {
    DWORD length =
        ::GetEnvironmentVariableA(name.c_str(), value.data(), static_cast<DWORD>(value.size()));
    if (length == 0) return {};
    if (length < value.size()) {
      value.resize(length);
      return value;
    }
    value.resize(length);  // the room needed, with its terminating NUL
  }
}

double Win32Host::Random() {
  // 53 random bits give every double of [0, 1) on an even grid, never 1.
  return static_cast<double>(random_() >> 11) * 0x1.0p-53;
}

void Win32Host::SeedRandom(uint32_t seed) {
  random_.seed(seed);
}

// ---- The program ----

std::string Win32Host::ProgramFolder() {
  std::string executable = ExecutablePath();
  size_t separator = executable.find_last_of('\\');
  if (separator == std::string::npos) return {};
  std::string folder = executable.substr(0, separator);
  if (folder.size() == 2 && folder[1] == ':') folder += '\\';  // the root keeps its "\"
  return folder;
}

std::string Win32Host::ProgramName() {
  std::string executable = ExecutablePath();
  std::string name = executable.substr(executable.find_last_of('\\') + 1);
  size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot > 0) name.erase(dot);
  return name;
}

char Win32Host::DecimalSeparator() {
  char separator[4] = {};
  if (::GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, separator, sizeof separator) == 0)
    return '.';
  return separator[0] > ' ' && separator[0] < 0x7F ? separator[0] : '.';
}

}  // namespace platform
