// Files that are not what a text file should be, links at the names that are written, files that
// other users planted, and texts that cross between the host's UTF-8 and the files' Windows-1252.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include "platform/testing/TestHost.h"

namespace {

using platform::OpenMode;
using platform::testing::TestHost;

constexpr OpenMode AllModes[] = {OpenMode::Read, OpenMode::Append, OpenMode::Truncate,
                                 OpenMode::CreateNew, OpenMode::Bytes};
constexpr OpenMode WritingModes[] = {OpenMode::Append, OpenMode::Truncate, OpenMode::CreateNew,
                                     OpenMode::Bytes};

std::string HostFileText(const std::string& hostPath) {
  std::string text;
  int descriptor = ::open(hostPath.c_str(), O_RDONLY);
  if (descriptor < 0) return text;
  char buffer[4096];
  ssize_t count;
  while ((count = ::read(descriptor, buffer, sizeof buffer)) > 0) {
    text.append(buffer, static_cast<size_t>(count));
  }
  ::close(descriptor);
  return text;
}

TEST(HostSafety, OnlyRegularFilesOpenAndAFifoNeverBlocks) {
  TestHost host;
  ASSERT_EQ(::mkfifo((host.DriveC() + "/fifo").c_str(), 0600), 0);
  for (OpenMode mode : AllModes) {
    EXPECT_EQ(platform::Open("C:\\fifo", mode), nullptr) << static_cast<int>(mode);
    EXPECT_EQ(platform::Open("Z:\\dev\\zero", mode), nullptr) << static_cast<int>(mode);
  }
  EXPECT_EQ(platform::Open("C:\\", OpenMode::Read), nullptr);
}

TEST(HostSafety, ALineBeyondTheBoundIsAFailedReadNotAnEndlessOne) {
  TestHost host;
  std::string longLine(platform::LineLengthLimit + 1, 'x');
  host.WriteFileBytes("C:\\long.txt", "first\r\n" + longLine + "\r\nlast\r\n");
  auto file = platform::Open("C:\\long.txt", OpenMode::Read);
  ASSERT_NE(file, nullptr);
  std::string line;
  ASSERT_TRUE(file->ReadLine(line));
  EXPECT_EQ(line, "first");
  EXPECT_FALSE(file->ReadLine(line));
  EXPECT_TRUE(file->ReadFailed());
  EXPECT_TRUE(line.empty());

  // A line just within the bound reads whole.
  std::string fitting(platform::LineLengthLimit, 'y');
  host.WriteFileBytes("C:\\fits.txt", fitting + "\r\n");
  auto fits = platform::Open("C:\\fits.txt", OpenMode::Read);
  ASSERT_TRUE(fits->ReadLine(line));
  EXPECT_EQ(line.size(), fitting.size());
  EXPECT_FALSE(fits->ReadFailed());
}

TEST(HostSafety, APathTextHoldingNulNamesNoFile) {
  TestHost host;
  const std::string path("C:\\victim\0.txt", 14);
  EXPECT_EQ(host.HostPath(path), "");
  for (OpenMode mode : AllModes) EXPECT_EQ(platform::Open(path, mode), nullptr);
  EXPECT_FALSE(platform::Exists("C:\\victim"));
  EXPECT_FALSE(host.CreateFolder(std::string("C:\\dir\0x", 8)));
}

// A link at a name that is written is never followed: the write fails and the link's target
// keeps its bytes. A reader still follows the user's own link in the user's own folder.
TEST(HostSafety, WritesNeverFollowALinkAtThePath) {
  TestHost host;
  const std::string target = host.DriveC() + "/bashrc";
  host.WriteFileBytes("C:\\bashrc", "mine\r\n");
  ASSERT_EQ(::symlink(target.c_str(), (host.DriveC() + "/link").c_str()), 0);
  ASSERT_EQ(::symlink((host.DriveC() + "/nowhere").c_str(), (host.DriveC() + "/dangling").c_str()),
            0);
  for (OpenMode mode : WritingModes) {
    SCOPED_TRACE(static_cast<int>(mode));
    auto file = platform::Open("C:\\link", mode);
    EXPECT_EQ(file, nullptr);
    EXPECT_EQ(platform::Open("C:\\dangling", mode), nullptr);
  }
  EXPECT_EQ(HostFileText(target), "mine\r\n");
  EXPECT_FALSE(platform::Exists("C:\\nowhere"));
  auto reader = platform::Open("C:\\link", OpenMode::Read);
  ASSERT_NE(reader, nullptr);
  std::string line;
  EXPECT_TRUE(reader->ReadLine(line));
  EXPECT_EQ(line, "mine");
  // Changing the rights of a link's name changes nothing behind it.
  ::chmod(target.c_str(), 0640);
  host.WriteFileBytes("C:\\model", "m");
  ::chmod((host.DriveC() + "/model").c_str(), 0444);
  EXPECT_FALSE(host.CopyAccess("C:\\model", "C:\\link"));
  struct stat facts;
  ASSERT_EQ(::stat(target.c_str(), &facts), 0);
  EXPECT_EQ(facts.st_mode & 0777, 0640u);
}

TEST(HostSafety, ClaimedFilesAreTheOwnersAloneAndCopyAccessKeepsAReadOnlyFileReadOnly) {
  TestHost host;
  ASSERT_NE(platform::Open("C:\\swap.TMP", OpenMode::CreateNew), nullptr);
  struct stat facts;
  ASSERT_EQ(::stat((host.DriveC() + "/swap.TMP").c_str(), &facts), 0);
  EXPECT_EQ(facts.st_mode & 0077, 0u);
  host.WriteFileBytes("C:\\databank.txt", "a=1\r\n");
  ::chmod((host.DriveC() + "/databank.txt").c_str(), 0444);
  EXPECT_TRUE(host.CopyAccess("C:\\databank.txt", "C:\\swap.TMP"));
  ASSERT_EQ(::stat((host.DriveC() + "/swap.TMP").c_str(), &facts), 0);
  EXPECT_EQ(facts.st_mode & 0777, 0444u);
}

TEST(HostSafety, TextsCrossBetweenUtf8AndWindows1252) {
  struct Case {
    std::string windows, utf8;
  };
  const Case cases[] = {
      {"Jos\xE9", "Jos\xC3\xA9"},
      {"\x80 \x9F \xFF", "\xE2\x82\xAC \xC5\xB8 \xC3\xBF"},
      {"\x81", "\xC2\x81"},  // a byte without a character keeps its control code
      {"plain", "plain"},
  };
  for (const auto& item : cases) {
    EXPECT_EQ(platform::Utf8FromWindowsText(item.windows), item.utf8);
    EXPECT_EQ(platform::WindowsTextFromUtf8(item.utf8), item.windows);
  }
  // Characters without a form, and bytes that are no valid UTF-8, become "?".
  EXPECT_EQ(platform::WindowsTextFromUtf8("\xD0\xB6-\xF0\x9F\x98\x80-\xC3-\xFF"), "?-?-?-?");
}

TEST(HostSafety, AFolderNamedWithAnAccentRoundTrips) {
  TestHost host;
  ASSERT_TRUE(host.CreateFolder("C:\\Jos\xE9"));
  struct stat facts;
  EXPECT_EQ(::stat((host.DriveC() + "/Jos\xC3\xA9").c_str(), &facts), 0);
  EXPECT_EQ(host.WindowsPath(host.DriveC() + "/Jos\xC3\xA9"), "C:\\Jos\xE9");
  host.WriteFileBytes("C:\\Jos\xE9\\a.txt", "x");
  EXPECT_EQ(host.ReportedName("c:\\JOS\xE9\\A.TXT"), "a.txt");
  host.SetEnvironment("TEMP", host.DriveC() + "/Jos\xC3\xA9");
  EXPECT_EQ(host.Environment("TEMP"), "C:\\Jos\xE9");
}

// ---- Files another user planted (run as root, which can act as a second user) ----

constexpr uid_t OtherUser = 54321;

// Runs `action` in a child process that has become another user.
void AsOtherUser(const std::function<void()>& action) {
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (::setgid(OtherUser) != 0 || ::setuid(OtherUser) != 0) ::_exit(2);
    action();
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

class PlantedFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as a second user";
    shared = host.DriveC() + "/shared";
    ASSERT_EQ(::mkdir(shared.c_str(), 0777), 0);
    ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);  // as /tmp
    ::chmod(host.DriveC().c_str(), 0755);
  }
  TestHost host;
  std::string shared;
};

