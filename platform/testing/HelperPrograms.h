// Programs a test runs beside itself, such as writers of one databank or senders to one queue.
// Each sees drive C: in the test's folder, as a program this system starts sees the drives of
// the one that starts it; the test waits for all of them at the end and checks how they ended.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace platform::testing {

class HelperPrograms {
 public:
  // driveCFolder: the host folder of drive C: for the started programs.
  explicit HelperPrograms(std::string driveCFolder);
  ~HelperPrograms();  // waits for the programs still running
  HelperPrograms(const HelperPrograms&) = delete;
  HelperPrograms& operator=(const HelperPrograms&) = delete;

  // Starts the program (a host path) with the arguments, without a shell and without waiting;
  // false when it could not be started.
  bool Start(const std::string& program, const std::vector<std::string>& arguments);
  // Waits for every program started so far: the exit status of each, in the order of their
  // start; -1 for one that did not exit on its own (a signal ended it).
  std::vector<int> WaitForAll();

 private:
  std::vector<std::string> environment_;
  std::vector<pid_t> running_;
};

}  // namespace platform::testing
