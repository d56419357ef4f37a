// The host of POSIX systems. Windows paths reach host files through the drive map:
//   Z: is "/";
//   C: is $KELO_DRIVE_C, else $XDG_DATA_HOME/kelo/drive_c, else ~/.local/share/kelo/drive_c
//      (created on first use);
//   any other letter L is $KELO_DRIVE_L when set, else unmapped (nothing exists there).
// Windows texts are Windows-1252 and host paths UTF-8; a path text holding NUL names no file.
// "\" and "/" both separate components; "." and ".." are settled in the text and never climb above
// the drive's folder; trailing blanks and dots of a name are dropped, as Windows does. A component
// that does not exist as written is looked up among the existing entries without regard to
// (ASCII) letter case.
//
// Started programs learn the window state they were asked for from the environment variable
// KELO_WINDOW_STATE, as the number of a platform::StartWindow.
#pragma once

#include <array>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "platform/posix/WriteObserver.h"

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

  // ---- The drive map ----

  // The host path that a Windows path stands for, with case-insensitive lookup of components
  // that do not exist as written; empty when its drive is unmapped or the path has no drive.
  std::string HostPath(const std::string& windowsPath);
  // The Windows text for a host path: the letter of the mapped drive whose folder holds it (the
  // deepest such folder), else Z:.
  std::string WindowsPath(const std::string& hostPath);
  // Maps a drive letter to a host folder, overriding the environment.
  void MapDrive(char letter, const std::string& hostFolder);

 protected:
  // A variable of the real process environment; tests substitute their own table.
  virtual std::optional<std::string> HostEnvironment(const std::string& name);
  // Forgets the drive folders settled from the environment (after the environment changed).
  void ForgetDriveFolders();
  // Starts the program with these arguments (the first is the host path of the program).
  virtual bool Spawn(const std::vector<std::string>& arguments, int windowState);
  // Opens the file a Windows path names, trying the remembered path as written first where the
  // mode cannot create a file; the observer, when given, hears of the file's writes and reads.
  std::unique_ptr<File> OpenByWindowsPath(const std::string& path, OpenMode mode,
                                          posix::WriteObserver* observer,
                                          const std::string& observedPath);

 private:
  std::optional<std::string> DriveFolder(char letter);
  std::optional<std::string> DefaultDriveC();
  std::optional<std::string> PrivateTemporaryFolder();

  // The host path a Windows path names as written, with no look at the disk. Remembered for the
  // last few paths, since callers ask for the same databank again and again; valid as long as
  // the drive folders stay as they are.
  const std::string& WrittenHostPath(const std::string& windowsPath);
  void ForgetWrittenPaths();
  // lstat(2) of the file a Windows path names, one call when it exists as written; the host
  // path it used (valid until the next call), or nullptr when nothing is there.
  const std::string* LstatByWindowsPath(const std::string& windowsPath, struct stat& facts);

  struct WrittenPath {
    std::string windowsPath;
    std::string hostPath;
    bool known = false;
  };
  std::array<WrittenPath, 4> writtenPaths_;
  std::string lookedUpPath_;  // the last path found without regard to letter case
  size_t nextWrittenPath_ = 0;
  std::map<char, std::string> mappedDrives_;                      // set by MapDrive
  std::map<char, std::optional<std::string>> environmentDrives_;  // settled on first use
  std::mt19937_64 random_;
};

}  // namespace platform