TEST_F(PlantedFiles, AnotherUsersFileInASharedFolderIsTreatedAsMissing) {
  const std::string victimFile = host.DriveC() + "/bashrc";
  host.WriteFileBytes("C:\\bashrc", "mine\r\n");
  AsOtherUser([&] {
    int descriptor = ::open((shared + "/STATUS").c_str(), O_WRONLY | O_CREAT, 0666);
    if (descriptor < 0 || ::write(descriptor, "Upkeep path=evil\r\n", 18) != 18) ::_exit(3);
    ::close(descriptor);
    if (::symlink(victimFile.c_str(), (shared + "/STATUS.DSP.TMP").c_str()) != 0) ::_exit(4);
  });
  for (const char* name :
       {"C:\\shared\\STATUS", "C:\\shared\\status", "C:\\shared\\STATUS.DSP.TMP"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(platform::Exists(name));
    for (OpenMode mode : AllModes) EXPECT_EQ(platform::Open(name, mode), nullptr);
  }
  EXPECT_EQ(HostFileText(victimFile), "mine\r\n");
  EXPECT_EQ(HostFileText(shared + "/STATUS"), "Upkeep path=evil\r\n");
  // The user's own files in the same folder are used as always.
  host.WriteFileBytes("C:\\shared\\own", "a=1\r\n");
  EXPECT_TRUE(platform::Exists("C:\\shared\\own"));
  EXPECT_NE(platform::Open("C:\\shared\\own", OpenMode::Append), nullptr);
}

// A name another user holds in a folder that only its owner can write is that owner's business:
// the rule is about folders where anyone can plant.
TEST_F(PlantedFiles, AnotherUsersFileInAPrivateFolderIsRead) {
  const std::string folder = host.DriveC() + "/theirs";
  ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
  ASSERT_EQ(::chown(folder.c_str(), OtherUser, OtherUser), 0);
  AsOtherUser([&] {
    int descriptor = ::open((folder + "/data").c_str(), O_WRONLY | O_CREAT, 0644);
    if (descriptor < 0 || ::write(descriptor, "k=v\r\n", 5) != 5) ::_exit(3);
    ::close(descriptor);
  });
  EXPECT_TRUE(platform::Exists("C:\\theirs\\data"));
  EXPECT_NE(platform::Open("C:\\theirs\\data", OpenMode::Read), nullptr);
}

}  // namespace
