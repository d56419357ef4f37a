// The drive map of a host whose own paths have no drive letters (POSIX): which host folder each
// letter of a Windows path stands for.
//   Z: is "/";
//   C: is $KELO_DRIVE_C, else $XDG_DATA_HOME/kelo/drive_c, else ~/.local/share/kelo/drive_c
//      (created on first use);
//   any other letter L is $KELO_DRIVE_L when set to an absolute path, else unmapped (nothing
//   exists there).
// A folder mapped by hand overrides the variables. A path component that does not exist as
// written is looked up among the existing entries without regard to (ASCII) letter case.
// A host with drives of its own (Windows) has no drive map: Host::Drives() is nullptr there.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace platform {

class DriveMap {
 public:
  // Where the map reads KELO_DRIVE_<L> and the variables of the default C: (a test host gives a
  // table of its own).
  using Variables = std::function<std::optional<std::string>(const std::string& name)>;

  virtual ~DriveMap() = default;

  // The host path a Windows path stands for; empty when its drive is unmapped or it has no drive.
  virtual std::string HostPath(const std::string& windowsPath) = 0;
  // The Windows text for a host path: the letter of the mapped drive whose folder holds it (the
  // deepest such folder), else Z:.
  virtual std::string WindowsPath(const std::string& hostPath) = 0;
  // The host folder of a drive letter; nothing when no folder stands for it (a free letter).
  virtual std::optional<std::string> Folder(char letter) = 0;

  // Maps a letter to a host folder by hand, over the variables; nothing undoes the mapping.
  virtual void Map(char letter, std::optional<std::string> hostFolder) = 0;
  // The folder mapped by hand to a letter, if any.
  virtual std::optional<std::string> MappedByHand(char letter) const = 0;
  // Reads the variables from another source from now on (forgetting the folders settled before).
  virtual void ReadVariablesFrom(Variables variables) = 0;
  virtual const Variables& VariableSource() const = 0;
};

}  // namespace platform
