// The operating-system services of the Kelo modules: files, clock, environment, random numbers,
// the program's own folder and starting programs. Everything above this layer works on Windows
// path texts ("C:\FileLoc"); the host implementation gives them meaning (on POSIX through the
// drive map). Nothing here reports failures by exception: a failed step returns false or empty.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/StartWindow.h"

namespace platform {

class DriveMap;

// A moment of the local clock. secondsSinceMidnight carries the fraction of the second.
struct LocalTime {
  int year = 0;
  int month = 0;  // 1..12
  int day = 0;    // 1..31
  int hour = 0;
  int minute = 0;
  int second = 0;
  int64_t nanosecond = 0;  // 0..999'999'999, the part of the current second that has passed
  double SecondsSinceMidnight() const;
};

// The device and the file number of a file: equal for the same file under two names.
struct FileIdentity {
  uint64_t device = 0;
  uint64_t file = 0;
  friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// What one metadata query tells about a path.
struct FileFacts {
  bool exists = false;
  bool isFolder = false;
  int64_t length = 0;
  LocalTime modified;           // last-modified time, as precisely as the file system keeps it
  int64_t modifiedSeconds = 0;  // the same time as whole seconds since 1970 (UTC); its fraction
                                // is modified.nanosecond
  FileIdentity identity;
};

// The last-modified date-time and the length of a file as one text, for caches that must notice
// any change made by another program. Empty when the file does not exist.
std::string FileStamp(const FileFacts& facts);
// The same text written into `stamp`, reusing its room (a cache slot that is overwritten).
void AssignFileStamp(const FileFacts& facts, std::string& stamp);
// True when `stamp` (a FileStamp text, blanks at either end allowed) is the stamp of these facts.
// Compares the numbers the text stands for, so a cache check renders no text.
bool StampMatches(std::string_view stamp, const FileFacts& facts);

// The longest line a file gives to a reader (8 MiB). A longer one counts as a failed read, so a
// device or a file without line ends can never fill the memory.
inline constexpr size_t LineLengthLimit = 8 * 1024 * 1024;

enum class OpenMode {
  Read,       // read lines; fails when the file is missing
  Append,     // write at the end; creates the file when missing
  Truncate,   // write from an empty file; creates it when missing
  CreateNew,  // like Truncate, but fails when the file already exists (an atomic claim); the new
              // file is readable by its owner only
  Bytes,      // read and write single bytes at 1-based positions; fails when missing
};

// True for the modes that write text (Append, Truncate, CreateNew).
inline bool WritesText(OpenMode mode) {
  return mode == OpenMode::Append || mode == OpenMode::Truncate || mode == OpenMode::CreateNew;
}

// Only regular files open. Modes that write never follow a symbolic link at the path; Read follows
// one unless it lies in a folder that others can write to and belongs to another user.
// An open file. It holds the lowest file number from 1 that no other open file of the process
// holds, and gives it back when destroyed (which also closes the file).
class File {
 public:
  virtual ~File();
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  int Number() const { return number_; }
  // Gives the file number back while the file stays open: a file kept open only for its lock is
  // named by no diagnostic line, so it must not shift the numbers of the files that are.
  void ReleaseNumber();

  // Reads the next line; a line ends at CR LF or at a lone CR (a lone LF stays in the line).
  // Returns false at the end of the file or on a failure (ReadFailed tells them apart).
  virtual bool ReadLine(std::string& line) = 0;
  // The 1-based byte position at which the line last returned by ReadLine starts.
  virtual int64_t LastLineStart() const = 0;
  // True when no further line can be read (at the end, or after a failed read).
  virtual bool AtEnd() = 0;
  // True once a read failed: what was read so far is not the whole file, so a caller that
  // writes back what it read must give up instead.
  virtual bool ReadFailed() const = 0;

  // Writes text at the end (Append) or at the current position (Truncate, CreateNew).
  virtual bool Write(std::string_view text) = 0;

  // Byte access (mode Bytes). Positions are 1-based. ReadBytes is true only when all `count`
  // bytes were there (`bytes` holds those that were); WriteBytes extends the file when needed.
  virtual bool ReadBytes(int64_t position, size_t count, std::string& bytes) = 0;
  // Reads the next bytes of a file opened to Read, up to `size` of them, into `buffer`, as one
  // block (not mixed with ReadLine). Returns how many were read: 0 at the end, -1 on a failure
  // (ReadFailed then says so).
  virtual int64_t ReadBlock(char* buffer, size_t size) = 0;
  virtual bool WriteBytes(int64_t position, std::string_view bytes) = 0;

