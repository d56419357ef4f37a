#include "platform/posix/ProgramFolder.h"

#include <unistd.h>

#include <filesystem>
#include <system_error>

namespace platform::posix {

namespace {

std::string FolderOf(const std::string& executable) {
  std::string folder = executable.substr(0, executable.rfind('/'));
  return folder.empty() ? "/" : folder;
}

// The name the program registers under: its file name without extension.
std::string ProgramNameOf(const std::string& executable) {
  std::string name = executable.substr(executable.rfind('/') + 1);
  size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot > 0) name.erase(dot);
  return name;
}

bool PointsTo(const std::filesystem::path& link, const std::string& target) {
  std::error_code error;
  return std::filesystem::is_symlink(link, error) &&
         std::filesystem::read_symlink(link, error) == target && !error;
}

}  // namespace

bool OwnFolderIsUsable(const std::string& folder) {
  // The /usr tree belongs to the package manager even where this user could write to it (root).
  if (folder == "/usr" || folder.starts_with("/usr/")) return false;
  return ::access(folder.c_str(), W_OK | X_OK) == 0;
}

std::string UserProgramFolder(const std::string& executable, const std::string& driveCFolder) {
  if (driveCFolder.empty()) return {};
  std::string name = ProgramNameOf(executable);
  std::filesystem::path folder =
      std::filesystem::path(driveCFolder) / "Program Files" / "Kelo" / name;
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (!std::filesystem::is_directory(folder, error)) return {};
  std::filesystem::path link = folder / name;
  if (!PointsTo(link, executable)) {
    // A fresh link under a temporary name takes the old one's place in one step.
    std::filesystem::path fresh = folder / ("." + name + ".link-" + std::to_string(::getpid()));
    std::filesystem::remove(fresh, error);
    std::filesystem::create_symlink(executable, fresh, error);
    if (!error) std::filesystem::rename(fresh, link, error);
    if (error) std::filesystem::remove(fresh, error);
  }
  return folder.string();
}

std::string ProgramHostFolder(const std::string& executable,
                              const std::function<std::string()>& driveCFolder) {
  std::string own = FolderOf(executable);
  if (OwnFolderIsUsable(own)) return own;
  std::string userFolder = UserProgramFolder(executable, driveCFolder());
  return userFolder.empty() ? own : userFolder;
}

}  // namespace platform::posix
