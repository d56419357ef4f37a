// Runs the real kelo program in a temporary world of its own: drive C:, the temporary folder and
// the home folder all lie in a fresh folder that goes away with the runner.
#pragma once

#include <string>
#include <vector>

namespace kelo::testing {

struct Outcome {
  std::string output;  // standard output
  std::string errors;  // standard error
  int status = -1;     // exit status; -1 when the program did not end normally
};

class KeloRunner {
 public:
  KeloRunner();
  ~KeloRunner();
  KeloRunner(const KeloRunner&) = delete;
  KeloRunner& operator=(const KeloRunner&) = delete;

  // Runs kelo with the arguments, in the runner's folder as the current folder.
  Outcome Run(const std::vector<std::string>& arguments) const;

  // The folder standing for drive C:, and the temporary folder (TEMP) inside the runner's.
  std::string DriveC() const { return root_ + "/c"; }
  std::string TemporaryFolder() const { return root_ + "/tmp"; }
  const std::string& Root() const { return root_; }

  // Whole files by host path; Read gives nothing but "<missing>" for a file that is not there.
  static void Write(const std::string& path, const std::string& bytes);
  static std::string Read(const std::string& path);

 private:
  std::string root_;
};

}  // namespace kelo::testing
