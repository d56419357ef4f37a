// Lets a host watch the writes of the files it opened (the test host counts them and injects
// faults). Internal to the platform layer.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform::posix {

class WriteObserver {
 public:
  // Runs before a file writes: operation "Write" or "WriteBytes", the file's Windows path and the
  // number of bytes. May throw to stop the writer at this step.
  virtual void BeforeWrite(std::string_view operation, const std::string& windowsPath,
                           size_t bytes) = 0;
  // Runs before a file is pushed to stable storage; may throw like BeforeWrite.
  virtual void BeforeSync(const std::string& windowsPath) { (void)windowsPath; }
  // How many of `bytes` bytes a write may store before it fails as a full disk would; `bytes` or
  // more lets it succeed.
  virtual size_t WriteLimit(const std::string& windowsPath, size_t bytes) {
    (void)windowsPath;
    return bytes;
  }
  // Asked before a file reads from `position` (0-based); true makes that read fail as an I/O
  // error would.
  virtual bool ReadFails(const std::string& windowsPath, int64_t position) {
    (void)windowsPath;
    (void)position;
    return false;
  }

 protected:
  ~WriteObserver() = default;
};

}  // namespace platform::posix
