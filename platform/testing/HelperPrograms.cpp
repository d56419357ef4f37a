/*
 * Starts helper processes through posix_spawn, each with one environment built at construction,
 * and keeps their process IDs in start order. WaitForAll collects their exit statuses and forgets
 * them, and the destructor calls it so no helper outlives the test object unwaited.
 */
#include "platform/testing/HelperPrograms.h"

#include <spawn.h>
#include <sys/wait.h>

#include <string_view>

extern char** environ;

namespace platform::testing {

HelperPrograms::HelperPrograms(std::string driveCFolder) {
  // The test's own drive letters stay behind: the helpers see drive C: alone.
  for (char** entry = environ; entry && *entry; ++entry) {
    // The environment is copied once here, so changes the test makes later do not reach the
    // helpers.
    if (!std::string_view(*entry).starts_with("KELO_DRIVE_")) environment_.emplace_back(*entry);
  }
  environment_.push_back("KELO_DRIVE_C=" + driveCFolder);
}

HelperPrograms::~HelperPrograms() {
  WaitForAll();
}

bool HelperPrograms::Start(const std::string& program, const std::vector<std::string>& arguments) {
  // The program's own path is argv[0], ahead of the given arguments.
  std::vector<char*> argumentPointers{const_cast<char*>(program.c_str())};
  for (const std::string& argument : arguments)
    argumentPointers.push_back(const_cast<char*>(argument.c_str()));
  argumentPointers.push_back(nullptr);
  std::vector<char*> environmentPointers;
  for (const std::string& entry : environment_)
    environmentPointers.push_back(const_cast<char*>(entry.c_str()));
  environmentPointers.push_back(nullptr);
  pid_t child = 0;
  if (::posix_spawn(&child, program.c_str(), nullptr, nullptr, argumentPointers.data(),
                    environmentPointers.data()) != 0) {
    return false;
  }
  // Only children that did start are kept, so the statuses match the successful Start calls one
  // for one.
  running_.push_back(child);
  return true;
}

std::vector<int> HelperPrograms::WaitForAll() {
  std::vector<int> statuses;
  for (pid_t child : running_) {
    int status = 0;
    // A failed wait and an end by signal both give -1.
    bool exited = ::waitpid(child, &status, 0) == child && WIFEXITED(status);
    statuses.push_back(exited ? WEXITSTATUS(status) : -1);
  }
  // Emptied so that a later call or the destructor does not wait for the same children again.
  running_.clear();
  return statuses;
}

}  // namespace platform::testing
