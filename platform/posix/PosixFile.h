// Open files of the POSIX host. Internal to the POSIX host (and its test substitute).
#pragma once

#include <sys/stat.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "platform/posix/WriteObserver.h"

namespace platform::posix {

// False for a file that another user owns in a folder that others may write to (world-writable or
// sticky, as /tmp): anyone could have planted it there, so it is neither read nor written. Each
// such path is told once on the standard error stream.
bool IsTrusted(const std::string& hostPath, const struct stat& facts);
// geteuid(2), asked once per process (again in a forked child).
uid_t EffectiveUser();

// The facts of a host file as the platform layer reports them.
FileFacts FactsFromStat(const struct stat& facts);
// A moment of the host's real-time clock as local time.
LocalTime LocalTimeOf(const struct timespec& moment);

class PosixFile final : public File {
 public:
  // Opens a host file; nothing when it cannot be opened in that mode (or is a folder). An
  // observer, when given, hears of every write before it happens, under the Windows path.
  static std::unique_ptr<File> Open(const std::string& hostPath, OpenMode mode,
                                    WriteObserver* observer = nullptr,
                                    const std::string& windowsPath = {});
  ~PosixFile() override;

  // The room of closed files is kept for the next ones: a store that opens a file for every
  // lookup then allocates nothing for it.
  static void* operator new(size_t size);
  static void operator delete(void* memory, size_t size);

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
  PosixFile(int descriptor, OpenMode mode, WriteObserver* observer, std::string windowsPath);
  // Makes at least one unread byte available; false at the end of the file or on a failure.
  bool HaveData();
  // How many bytes of a write of `bytes` the observer lets through.
  size_t WriteLimit(size_t bytes);
  // True when the observer makes the read at this offset fail.
  bool ReadMustFail(int64_t position);

  int descriptor_;
  OpenMode mode_;
  WriteObserver* observer_;
  std::string windowsPath_;
  std::vector<char> buffer_;
  size_t bufferNext_ = 0;       // next unread byte in buffer_
  size_t bufferEnd_ = 0;        // bytes held in buffer_
  int64_t bufferPosition_ = 0;  // file offset of buffer_[0]
  int64_t lastLineStart_ = 0;   // 1-based
  bool readFailed_ = false;
};

}  // namespace platform::posix
