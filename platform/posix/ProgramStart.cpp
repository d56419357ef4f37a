// Starting programs from Windows command lines, without a shell and without waiting.
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

#include "platform/Forms.h"
#include "platform/posix/CommandLine.h"
#include "platform/posix/PosixHost.h"

// The calling process's environment, which Spawn copies for the child after dropping the variables
// it sets itself.
extern char** environ;

namespace platform {
namespace {

// An empty path fails without a stat call, so a name that could not be resolved is skipped;
// folders and other non-regular files do not count as programs.
bool IsRegularFile(const std::string& hostPath) {
  struct stat facts;
  return !hostPath.empty() && ::stat(hostPath.c_str(), &facts) == 0 && S_ISREG(facts.st_mode);
}

// Any backslash, slash or colon means the name already carries a folder or drive, as in
// "C:\Tools\x.exe" or "bin/x", so it is mapped through the drives rather than searched along PATH.
bool HasFolder(const std::string& name) {
  return name.find_first_of("\\/:") != std::string::npos;
}

// Gives the empty string, not the name, when there is no extension to drop: "Notepad.exe" gives
// "Notepad", "run" and ".EXE" give "".
std::string WithoutExeExtension(const std::string& name) {
  if (name.size() > 4 &&
      Forms::EqualsIgnoringCase(std::string_view(name).substr(name.size() - 4), ".EXE")) {
    return name.substr(0, name.size() - 4);
  }
  return {};
}

// A bare program name is looked for along PATH, as Windows does.
std::string FindOnPath(const std::string& name, const std::optional<std::string>& path) {
  // With no PATH variable, no bare name can be found.
  if (!path) return {};
  size_t position = 0;
  // The bound includes the end so that an empty PATH still runs once; "/bin::/usr/bin" yields
  // "/bin", "" and "/usr/bin", and the empty field is passed over rather than taken as the current
  // folder.
  while (position <= path->size()) {
    size_t end = path->find(':', position);
    if (end == std::string::npos) end = path->size();
    std::string folder = path->substr(position, end - position);
    if (!folder.empty()) {
      std::string candidate = folder + "/" + name;
      // The first folder in PATH order holding an executable regular file wins.
      if (IsRegularFile(candidate) && ::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    position = end + 1;
  }
  return {};
}

// Every child is waited for by a small thread of its own, so none is left behind as a zombie.
void ReapWhenDone(pid_t child) {
  std::thread([child] {
    int status;
    // Only an interrupted wait is retried; any other failure ends the thread.
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
}

}  // namespace

// Tries each program choice in turn, and for each its name as written, then without ".EXE", then
// xdg-open for "start". The first name that resolves to a regular file is spawned, and Spawn's
// result is returned without trying the rest.
bool PosixHost::StartProgram(const std::string& commandLine, int windowState) {
  std::optional<std::string> path = HostEnvironment("PATH");
  for (const posix::ProgramChoice& choice : posix::ProgramChoices(commandLine)) {
    std::vector<std::string> names = {choice.program};
    if (std::string shorter = WithoutExeExtension(choice.program); !shorter.empty()) {
      names.push_back(shorter);
    }
    bool isStart = Forms::EqualsIgnoringCase(choice.program, "start");
    if (isStart) names.push_back("xdg-open");
    for (const std::string& name : names) {
      std::string hostPath = HasFolder(name) ? drives_.HostPath(name) : FindOnPath(name, path);
      if (!IsRegularFile(hostPath)) continue;
      std::vector<std::string> arguments = posix::SplitArguments(choice.rest);
      // Windows "start" opens documents; its stand-in is a host program and needs host paths.
      for (auto& argument : arguments) {
        // Only when xdg-open stands in for "start" are arguments mapped to host paths; an argument
        // no drive maps gives an empty host path and falls back to text conversion.
        std::string hostArgument = isStart && name == "xdg-open" ? drives_.HostPath(argument) : "";
        argument = hostArgument.empty() ? Utf8FromWindowsText(argument) : hostArgument;
      }
      // The resolved host path becomes the child's argv[0].
      arguments.insert(arguments.begin(), hostPath);
      return Spawn(arguments, windowState);
    }
  }
  // No choice and no name resolved to a program.
  return false;
}

bool PosixHost::Spawn(const std::vector<std::string>& arguments, int windowState) {
  std::vector<std::string> environment;
  for (char** entry = environ; entry && *entry; ++entry) {
    std::string_view text = *entry;
    // Inherited window-state and drive variables are dropped so that the child sees only the
    // values added below.
    if (text.starts_with("KELO_WINDOW_STATE=") || text.starts_with("KELO_DRIVE_")) continue;
    environment.emplace_back(text);
  }
  environment.push_back("KELO_WINDOW_STATE=" + std::to_string(windowState));
  // The started program sees the drives this one sees, so both share the same C:\FileLoc.
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    std::optional<std::string> folder = drives_.Folder(letter);
    if (folder && !(letter == 'Z' && *folder == "/")) {
      environment.push_back(std::string("KELO_DRIVE_") + letter + "=" + *folder);
    }
  }

  // The pointers borrow from `arguments` and `environment`, which stay alive until posix_spawn has
  // returned.
  std::vector<char*> argumentPointers;
  for (const auto& argument : arguments)
    argumentPointers.push_back(const_cast<char*>(argument.c_str()));
  argumentPointers.push_back(nullptr);
  std::vector<char*> environmentPointers;
  for (const auto& entry : environment)
    environmentPointers.push_back(const_cast<char*>(entry.c_str()));
  environmentPointers.push_back(nullptr);

  pid_t child;
  // posix_spawn gets a full path and does no PATH search; a nonzero result is an error, and then
  // no child exists to reap.
  if (::posix_spawn(&child, arguments.front().c_str(), nullptr, nullptr, argumentPointers.data(),
                    environmentPointers.data()) != 0) {
    return false;
  }
  ReapWhenDone(child);
  return true;
}

}  // namespace platform
