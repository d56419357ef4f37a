#include "platform/posix/DriveMap.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>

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
  size_t end = name.find_last_not_of(" .");
  if (end == std::string_view::npos) return {};
  return std::string(name.substr(0, end + 1));
}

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

bool SameIgnoringAsciiCase(std::string_view first, std::string_view second) {
  return first.size() == second.size() &&
         std::equal(first.begin(), first.end(), second.begin(),
                    [](char a, char b) { return AsciiUpper(a) == AsciiUpper(b); });
}

// The entry of a folder whose name differs from `name` only in letter case; the first in byte
// order when there are several, so the choice does not depend on the directory's order.
std::optional<std::string> EntryIgnoringCase(const std::string& folder, const std::string& name) {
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

}  // namespace

std::optional<WindowsPathParts> SplitWindowsPath(std::string_view path) {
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
  if (components.empty() || ExistsOnHost(asWritten)) return asWritten;

  // A new file in a folder that exists as written (every claim of a swap name) needs only its
  // own name looked up, not a walk from the drive's folder.
  std::string parent = asWritten.substr(0, asWritten.rfind('/'));
  if (components.size() > 1 && ExistsOnHost(parent)) {
    std::optional<std::string> entry = EntryIgnoringCase(parent, components.back());
    return entry ? Join(parent, *entry) : asWritten;
  }

  std::string found = folder;
  for (size_t index = 0; index < components.size(); ++index) {
    std::string candidate = Join(found, components[index]);
    if (ExistsOnHost(candidate)) {
      found = std::move(candidate);
      continue;
    }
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
