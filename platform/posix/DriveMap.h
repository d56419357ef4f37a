// Windows path texts on POSIX folders: the drive map of the POSIX host (see platform/DriveMap.h),
// splitting a Windows path and finding its components on disk without regard to letter case.
// Internal to the POSIX host.
#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/DriveMap.h"

namespace platform::posix {

class FolderDriveMap final : public DriveMap {
 public:
  explicit FolderDriveMap(Variables variables);

  std::string HostPath(const std::string& windowsPath) override;
  std::string WindowsPath(const std::string& hostPath) override;
  std::optional<std::string> Folder(char letter) override;
  void Map(char letter, std::optional<std::string> hostFolder) override;
  std::optional<std::string> MappedByHand(char letter) const override;
  void ReadVariablesFrom(Variables variables) override;
  const Variables& VariableSource() const override { return variables_; }

  // The host path a Windows path names as written, with no look at the disk. Remembered for the
  // last few paths, since callers ask for the same databank again and again; valid as long as
  // the drive folders stay as they are.
  const std::string& WrittenHostPath(const std::string& windowsPath);

 private:
  std::optional<std::string> DefaultDriveC();
  void ForgetWrittenPaths();

  struct WrittenPath {
    std::string windowsPath;
    std::string hostPath;
    bool known = false;
  };
  Variables variables_;
  std::array<WrittenPath, 4> writtenPaths_;
  size_t nextWrittenPath_ = 0;
  std::map<char, std::string> mappedDrives_;                      // set by Map
  std::map<char, std::optional<std::string>> environmentDrives_;  // settled on first use
};

struct WindowsPathParts {
  char drive = 0;                       // upper-case letter
  std::vector<std::string> components;  // "." and ".." settled, never above the drive's root
};

// Splits "c:\a\.\b\..\c " into drive C and {"a", "c"}. "\" and "/" both separate, repeated
// separators count once, trailing blanks and dots of a name are dropped (as Windows does).
// Nothing when the text has no drive letter (relative or network paths).
std::optional<WindowsPathParts> SplitWindowsPath(std::string_view path);

// The host path of components under a folder. When the whole path does not exist as written, the
// components are looked up one by one, and one that is missing as written takes the spelling of
// an entry that differs from it only in ASCII letter case; from the first component without any
// match on, the components stay as written.
std::string FindUnder(const std::string& folder, const std::vector<std::string>& components);

// The host path of components under a folder exactly as written, looking at nothing on disk.
std::string JoinUnder(const std::string& folder, const std::vector<std::string>& components);

// Settles "." and ".." and repeated "/" of an absolute host path.
std::string NormalHostPath(std::string_view path);

// The components of `path` below `folder` (both normal host paths), or nothing when the path
// does not lie in the folder.
std::optional<std::vector<std::string>> ComponentsBelow(const std::string& path,
                                                        const std::string& folder);

}  // namespace platform::posix
