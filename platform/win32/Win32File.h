// Open files of the Win32 host. Internal to the Win32 host.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "platform/win32/WindowsApi.h"

namespace platform::win32 {

// A moment of the system clock (UTC, 100 ns units since 1601) as local time, with its fraction.
LocalTime LocalTimeOf(const FILETIME& moment);
// The facts of a file as the platform layer reports them.
FileFacts FactsFromInformation(const BY_HANDLE_FILE_INFORMATION& information);
// The facts of the file at a path, read through a handle that takes no access (so it never
// conflicts with the sharing of other programs' handles); missing when it is no disk file.
FileFacts FactsOfPath(const std::string& path);

class Win32File final : public File {
 public:
  // Opens a file; nothing when it cannot be opened in that mode or is no regular disk file.
  // Every handle shares reading, writing and deleting, so peers open, replace and remove the
  // file as they do with each other's.
  static std::unique_ptr<File> Open(const std::string& path, OpenMode mode);
  ~Win32File() override;

  bool ReadLine(std::string& line) override;
  int64_t LastLineStart() const override { return lastLineStart_; }
  bool AtEnd() override;
  bool ReadFailed() const override { return readFailed_; }
  bool Write(std::string_view text) override;
  bool ReadBytes(int64_t position, size_t count, std::string& bytes) override;
  int64_t ReadBlock(char* buffer, size_t size) override;
  bool WriteBytes(int64_t position, std::string_view bytes) override;
  bool Lock() override;
  bool TryLock() override;
  bool SetLength(int64_t length) override;
  bool Sync() override;
  FileFacts Facts() override;

 private:
  Win32File(HANDLE handle, OpenMode mode);
  // Makes at least one unread byte available; false at the end of the file or on a failure.
  bool HaveData();
  bool TakeLock(DWORD flags);

  HANDLE handle_;
  OpenMode mode_;
  std::vector<char> buffer_;
  size_t bufferNext_ = 0;       // next unread byte in buffer_
  size_t bufferEnd_ = 0;        // bytes held in buffer_
  int64_t bufferPosition_ = 0;  // file offset of buffer_[0]
  int64_t lastLineStart_ = 0;   // 1-based
  bool readFailed_ = false;
  bool locked_ = false;
};

}  // namespace platform::win32
