// Windows path texts on POSIX folders: splitting a Windows path and finding its components on disk
// without regard to letter case. Internal to the POSIX host.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::posix {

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
