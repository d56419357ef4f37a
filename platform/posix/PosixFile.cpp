#include "platform/posix/PosixFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>
#include <set>

namespace platform::posix {
namespace {

// A file that is written or created is never reached through a symbolic link, so a link planted
// at a fixed name cannot point a write at another file.
int OpenFlags(OpenMode mode) {
  switch (mode) {
    case OpenMode::Read:
      return O_RDONLY;
    case OpenMode::Append:
      return O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW;
    case OpenMode::Truncate:  // cut only once the file passed the checks of Open
      return O_WRONLY | O_CREAT | O_NOFOLLOW;
    case OpenMode::CreateNew:
      return O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW;
    case OpenMode::Bytes:
      return O_RDWR | O_NOFOLLOW;
  }
  return O_RDONLY;
}

// Claims (swap files, fresh databanks) are the creator's alone until a rename gives them the
// rights of the file they replace; other created files follow the user's umask.
mode_t CreationRights(OpenMode mode) {
  return mode == OpenMode::CreateNew ? 0600 : 0666;
}

bool WriteAll(int descriptor, const char* data, size_t size) {
  while (size > 0) {
    ssize_t written = ::write(descriptor, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}

bool IsSharedFolder(const std::string& hostPath) {
  size_t lastSeparator = hostPath.rfind('/');
  std::string folder = lastSeparator == 0 || lastSeparator == std::string::npos
                           ? std::string("/")
                           : hostPath.substr(0, lastSeparator);
  struct stat facts;
  if (::stat(folder.c_str(), &facts) != 0) return false;
  return (facts.st_mode & (S_IWOTH | S_ISVTX)) != 0;
}

void TellRefusedOnce(const std::string& hostPath) {
  static std::mutex guard;
  static std::set<std::string> told;
  std::lock_guard<std::mutex> lock(guard);
  if (!told.insert(hostPath).second) return;
  std::fprintf(stderr,
               "Kelo: %s is owned by another user in a folder that others can write to; "
               "it is treated as missing\n",
               hostPath.c_str());
}

int OpenDescriptor(const std::string& hostPath, int flags, mode_t rights) {
  int descriptor;
  do {
    descriptor = ::open(hostPath.c_str(), flags, rights);
  } while (descriptor < 0 && errno == EINTR);
  return descriptor;
}

// Room of closed files of this thread, handed to the next file opened.
class RecycledRooms {
 public:
  ~RecycledRooms() {
    for (size_t index = 0; index < count_; ++index) ::operator delete(rooms_[index]);
    // Files closed later in the thread's end (held by static objects) free their own room.
    count_ = kKept;
  }
  void* Take() { return count_ > 0 ? rooms_[--count_] : nullptr; }
  bool Keep(void* room) {
    if (count_ == kKept) return false;
    rooms_[count_++] = room;
    return true;
  }

 private:
  static constexpr size_t kKept = 8;
  void* rooms_[kKept];
  size_t count_ = 0;
};

thread_local RecycledRooms recycledRooms;

}  // namespace

bool IsTrusted(const std::string& hostPath, const struct stat& facts) {
  if (facts.st_uid == ::geteuid() || facts.st_uid == 0 || !IsSharedFolder(hostPath)) return true;
  TellRefusedOnce(hostPath);
  return false;
}

void* PosixFile::operator new(size_t size) {
  if (size == sizeof(PosixFile)) {
    if (void* room = recycledRooms.Take()) return room;
  }
  return ::operator new(size);
}

void PosixFile::operator delete(void* memory, size_t size) {
  if (size == sizeof(PosixFile) && recycledRooms.Keep(memory)) return;
  ::operator delete(memory);
}

LocalTime LocalTimeOf(const struct timespec& moment) {
  // The last second converted is kept: stat calls of one file (every cache check) meet the
  // same second again and again, and the conversion costs as much as the stat itself.
  thread_local time_t lastSeconds = 0;
  thread_local struct tm lastParts {};
  thread_local bool converted = false;
  time_t seconds = moment.tv_sec;
  if (!converted || seconds != lastSeconds) {
    struct tm fresh {};
    if (!localtime_r(&seconds, &fresh)) return {};
    lastParts = fresh;
    lastSeconds = seconds;
    converted = true;
  }
  const struct tm& parts = lastParts;
  LocalTime local;
  local.year = parts.tm_year + 1900;
  local.month = parts.tm_mon + 1;
  local.day = parts.tm_mday;
  local.hour = parts.tm_hour;
  local.minute = parts.tm_min;
  local.second = parts.tm_sec;
  local.nanosecond = moment.tv_nsec;
  return local;
}

FileFacts FactsFromStat(const struct stat& facts) {
  FileFacts result;
  result.exists = true;
  result.isFolder = S_ISDIR(facts.st_mode);
  result.length = static_cast<int64_t>(facts.st_size);
  result.modified = LocalTimeOf(facts.st_mtim);
  result.modifiedSeconds = static_cast<int64_t>(facts.st_mtim.tv_sec);
  result.identity = {static_cast<uint64_t>(facts.st_dev), static_cast<uint64_t>(facts.st_ino)};
  return result;
}

std::unique_ptr<File> PosixFile::Open(const std::string& hostPath, OpenMode mode) {
  if (hostPath.empty()) return nullptr;
  if (hostPath.find('\0') != std::string::npos) return nullptr;
  // Opened without blocking, so a FIFO or a device at the path cannot hold the caller; only a
  // regular file is kept, and then it blocks as files normally do.
  int flags = OpenFlags(mode) | O_CLOEXEC | O_NONBLOCK;
  int descriptor = OpenDescriptor(hostPath, flags | O_NOFOLLOW, CreationRights(mode));
  // A reader follows a link only when the link itself may be trusted.
  struct stat link;
  if (descriptor < 0 && errno == ELOOP && mode == OpenMode::Read &&
      ::lstat(hostPath.c_str(), &link) == 0 && IsTrusted(hostPath, link)) {
    descriptor = OpenDescriptor(hostPath, flags, CreationRights(mode));
  }
  if (descriptor < 0) return nullptr;
  struct stat facts;
  if (::fstat(descriptor, &facts) != 0 || !S_ISREG(facts.st_mode) || !IsTrusted(hostPath, facts) ||
      ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) & ~O_NONBLOCK) != 0 ||
      (mode == OpenMode::Truncate && ::ftruncate(descriptor, 0) != 0)) {
    ::close(descriptor);
    return nullptr;
  }
  return std::unique_ptr<File>(new PosixFile(descriptor, mode));
}

PosixFile::PosixFile(int descriptor, OpenMode mode) : descriptor_(descriptor), mode_(mode) {}

PosixFile::~PosixFile() {
  ::close(descriptor_);
}

int64_t PosixFile::ReadNext(char* buffer, size_t size) {
  ssize_t count;
  do {
    count = ::read(descriptor_, buffer, size);
  } while (count < 0 && errno == EINTR);
  return count;
}

bool PosixFile::ReadLine(std::string& line) {
  if (mode_ != OpenMode::Read) {
    line.clear();
    return false;
  }
  return lines_.ReadLine(line, Source());
}

int64_t PosixFile::ReadBlock(char* buffer, size_t size) {
  if (lines_.ReadFailed() || mode_ != OpenMode::Read) return -1;
  int64_t count = ReadNext(buffer, size);
  if (count < 0) {
    lines_.MarkFailed();
    return -1;
  }
  lines_.Skip(count);
  return count;
}

bool PosixFile::AtEnd() {
  if (mode_ != OpenMode::Read) return true;
  return lines_.AtEnd(Source());
}

bool PosixFile::Write(std::string_view text) {
  if (!WritesText(mode_)) return false;
  return WriteAll(descriptor_, text.data(), text.size());
}

bool PosixFile::ReadBytes(int64_t position, size_t count, std::string& bytes) {
  bytes.clear();
  if (position < 1 || mode_ != OpenMode::Bytes) return false;
  bytes.resize(count);
  size_t done = 0;
  while (done < count) {
    ssize_t got = ::pread(descriptor_, bytes.data() + done, count - done,
                          static_cast<off_t>(position - 1 + static_cast<int64_t>(done)));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) lines_.MarkFailed();
    if (got <= 0) break;
    done += static_cast<size_t>(got);
  }
  bytes.resize(done);
  return done == count;
}

