// Open files of the POSIX host. Internal to the POSIX host (and its test substitute).
#pragma once

#include <sys/stat.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/LineReader.h"
#include "platform/Platform.h"

namespace platform::posix {

// False for a file that another user owns in a folder that others may write to (world-writable or
// sticky, as /tmp): anyone could have planted it there, so it is neither read nor written. Each
// such path is told once on the standard error stream.
bool IsTrusted(const std::string& hostPath, const struct stat& facts);

// The facts of a host file as the platform layer reports them.
FileFacts FactsFromStat(const struct stat& facts);
// A moment of the host's real-time clock as local time.
LocalTime LocalTimeOf(const struct timespec& moment);

class PosixFile final : public File {
 public:
  // Opens a host file; nothing when it cannot be opened in that mode (or is a folder).
  static std::unique_ptr<File> Open(const std::string& hostPath, OpenMode mode);
  ~PosixFile() override;

  // The room of closed files is kept for the next ones: a store that opens a file for every
  // lookup then allocates nothing for it.
  static void* operator new(size_t size);
  static void operator delete(void* memory, size_t size);

  bool ReadLine(std::string& line) override;
  int64_t LastLineStart() const override { return lines_.LastLineStart(); }
  bool AtEnd() override;
  bool ReadFailed() const override { return lines_.ReadFailed(); }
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
  PosixFile(int descriptor, OpenMode mode);
  // The next bytes of the file, for the line reader: their count, 0 at the end, -1 on a failure.
  int64_t ReadNext(char* buffer, size_t size);
  auto Source() {
    return [this](char* buffer, size_t size, int64_t) { return ReadNext(buffer, size); };
  }

  int descriptor_;
  OpenMode mode_;
  LineReader lines_;
};

}  // namespace platform::posix
