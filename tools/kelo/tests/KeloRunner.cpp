/*
 * Creates a fresh temporary folder for each runner, with drive C and TEMP folders inside it, and
 * starts the kelo program there with a minimal environment, collecting its standard output,
 * standard error and exit status. The constructor creates the folders, Run may be called any
 * number of times against them, and the destructor removes the whole tree. Write and Read move
 * whole files by host path, and Write creates any missing parent folders first.
 */
#include "tools/kelo/tests/KeloRunner.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace kelo::testing {

namespace {

// Reads both pipes until the program has closed them, so that neither can fill up and stall it.
void Drain(int outputPipe, int errorPipe, Outcome& outcome) {
  std::array<pollfd, 2> pipes = {pollfd{outputPipe, POLLIN, 0}, pollfd{errorPipe, POLLIN, 0}};
  std::array<std::string*, 2> texts = {&outcome.output, &outcome.errors};
  int open = 2;
  while (open > 0 && ::poll(pipes.data(), pipes.size(), -1) > 0) {
    for (size_t index = 0; index < pipes.size(); ++index) {
      if (pipes[index].fd < 0 || pipes[index].revents == 0) continue;
      char buffer[4096];
      ssize_t length = ::read(pipes[index].fd, buffer, sizeof buffer);
      // A read of zero means end of file once the program closes its end, and an error also ends
      // that pipe; a closed entry gets fd -1 so that poll ignores it and the loop skips it.
      if (length > 0) {
        texts[index]->append(buffer, static_cast<size_t>(length));
      } else {
        ::close(pipes[index].fd);
        pipes[index].fd = -1;
        --open;
      }
    }
  }
}

}  // namespace

KeloRunner::KeloRunner() {
  std::string pattern = (std::filesystem::temp_directory_path() / "kelo-command-XXXXXX").string();
  // mkdtemp rewrites the XXXXXX in the string in place, so pattern then holds the name of the
  // folder it created.
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary folder");
  root_ = pattern;
  std::filesystem::create_directories(DriveC());
  std::filesystem::create_directories(TemporaryFolder());
}

KeloRunner::~KeloRunner() {
  std::error_code ignored;
  std::filesystem::remove_all(root_, ignored);
}

Outcome KeloRunner::Run(const std::vector<std::string>& arguments) const {
  std::vector<std::string> words = {KELO_PROGRAM};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  // Only what the program needs: its drive and folders, and a PATH for programs it starts.
  std::vector<std::string> variables = {"KELO_DRIVE_C=" + DriveC(), "TEMP=" + TemporaryFolder(),
                                        "HOME=" + root_, "PATH=/usr/bin:/bin", "LANG=C"};
  std::vector<char*> environment;
  for (std::string& variable : variables) environment.push_back(variable.data());
  environment.push_back(nullptr);

  int output[2], errors[2];
  if (::pipe2(output, O_CLOEXEC) != 0 || ::pipe2(errors, O_CLOEXEC) != 0)
    throw std::runtime_error("cannot create pipes");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, output[1], 1);
  posix_spawn_file_actions_adddup2(&actions, errors[1], 2);
  posix_spawn_file_actions_addchdir_np(&actions, root_.c_str());
  pid_t child = 0;
  int failed = ::posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environment.data());
  posix_spawn_file_actions_destroy(&actions);
  ::close(output[1]);
  ::close(errors[1]);
  Outcome outcome;
  Drain(output[0], errors[0], outcome);
  // This is checked only after draining, so the read ends are closed on this path too; a failed
  // spawn leaves no writer, so Drain returns at once.
  if (failed != 0) throw std::runtime_error("cannot start " + words.front());
  int waitStatus = 0;
  ::waitpid(child, &waitStatus, 0);
  // A program ended by a signal keeps the status of -1.
  if (WIFEXITED(waitStatus)) outcome.status = WEXITSTATUS(waitStatus);
  return outcome;
}

void KeloRunner::Write(const std::string& path, const std::string& bytes) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string KeloRunner::Read(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return "<missing>";
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

}  // namespace kelo::testing
