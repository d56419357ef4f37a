// The program folder of a program that may write beside itself, and of an installed one that may
// not: a folder of its own on the user's drive C:, whose link starts the same program.
#include "platform/posix/ProgramFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/posix/PosixHost.h"
#include "platform/testing/TestHost.h"

namespace {

using platform::posix::OwnFolderIsUsable;
using platform::posix::ProgramHostFolder;
using platform::testing::TestHost;

// Stands for the drive C: folder, and notes whether it was asked for.
struct DriveC {
  std::string folder;
  bool asked = false;
  std::function<std::string()> Ask() {
    return [this] {
      asked = true;
      return folder;
    };
  }
};

TEST(ProgramFolder, OwnFolderOnlyWhereWritableAndOutsideUsr) {
  TestHost host;
  EXPECT_TRUE(OwnFolderIsUsable(host.DriveC()));
  for (const std::string folder : {"/usr", "/usr/bin", "/usr/local/bin", "/no/such/folder"})
    EXPECT_FALSE(OwnFolderIsUsable(folder)) << folder;
}

TEST(ProgramFolder, AProgramInAWritableFolderKeepsItsFilesThere) {
  TestHost host;
  const std::string tree = host.DriveC() + "/build/agent";
  std::filesystem::create_directories(tree);
  DriveC drive{host.DriveC()};
  EXPECT_EQ(ProgramHostFolder(tree + "/verrin", drive.Ask()), tree);
  // Drive C: is not even settled (which could create its folder).
  EXPECT_FALSE(drive.asked);

  // The real host: this test program lies in the build tree, so its own folder is kept.
  platform::PosixHost system;
  std::string executable = std::filesystem::read_symlink("/proc/self/exe").string();
  EXPECT_EQ(system.ProgramFolder(),
            system.WindowsPath(std::filesystem::path(executable).parent_path().string()));
}

TEST(ProgramFolder, AnInstalledProgramGetsAFolderOnDriveCWithALinkToItself) {
  TestHost host;
  const std::string expected = host.DriveC() + "/Program Files/Kelo/env";
  DriveC drive{host.DriveC()};
  EXPECT_EQ(ProgramHostFolder("/usr/bin/env", drive.Ask()), expected);
  EXPECT_EQ(std::filesystem::read_symlink(expected + "/env"), "/usr/bin/env");
  // Asked again, the same folder; a link left by another copy of the program is replaced.
  std::filesystem::remove(expected + "/env");
  std::filesystem::create_symlink("/usr/bin/true", expected + "/env");
  EXPECT_EQ(ProgramHostFolder("/usr/bin/env", drive.Ask()), expected);
  EXPECT_EQ(std::filesystem::read_symlink(expected + "/env"), "/usr/bin/env");
  // Without a drive C: the program's own folder is all there is.
  DriveC none;
  EXPECT_EQ(ProgramHostFolder("/usr/bin/env", none.Ask()), "/usr/bin");
}

TEST(ProgramFolder, ThePathAnInstalledProgramRegistersStartsIt) {
  TestHost host;
  host.StartProgramsForReal(true);
  std::string folder = platform::posix::UserProgramFolder(KELO_ECHO_PROGRAM, host.DriveC());
  ASSERT_EQ(folder, host.DriveC() + "/Program Files/Kelo/kelo_platform_echo");
  // The form that registration writes: the folder, the program's name and ".EXE".
  ASSERT_TRUE(host.StartProgram(
      "C:\\Program Files\\Kelo\\kelo_platform_echo\\kelo_platform_echo.EXE registered", 1));
  const std::string output = folder + "/kelo_platform_echo.args";
  for (int attempt = 0; attempt < 3000 && !std::filesystem::exists(output); ++attempt)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::ifstream stream(output);
  std::string state, argument;
  std::getline(stream, state);
  std::getline(stream, argument);
  EXPECT_EQ(argument, "registered");
}

}  // namespace
