// The host of Windows systems. Paths are the Windows paths themselves: no drive map, and the file
// system settles letter case, "." and "..", and trailing blanks and dots. Every text (paths,
// environment, command lines) is the ANSI code page, as the files of the Kelo system are, and is
// passed through unconverted.
#pragma once

#include <atomic>
#include <random>
#include <string>

#include "platform/Platform.h"

namespace platform {

class Win32Host : public Host {
 public:
  Win32Host();

  FileFacts Stat(const std::string& path) override;
  std::unique_ptr<File> Open(const std::string& path, OpenMode mode) override;
  bool Rename(const std::string& from, const std::string& to) override;
  // A file held open with delete sharing is replaced by moving it aside first, so its holders
  // keep reading the old file as on POSIX. Windows refuses to replace a file that another program
  // holds open without delete sharing; the replace is tried again for a bounded time
  // (ReplaceRetryMilliseconds) and then fails, so the caller keeps the old file.
  bool Replace(const std::string& from, const std::string& to) override;
  bool Remove(const std::string& path) override;
  bool CreateFolder(const std::string& path) override;
  std::string ReportedName(const std::string& path) override;
  bool SyncFolder(const std::string& path) override;
  bool CopyAccess(const std::string& model, const std::string& path) override;

  LocalTime Now() override;
  void Sleep(int milliseconds) override;
  int64_t MonotonicNanoseconds() override;

  // TEMP and TMP are what the environment says: Windows gives every user a folder of their own.
  std::string Environment(const std::string& name) override;

  double Random() override;
  void SeedRandom(uint32_t seed) override;

  std::string ProgramFolder() override;
  std::string ProgramName() override;

  // A command line that names a program starts it with CreateProcessA, the line as given and the
  // window state as STARTUPINFO's wShowWindow. "Start DOCUMENT ..." and a line that names a
  // document rather than a program open it through the shell (ShellExecuteA).
  bool StartProgram(const std::string& commandLine, int windowState) override;

  char DecimalSeparator() override;

  static constexpr int ReplaceRetryMilliseconds = 2000;

 private:
  bool ReplaceAside(const std::string& from, const std::string& to);

  std::mt19937_64 random_;
  std::atomic<uint64_t> asideCount_{0};  // keeps the aside names of one process apart
};

}  // namespace platform
