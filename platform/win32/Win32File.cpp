#include "platform/win32/Win32File.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace platform::win32 {
namespace {

constexpr size_t readBufferSize = 64 * 1024;
constexpr DWORD shareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// The largest piece one ReadFile or WriteFile call takes.
constexpr size_t largestTransfer = 1u << 30;

// The claim lock is one byte far beyond any real content. Windows locks are mandatory for the
// range they cover, so a lock over the data would make the peers' reads and writes fail; a
// lock out there only excludes the other lockers, as an advisory lock does.
constexpr uint64_t lockOffset = uint64_t{1} << 62;

// FILETIME counts 100 ns units since 1601-01-01 (UTC).
constexpr int64_t ticksPerSecond = 10'000'000;
constexpr int64_t secondsFrom1601To1970 = 11'644'473'600;

int64_t Ticks(const FILETIME& moment) {
  return static_cast<int64_t>((static_cast<uint64_t>(moment.dwHighDateTime) << 32) |
                              moment.dwLowDateTime);
}

struct Access {
  DWORD rights;
  DWORD disposition;
};

// Append writes through FILE_APPEND_DATA alone, so that each write lands at the end even when
// other programs append at the same moment; reading rights let it take the lock.
Access AccessOf(OpenMode mode) {
  switch (mode) {
    case OpenMode::Read:
      return {GENERIC_READ, OPEN_EXISTING};
    case OpenMode::Append:
      return {FILE_APPEND_DATA | FILE_READ_DATA | FILE_READ_ATTRIBUTES | SYNCHRONIZE, OPEN_ALWAYS};
    case OpenMode::Truncate:  // cut only once the file passed the checks of Open
      return {GENERIC_READ | GENERIC_WRITE, OPEN_ALWAYS};
    case OpenMode::CreateNew:
      return {GENERIC_READ | GENERIC_WRITE, CREATE_NEW};
    case OpenMode::Bytes:
      return {GENERIC_READ | GENERIC_WRITE, OPEN_EXISTING};
  }
  return {GENERIC_READ, OPEN_EXISTING};
}

bool IsWriting(OpenMode mode) {
  return mode == OpenMode::Append || mode == OpenMode::Truncate || mode == OpenMode::CreateNew;
}

// A path text holding NUL would name another file than the one asked for.
bool IsUsablePath(const std::string& path) {
  return !path.empty() && path.find('\0') == std::string::npos;
}

// Only regular files on a disk count: a folder, a device name (CON, NUL, COM1) or a pipe is no
// file of the Kelo system.
bool IsRegularFile(HANDLE handle, BY_HANDLE_FILE_INFORMATION& information) {
  return ::GetFileType(handle) == FILE_TYPE_DISK &&
         ::GetFileInformationByHandle(handle, &information) &&
         (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

OVERLAPPED At(int64_t offset) {
  OVERLAPPED overlapped{};
  overlapped.Offset = static_cast<DWORD>(static_cast<uint64_t>(offset) & 0xFFFFFFFF);
  overlapped.OffsetHigh = static_cast<DWORD>(static_cast<uint64_t>(offset) >> 32);
  return overlapped;
}

// Writes every byte, at `offset` or (without one) at the handle's own position.
bool WriteAll(HANDLE handle, const char* data, size_t size, const int64_t* offset) {
  int64_t next = offset ? *offset : 0;
  while (size > 0) {
    DWORD piece = static_cast<DWORD>(std::min(size, largestTransfer));
    DWORD written = 0;
    OVERLAPPED overlapped = At(next);
    if (!::WriteFile(handle, data, piece, &written, offset ? &overlapped : nullptr) ||
        written == 0) {
      return false;
    }
    data += written;
    size -= written;
    next += written;
  }
  return true;
}

}  // namespace

LocalTime LocalTimeOf(const FILETIME& moment) {
  SYSTEMTIME universal;
  SYSTEMTIME local;
  if (!::FileTimeToSystemTime(&moment, &universal) ||
      !::SystemTimeToTzSpecificLocalTime(nullptr, &universal, &local)) {
    return {};
  }
  LocalTime time;
  time.year = local.wYear;
  time.month = local.wMonth;
  time.day = local.wDay;
  time.hour = local.wHour;
  time.minute = local.wMinute;
  time.second = local.wSecond;
  time.nanosecond = Ticks(moment) % ticksPerSecond * 100;
  return time;
}

FileFacts FactsFromInformation(const BY_HANDLE_FILE_INFORMATION& information) {
  FileFacts facts;
  facts.exists = true;
  facts.isFolder = (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  facts.length = static_cast<int64_t>((static_cast<uint64_t>(information.nFileSizeHigh) << 32) |
                                      information.nFileSizeLow);
  facts.modified = LocalTimeOf(information.ftLastWriteTime);
  facts.modifiedSeconds =
      Ticks(information.ftLastWriteTime) / ticksPerSecond - secondsFrom1601To1970;
  facts.identity.device = information.dwVolumeSerialNumber;
  facts.identity.file =
      (static_cast<uint64_t>(information.nFileIndexHigh) << 32) | information.nFileIndexLow;
  return facts;
}

FileFacts FactsOfPath(const std::string& path) {
  if (!IsUsablePath(path)) return {};
  // No data access: taking attributes never meets a sharing conflict. Folders open only with
  // backup semantics.
  HANDLE handle = ::CreateFileA(path.c_str(), FILE_READ_ATTRIBUTES, shareAll, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return {};
  BY_HANDLE_FILE_INFORMATION information;
  bool known =
      ::GetFileType(handle) == FILE_TYPE_DISK && ::GetFileInformationByHandle(handle, &information);
  ::CloseHandle(handle);
  return known ? FactsFromInformation(information) : FileFacts{};
}

std::unique_ptr<File> Win32File::Open(const std::string& path, OpenMode mode) {
  if (!IsUsablePath(path)) return nullptr;
  Access access = AccessOf(mode);
  HANDLE handle = ::CreateFileA(path.c_str(), access.rights, shareAll, nullptr, access.disposition,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return nullptr;
  BY_HANDLE_FILE_INFORMATION information;
  if (!IsRegularFile(handle, information) ||
      (mode == OpenMode::Truncate && !::SetEndOfFile(handle))) {
    ::CloseHandle(handle);
    return nullptr;
  }
  return std::unique_ptr<File>(new Win32File(handle, mode));
}

Win32File::Win32File(HANDLE handle, OpenMode mode) : handle_(handle), mode_(mode) {}

Win32File::~Win32File() {
  ::CloseHandle(handle_);
}

bool Win32File::HaveData() {
  if (bufferNext_ < bufferEnd_) return true;
  if (readFailed_ || mode_ != OpenMode::Read) return false;
  if (buffer_.empty()) buffer_.resize(readBufferSize);
  bufferPosition_ += static_cast<int64_t>(bufferEnd_);
  bufferNext_ = bufferEnd_ = 0;
  DWORD count = 0;
  if (!::ReadFile(handle_, buffer_.data(), static_cast<DWORD>(buffer_.size()), &count, nullptr)) {
    readFailed_ = true;
    return false;
  }
  bufferEnd_ = count;
  return count > 0;
}

bool Win32File::ReadLine(std::string& line) {
  line.clear();
  if (!HaveData()) return false;
  lastLineStart_ = bufferPosition_ + static_cast<int64_t>(bufferNext_) + 1;
  // A line beyond the bound is no line of a text file (a runaway file without line ends): reading
  // fails rather than holding it all in memory.
  auto beyondBound = [&] {
    if (line.size() <= LineLengthLimit) return false;
    readFailed_ = true;
    line.clear();
    return true;
  };
  for (;;) {
    const char* start = buffer_.data() + bufferNext_;
    size_t available = bufferEnd_ - bufferNext_;
    const void* carriageReturn = std::memchr(start, '\r', available);
    if (carriageReturn) {
      size_t length = static_cast<size_t>(static_cast<const char*>(carriageReturn) - start);
      line.append(start, length);
      bufferNext_ += length + 1;
      if (beyondBound()) return false;
      // A line feed right after the carriage return belongs to the terminator.
      if (HaveData() && buffer_[bufferNext_] == '\n') ++bufferNext_;
      return !readFailed_;
    }
    line.append(start, available);
    bufferNext_ = bufferEnd_;
    if (beyondBound() || !HaveData()) return !readFailed_;
  }
}

int64_t Win32File::ReadBlock(char* buffer, size_t size) {
  if (readFailed_ || mode_ != OpenMode::Read) return -1;
  DWORD count = 0;
  if (!::ReadFile(handle_, buffer, static_cast<DWORD>(std::min(size, largestTransfer)), &count,
                  nullptr)) {
    readFailed_ = true;
    return -1;
  }
  bufferPosition_ += count;
  return count;
}

bool Win32File::AtEnd() {
  return !HaveData();
}

bool Win32File::Write(std::string_view text) {
  if (!IsWriting(mode_)) return false;
  return WriteAll(handle_, text.data(), text.size(), nullptr);
}

bool Win32File::ReadBytes(int64_t position, size_t count, std::string& bytes) {
  bytes.clear();
  if (position < 1 || mode_ != OpenMode::Bytes) return false;
  bytes.resize(count);
  size_t done = 0;
  while (done < count) {
    DWORD piece = static_cast<DWORD>(std::min(count - done, largestTransfer));
    DWORD got = 0;
    OVERLAPPED overlapped = At(position - 1 + static_cast<int64_t>(done));
    if (!::ReadFile(handle_, bytes.data() + done, piece, &got, &overlapped)) {
      // Reading from the end on gives ERROR_HANDLE_EOF: the end, not a failure.
      if (::GetLastError() != ERROR_HANDLE_EOF) readFailed_ = true;
      break;
    }
    if (got == 0) break;
    done += got;
  }
  bytes.resize(done);
  return done == count;
}

bool Win32File::WriteBytes(int64_t position, std::string_view bytes) {
  if (position < 1 || mode_ != OpenMode::Bytes) return false;
  int64_t offset = position - 1;
  return WriteAll(handle_, bytes.data(), bytes.size(), &offset);
}

bool Win32File::TakeLock(DWORD flags) {
  // Windows refuses a second lock of the same range even to its holder; an advisory lock is
  // simply held again.
  if (locked_) return true;
  OVERLAPPED overlapped = At(static_cast<int64_t>(lockOffset));
  locked_ = ::LockFileEx(handle_, flags, 0, 1, 0, &overlapped) != 0;
  return locked_;
}

bool Win32File::Lock() {
  return TakeLock(LOCKFILE_EXCLUSIVE_LOCK);
}

bool Win32File::TryLock() {
  return TakeLock(LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY);
}

bool Win32File::SetLength(int64_t length) {
  if (length < 0 || mode_ == OpenMode::Read) return false;
  // An appending handle may not move the end itself: a second handle of the same file does.
  HANDLE writer = handle_;
  if (mode_ == OpenMode::Append) {
    writer = ::ReOpenFile(handle_, GENERIC_WRITE, shareAll, 0);
    if (writer == INVALID_HANDLE_VALUE) return false;
  }
  LARGE_INTEGER end;
  end.QuadPart = length;
  bool cut = ::SetFilePointerEx(writer, end, nullptr, FILE_BEGIN) && ::SetEndOfFile(writer);
  if (writer != handle_) ::CloseHandle(writer);
  return cut;
}

bool Win32File::Sync() {
  return ::FlushFileBuffers(handle_) != 0;
}

FileFacts Win32File::Facts() {
  BY_HANDLE_FILE_INFORMATION information;
  if (!::GetFileInformationByHandle(handle_, &information)) return {};
  return FactsFromInformation(information);
}

}  // namespace platform::win32
