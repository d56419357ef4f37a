// The host of POSIX systems. Windows paths reach host files through the drive map (see
// platform/DriveMap.h); Windows texts are Windows-1252 and host paths UTF-8; a path text holding
// NUL names no file. "\" and "/" both separate components; "." and ".." are settled in the text and
// never climb above the drive's folder; trailing blanks and dots of a name are dropped, as Windows
// does.
//
// Started programs learn the window state they were asked for from the environment variable
// KELO_WINDOW_STATE, as the number of a platform::StartWindow.
#pragma once

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "platform/posix/DriveMap.h"

struct stat;

namespace platform {

class PosixHost : public Host {
 public:
  PosixHost();
  ~PosixHost() override;

  FileFacts Stat(const std::string& path) override;
  std::unique_ptr<File> Open(const std::string& path, OpenMode mode) override;
  bool Rename(const std::string& from, const std::string& to) override;
  bool Replace(const std::string& from, const std::string& to) override;
  bool Remove(const std::string& path) override;
  bool CreateFolder(const std::string& path) override;
  std::string ReportedName(const std::string& path) override;
  bool SyncFolder(const std::string& path) override;
  bool CopyAccess(const std::string& model, const std::string& path) override;

  LocalTime Now() override;
  void Sleep(int milliseconds) override;
  int64_t MonotonicNanoseconds() override;

  // Values are shown as Windows-1252 texts; Kelo, TEMP and TMP holding host paths as Windows
  // paths. TEMP and TMP, when unset, read as the user's own C:\users\<name>\Temp (as Wine gives
  // each user), created readable by the user only.
  std::string Environment(const std::string& name) override;

  double Random() override;
  void SeedRandom(uint32_t seed) override;

  std::string ProgramFolder() override;
  std::string ProgramName() override;

  bool StartProgram(const std::string& commandLine, int windowState) override;

  char DecimalSeparator() override;

  // The drive map reads its variables from HostEnvironment unless told otherwise.
  DriveMap* Drives() override { return &drives_; }

 protected:
  // A variable of the real process environment; tests substitute their own table.
  virtual std::optional<std::string> HostEnvironment(const std::string& name);
  // Starts the program with these arguments (the first is the host path of the program).
  virtual bool Spawn(const std::vector<std::string>& arguments, int windowState);

 private:
  std::optional<std::string> PrivateTemporaryFolder();

  // lstat(2) of the file a Windows path names, one call when it exists as written; the host
  // path it used (valid until the next call), or nullptr when nothing is there.
  const std::string* LstatByWindowsPath(const std::string& windowsPath, struct stat& facts);

  posix::FolderDriveMap drives_;
  std::string lookedUpPath_;  // the last path found without regard to letter case
  std::mt19937_64 random_;
};

}  // namespace platform