  // Takes an exclusive advisory lock on the whole file, waiting for other holders. Released when
  // the file is closed. Only programs that also lock see it.
  virtual bool Lock() = 0;
  // The same lock without waiting: false at once when another open file holds it.
  virtual bool TryLock() = 0;
  // Cuts the file (or extends it with zero bytes) to `length` bytes.
  virtual bool SetLength(int64_t length) = 0;
  // Pushes what was written to stable storage, so a power loss cannot take it back.
  virtual bool Sync() = 0;
  // Facts of the open file itself (not of whatever now stands at its path).
  virtual FileFacts Facts() = 0;

 protected:
  File();
  // A file that wraps another (a test host's) takes over the number of the one it wraps, so the
  // numbers stay those of the unwrapped files.
  explicit File(File& wrapped);

 private:
  int number_;
};

// The services a host provides. The process uses one host at a time (see CurrentHost); tests
// install a substitute that overrides what they need.
class Host {
 public:
  virtual ~Host() = default;

  // Files and folders, by Windows path.
  virtual FileFacts Stat(const std::string& path) = 0;
  virtual std::unique_ptr<File> Open(const std::string& path, OpenMode mode) = 0;
  virtual bool Rename(const std::string& from, const std::string& to) = 0;   // fails if `to` exists
  virtual bool Replace(const std::string& from, const std::string& to) = 0;  // atomic, over `to`
  virtual bool Remove(const std::string& path) = 0;                          // a file
  virtual bool CreateFolder(const std::string& path) = 0;
  // The name of the last path component as the file system spells it; empty when missing.
  virtual std::string ReportedName(const std::string& path) = 0;
  // Pushes the folder entry of `path` (a creation, rename or removal in its folder) to stable
  // storage.
  virtual bool SyncFolder(const std::string& path) = 0;
  // Gives `path` the access rights (and, where the process may, the owner) of `model`, so a file
  // that replaces another is no more open to others than the one it replaces.
  virtual bool CopyAccess(const std::string& model, const std::string& path) = 0;

  // Clock. Sleep is how every wait of the modules passes time, so a test clock can jump.
  virtual LocalTime Now() = 0;
  virtual void Sleep(int milliseconds) = 0;
  // A clock that only moves forward, whatever happens to the local time (daylight saving, the
  // user setting the clock): every wait measures its length on it.
  virtual int64_t MonotonicNanoseconds() = 0;

  // Environment variables as the logic sees them (host paths shown as Windows texts).
  virtual std::string Environment(const std::string& name) = 0;

  // Uniform random numbers in [0, 1).
  virtual double Random() = 0;
  virtual void SeedRandom(uint32_t seed) = 0;

  // The program's folder as a Windows text without a trailing "\", and its name without extension.
  virtual std::string ProgramFolder() = 0;
  virtual std::string ProgramName() = 0;

  // Starts a program from a Windows command line without waiting for it and without a shell.
  // windowState: a StartWindow (StartWindow.h). Returns false when nothing could be started.
  virtual bool StartProgram(const std::string& commandLine, int windowState) = 0;

  // The decimal separator of the user's locale, for the single form of numbers.
  virtual char DecimalSeparator() = 0;

  // The drive map of a host whose own paths have no drive letters (see DriveMap.h); nullptr on a
  // host with drives of its own.
  virtual DriveMap* Drives() { return nullptr; }
  // The host's own path for a Windows path, and the Windows text for a host path: through the
  // drive map where there is one, else as they are. Empty when no host path stands for it.
  virtual std::string HostPath(const std::string& windowsPath);
  virtual std::string WindowsPath(const std::string& hostPath);
};

// The host in use: the real one of this system unless a test installed another.
Host& CurrentHost();
// Installs a host (nullptr restores the real one). The caller keeps ownership.
void InstallHost(Host* host);
// The real host of this system.
Host& SystemHost();

// Short forms of the calls above on the current host.
inline FileFacts Stat(const std::string& path) {
  return CurrentHost().Stat(path);
}
inline bool Exists(const std::string& path) {
  return Stat(path).exists;
}
inline std::unique_ptr<File> Open(const std::string& path, OpenMode mode) {
  return CurrentHost().Open(path, mode);
}
inline LocalTime Now() {
  return CurrentHost().Now();
}
inline int64_t MonotonicMilliseconds() {
  return CurrentHost().MonotonicNanoseconds() / 1'000'000;
}
inline std::string Environment(const std::string& name) {
  return CurrentHost().Environment(name);
}
// Texts of the host (UTF-8) and of the files and the logic (Windows-1252). A character without a
// Windows-1252 form, and a byte that is no part of valid UTF-8, become "?", as Windows converts.
std::string Utf8FromWindowsText(std::string_view text);
std::string WindowsTextFromUtf8(std::string_view text);

// True unless the file's last line lacks its terminator (CR LF or a lone CR), so that an append
// must first end it; a missing or empty file counts as ended.
bool LastLineEnded(const std::string& path);

}  // namespace platform
