/*
 * Translates between Windows path texts and host paths through a map from drive letters to host
 * folders. A letter's folder comes from a hand mapping set with Map, else from that letter's
 * KELO_DRIVE_ variable when it is absolute, else "/" for Z and a folder under the user's data or
 * home folder for C. Results from variables are cached until ReadVariablesFrom. HostPath splits a
 * path into a drive and cleaned components, then matches each component to an existing entry,
 * ignoring ASCII case. WindowsPath goes the other way and picks the drive whose folder holds the
 * path most deeply.
 */
#include "platform/posix/DriveMap.h"

#include <dirent.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "platform/Forms.h"
#include "platform/Platform.h"

namespace platform::posix {
namespace {

bool IsSeparator(char character) {
  return character == '\\' || character == '/';
}

bool ExistsOnHost(const std::string& path) {
  struct stat facts;
  return ::stat(path.c_str(), &facts) == 0;
}

// Windows ignores blanks and dots at the end of a name.
std::string WithoutTrailingBlanksAndDots(std::string_view name) {
  // Example: "name. ." becomes "name"; a name made only of blanks and dots becomes empty, and
  // AddComponent then drops it.
  size_t end = name.find_last_not_of(" .");
  if (end == std::string_view::npos) return {};
  return std::string(name.substr(0, end + 1));
}

// A ".." with no component before it is dropped, so the text cannot climb above its drive folder.
void AddComponent(std::vector<std::string>& components, std::string_view name) {
  if (name.empty() || name == ".") return;
  if (name == "..") {
    if (!components.empty()) components.pop_back();
    return;
  }
  std::string cleaned = WithoutTrailingBlanksAndDots(name);
  if (!cleaned.empty()) components.push_back(std::move(cleaned));
}

char AsciiUpper(char character) {
  return character >= 'a' && character <= 'z' ? static_cast<char>(character - 0x20) : character;
}

// Only ASCII letters fold here, unlike Forms::UpperCase, so other letters in host names must match
// exactly.
bool SameIgnoringAsciiCase(std::string_view first, std::string_view second) {
  return first.size() == second.size() &&
         std::equal(first.begin(), first.end(), second.begin(),
                    [](char a, char b) { return AsciiUpper(a) == AsciiUpper(b); });
}

// The entry of a folder whose name differs from `name` only in letter case; the first in byte
// order when there are several, so the choice does not depend on the directory's order.
std::optional<std::string> EntryIgnoringCase(const std::string& folder, const std::string& name) {
  // An empty folder text stands for the root. The whole folder is scanned, so the smallest
  // matching name wins.
  DIR* directory = ::opendir(folder.empty() ? "/" : folder.c_str());
  if (!directory) return std::nullopt;
  std::optional<std::string> found;
  while (dirent* entry = ::readdir(directory)) {
    std::string_view entryName = entry->d_name;
    if (entryName == "." || entryName == "..") continue;
    if (SameIgnoringAsciiCase(entryName, name) && (!found || entryName < *found)) {
      found = std::string(entryName);
    }
  }
  ::closedir(directory);
  return found;
}

std::string Join(const std::string& folder, const std::string& name) {
  if (!folder.empty() && folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

bool IsAbsoluteHostPath(const std::string& path) {
  return !path.empty() && path.front() == '/';
}

// Creates a folder and its missing parents.
void CreateFolders(const std::string& folder) {
  std::string partial;
  // Starts at 1 to skip the leading "/" and calls mkdir on each prefix in turn, ignoring failures
  // such as a prefix that already exists; the umask further limits the 0777 mode.
  for (size_t position = 1; position <= folder.size(); ++position) {
    if (position == folder.size() || folder[position] == '/') {
      partial = folder.substr(0, position);
      ::mkdir(partial.c_str(), 0777);
    }
  }
}

std::string HomeFolder(const std::optional<std::string>& home) {
  // A HOME that is not absolute is ignored and the password database is asked instead; the result
  // is empty when neither gives an absolute folder.
  if (home && IsAbsoluteHostPath(*home)) return *home;
  struct passwd entry;
  struct passwd* found = nullptr;
  char buffer[4096];
  if (getpwuid_r(getuid(), &entry, buffer, sizeof buffer, &found) == 0 && found && found->pw_dir &&
      IsAbsoluteHostPath(found->pw_dir)) {
    return found->pw_dir;
  }
  return {};
}

// The real path of a host path when it can be found; the normal text of it otherwise.
std::string CanonicalHostPath(const std::string& path) {
  char resolved[PATH_MAX];
  // realpath needs the path to exist, so a missing path falls back to its purely textual normal
  // form.
  if (::realpath(path.c_str(), resolved)) return resolved;
  return NormalHostPath(path);
}

}  // namespace

// ---- The drive map ----

FolderDriveMap::FolderDriveMap(Variables variables) : variables_(std::move(variables)) {}

// The letter is upper-cased so "c" and "C" name one drive, and a null folder removes the hand
// mapping. Cached written paths are dropped because they may lie under the old folder.
void FolderDriveMap::Map(char letter, std::optional<std::string> hostFolder) {
  letter = Forms::UpperCase(letter);
  if (hostFolder) {
    mappedDrives_[letter] = NormalHostPath(*hostFolder);
  } else {
    mappedDrives_.erase(letter);
  }
  ForgetWrittenPaths();
}

std::optional<std::string> FolderDriveMap::MappedByHand(char letter) const {
  auto mapped = mappedDrives_.find(Forms::UpperCase(letter));
  if (mapped == mappedDrives_.end()) return std::nullopt;
  return mapped->second;
}

void FolderDriveMap::ReadVariablesFrom(Variables variables) {
  variables_ = std::move(variables);
  environmentDrives_.clear();
  ForgetWrittenPaths();
}

void FolderDriveMap::ForgetWrittenPaths() {
  writtenPaths_ = {};
  nextWrittenPath_ = 0;
}

// The last results are kept in slots that are reused in turn, and an unresolvable path is cached
// as an empty host path. The returned reference is the slot's text, so it changes when that slot
// is reused. Unlike HostPath, this joins components as written, with no case search and no UTF-8
// conversion.
const std::string& FolderDriveMap::WrittenHostPath(const std::string& windowsPath) {
  for (const WrittenPath& written : writtenPaths_) {
    if (written.known && written.windowsPath == windowsPath) return written.hostPath;
  }
  std::string hostPath;
  if (std::optional<WindowsPathParts> parts = SplitWindowsPath(windowsPath)) {
    if (std::optional<std::string> folder = Folder(parts->drive)) {
      hostPath = JoinUnder(*folder, parts->components);
    }
  }
  WrittenPath& slot = writtenPaths_[nextWrittenPath_];
  nextWrittenPath_ = (nextWrittenPath_ + 1) % writtenPaths_.size();
  slot = WrittenPath{windowsPath, std::move(hostPath), true};
  return slot.hostPath;
}

std::optional<std::string> FolderDriveMap::DefaultDriveC() {
  std::optional<std::string> dataHome = variables_("XDG_DATA_HOME");
  // XDG_DATA_HOME counts only when it is absolute; otherwise the folder is built under the home
  // folder, and with no home there is no drive C.
  if (dataHome && IsAbsoluteHostPath(*dataHome)) return *dataHome + "/kelo/drive_c";
  std::string home = HomeFolder(variables_("HOME"));
  if (home.empty()) return std::nullopt;
  return home + "/.local/share/kelo/drive_c";
}

std::optional<std::string> FolderDriveMap::Folder(char letter) {
  letter = Forms::UpperCase(letter);
  if (auto mapped = mappedDrives_.find(letter); mapped != mappedDrives_.end()) {
    return mapped->second;
  }
  // Absent results are cached as well as found ones, so each letter's variable is read only once
  // until ReadVariablesFrom clears the cache.
  if (auto settled = environmentDrives_.find(letter); settled != environmentDrives_.end()) {
    return settled->second;
  }
  std::optional<std::string> folder = variables_(std::string("KELO_DRIVE_") + letter);
  if (folder && !IsAbsoluteHostPath(*folder)) folder.reset();
  if (!folder && letter == 'Z') folder = "/";
  if (!folder && letter == 'C') folder = DefaultDriveC();
  if (folder) {
    *folder = NormalHostPath(*folder);
    // Only drive C's folder is created, together with its parents, when the letter is first
    // resolved from the variables.
    if (letter == 'C') CreateFolders(*folder);
  }
  environmentDrives_[letter] = folder;
  return folder;
}

std::string FolderDriveMap::HostPath(const std::string& windowsPath) {
  // A NUL would end the path early in the host's calls and name another file.
  if (windowsPath.find('\0') != std::string::npos) return {};
  // The Windows-1252 text is turned into UTF-8 first, because host names are compared as UTF-8
  // bytes.
  std::optional<WindowsPathParts> parts = SplitWindowsPath(Utf8FromWindowsText(windowsPath));
  if (!parts) return {};
  std::optional<std::string> folder = Folder(parts->drive);
  if (!folder) return {};
  return FindUnder(*folder, parts->components);
}

std::string FolderDriveMap::WindowsPath(const std::string& hostPath) {
  std::string absolute = hostPath;
  // A relative host path is made absolute against the current folder; when that cannot be read,
  // the result is empty.
  if (!IsAbsoluteHostPath(absolute)) {
    char current[PATH_MAX];
    if (!::getcwd(current, sizeof current)) return {};
    absolute = std::string(current) + "/" + hostPath;
  }
  std::string normal = NormalHostPath(absolute);
  std::string canonical = CanonicalHostPath(normal);
  // The fallback is the root under Z at depth 0, so any drive folder that holds the path beats it.
  char bestLetter = 'Z';
  std::vector<std::string> bestComponents = *ComponentsBelow(normal, "/");
  size_t bestDepth = 0;
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    std::optional<std::string> folder = Folder(letter);
    if (!folder) continue;
    for (const std::string& candidate : {normal, canonical}) {
      for (const std::string& driveFolder : {*folder, CanonicalHostPath(*folder)}) {
        auto below = ComponentsBelow(candidate, driveFolder);
        // Depth is the drive folder's component count plus one: "/" counts 1 and "/a/b" counts 3.
        // The deepest holding folder wins, and on a tie the earlier letter stays because the test
        // is strict. Both the textual and the real forms are tried, so a symbolic link on either
        // side still matches.
        size_t depth = ComponentsBelow(driveFolder, "/")->size() + 1;
        if (below && depth > bestDepth) {
          bestLetter = letter;
          bestComponents = std::move(*below);
          bestDepth = depth;
        }
      }
    }
  }
  std::string text = std::string(1, bestLetter) + ":";
  for (const auto& component : bestComponents) text += "\\" + component;
  // A path that is the drive folder itself ends in a separator, as in "C:\".
  return WindowsTextFromUtf8(bestComponents.empty() ? text + "\\" : text);
}

// ---- Windows path texts ----

std::optional<WindowsPathParts> SplitWindowsPath(std::string_view path) {
  // Example: "c:\A\..\b. \" gives drive C and the single component "b". Either "\" or "/"
  // separates, and text right after the colon is read as starting at the drive's root.
  if (path.size() < 2 || path[1] != ':') return std::nullopt;
  char letter = AsciiUpper(path[0]);
  if (letter < 'A' || letter > 'Z') return std::nullopt;
  WindowsPathParts parts;
  parts.drive = letter;
  size_t position = 2;
  while (position < path.size()) {
    size_t end = position;
    while (end < path.size() && !IsSeparator(path[end])) ++end;
    AddComponent(parts.components, path.substr(position, end - position));
    position = end + 1;
  }
  return parts;
}

std::string JoinUnder(const std::string& folder, const std::vector<std::string>& components) {
  std::string joined = folder;
  for (const auto& component : components) joined = Join(joined, component);
  return joined;
}

std::string FindUnder(const std::string& folder, const std::vector<std::string>& components) {
  std::string asWritten = JoinUnder(folder, components);
  // The path as written is used when it exists or names the drive folder itself; only otherwise
  // does the component-by-component search run.
  if (components.empty() || ExistsOnHost(asWritten)) return asWritten;

  std::string found = folder;
  for (size_t index = 0; index < components.size(); ++index) {
    std::string candidate = Join(found, components[index]);
    if (ExistsOnHost(candidate)) {
      found = std::move(candidate);
      continue;
    }
    // A component with no exact entry takes the first case-insensitive match. When there is none,
    // it and all later components are appended as written, so a file still to be created gets a
    // path inside the deepest folder found.
    std::optional<std::string> entry = EntryIgnoringCase(found, components[index]);
    if (!entry) {
      for (size_t rest = index; rest < components.size(); ++rest) {
        found = Join(found, components[rest]);
      }
      return found;
    }
    found = Join(found, *entry);
  }
  return found;
}

// Resolves "." and ".." by text alone, without following links, and always gives an absolute path:
// "a//b/../c" becomes "/a/c", and an empty text becomes "/".
std::string NormalHostPath(std::string_view path) {
  std::vector<std::string> components;
  size_t position = 0;
  while (position < path.size()) {
    size_t end = path.find('/', position);
    if (end == std::string_view::npos) end = path.size();
    std::string_view name = path.substr(position, end - position);
    if (name == "..") {
      if (!components.empty()) components.pop_back();
    } else if (!name.empty() && name != ".") {
      components.emplace_back(name);
    }
    position = end + 1;
  }
  std::string normal;
  for (const auto& component : components) normal += "/" + component;
  return normal.empty() ? "/" : normal;
}

std::optional<std::vector<std::string>> ComponentsBelow(const std::string& path,
                                                        const std::string& folder) {
  // The prefix ends in "/" so that "/ab" is not taken as lying below "/a". A path equal to the
  // folder gives no components, and a path outside it gives nullopt.
  std::string prefix = folder == "/" ? "/" : folder + "/";
  if (path != folder && path.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
  std::vector<std::string> components;
  if (path == folder) return components;
  std::string_view rest = std::string_view(path).substr(prefix.size());
  size_t position = 0;
  while (position <= rest.size()) {
    size_t end = rest.find('/', position);
    if (end == std::string_view::npos) end = rest.size();
    if (end > position) components.emplace_back(rest.substr(position, end - position));
    position = end + 1;
  }
  return components;
}

}  // namespace platform::posix