bool PosixFile::WriteBytes(int64_t position, std::string_view bytes) {
  if (position < 1 || mode_ != OpenMode::Bytes) return false;
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t written = ::pwrite(descriptor_, bytes.data() + done, bytes.size() - done,
                               static_cast<off_t>(position - 1 + static_cast<int64_t>(done)));
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    done += static_cast<size_t>(written);
  }
  return true;
}

bool PosixFile::Lock() {
  int result;
  do {
    result = ::flock(descriptor_, LOCK_EX);
  } while (result != 0 && errno == EINTR);
  return result == 0;
}

bool PosixFile::TryLock() {
  int result;
  do {
    result = ::flock(descriptor_, LOCK_EX | LOCK_NB);
  } while (result != 0 && errno == EINTR);
  return result == 0;
}

bool PosixFile::SetLength(int64_t length) {
  if (length < 0 || mode_ == OpenMode::Read) return false;
  int result;
  do {
    result = ::ftruncate(descriptor_, static_cast<off_t>(length));
  } while (result != 0 && errno == EINTR);
  return result == 0;
}

bool PosixFile::Sync() {
  return ::fsync(descriptor_) == 0;
}

FileFacts PosixFile::Facts() {
  struct stat facts;
  if (::fstat(descriptor_, &facts) != 0) return {};
  return FactsFromStat(facts);
}

}  // namespace platform::posix
