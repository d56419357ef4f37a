/*
 * Tests how the POSIX drive map turns Windows paths into host paths and back. The cases cover
 * drive letters set by KELO_DRIVE_ variables or mapped by hand, the default C: folder under the
 * user's data folder, and case-blind lookup of path components. They also cover path variables
 * shown as Windows text, the private temporary folder, and the program's folder and name. Most
 * tests run through a TestHost, whose C: is a fresh temporary folder. TableHost is a bare
 * PosixHost with its own environment table, used where defaults must show without a test host's
 * hand mapping.
 */
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <map>

#include "platform/DriveMap.h"
#include "platform/posix/PosixHost.h"
#include "platform/testing/TestHost.h"

namespace {

using platform::OpenMode;
using platform::PosixHost;
using platform::testing::TestHost;

// Falls back to the numeric user id when the password database has no entry, so the expected Temp
// folder name still has a value.
std::string HostUserName() {
  struct passwd* entry = ::getpwuid(::geteuid());
  return entry ? entry->pw_name : std::to_string(::geteuid());
}

// True only for an existing folder; a file or a failing stat gives false.
bool HostFolderExists(const std::string& path) {
  struct stat facts;
  return ::stat(path.c_str(), &facts) == 0 && S_ISDIR(facts.st_mode);
}

// A POSIX host with an environment of its own and no drive mapped by hand, to see the defaults.
class TableHost : public PosixHost {
 public:
  // The whole environment this host sees; a name missing from it reads as unset, so nothing of the
  // real process environment gets in.
  std::map<std::string, std::string> variables;

 protected:
  // Answers from the table instead of the process environment; std::nullopt tells an unset
  // variable from one set to empty text.
  std::optional<std::string> HostEnvironment(const std::string& name) override {
    auto found = variables.find(name);
    if (found == variables.end()) return std::nullopt;
    return found->second;
  }
};

// C: is the test host's folder, D: comes from KELO_DRIVE_D in its table, and Z: is the host root
// (Z:\etc\hosts gives /etc/hosts). Doubled separators collapse, and "." and trailing dots and
// spaces go ("b. " gives "b"). ".." stops at the drive root, so three steps up from C:\a still
// give C:\etc\passwd inside the drive folder. Unmapped letters, relative paths, rooted paths
// without a letter, UNC paths and empty text all give "".
TEST(DriveMap, DriveLettersMapToTheirFolders) {
  TestHost host;
  const std::string c = host.DriveC();
  host.SetEnvironment("KELO_DRIVE_D", c + "/d");
  struct Case {
    std::string windowsPath, hostPath;
  };
  const Case cases[] = {
      {"C:\\a\\b.txt", c + "/a/b.txt"},
      {"c:/a/b.txt", c + "/a/b.txt"},
      {"C:\\", c},
      {"C:\\Prog\\\\x.txt", c + "/Prog/x.txt"},
      {"C:\\a\\.\\b. ", c + "/a/b"},
      {"C:\\a\\..\\..\\..\\etc\\passwd", c + "/etc/passwd"},  // never above the drive
      {"Z:\\etc\\hosts", "/etc/hosts"},
      {"d:\\x", c + "/d/x"},
      {"E:\\x", ""},  // no KELO_DRIVE_E
      {"x.txt", ""},
      {"\\x.txt", ""},
      {"\\\\server\\share\\x", ""},
      {"", ""},
  };
  for (const auto& item : cases) {
    EXPECT_EQ(host.HostPath(item.windowsPath), item.hostPath) << item.windowsPath;
  }
}

// A letter without a mapping fails every operation instead of landing anywhere on the host, and a
// relative path fails to open too.
TEST(DriveMap, UnmappedDrivesHoldNothing) {
  TestHost host;
  EXPECT_FALSE(platform::Exists("Q:\\"));
  EXPECT_EQ(platform::Open("Q:\\x.txt", OpenMode::Truncate), nullptr);
  EXPECT_FALSE(host.CreateFolder("Q:\\Folder"));
  EXPECT_EQ(platform::Open("relative.txt", OpenMode::Append), nullptr);
}

// Each case builds a fresh TableHost. C: lies under XDG_DATA_HOME/kelo/drive_c, else under
// HOME/.local/share/kelo/drive_c. A relative XDG_DATA_HOME is passed over for HOME, and
// KELO_DRIVE_C wins over both. Each case has its own home, so a folder made by an earlier case
// cannot make a later check pass.
TEST(DriveMap, DriveCDefaultsUnderTheUserDataFolderAndIsCreatedOnFirstUse) {
  // Removed with scratch at the end of the test, which also removes every drive folder the cases
  // create under it.
  TestHost scratch;  // only for a temporary folder
  const std::string base = scratch.DriveC();
  struct Case {
    std::map<std::string, std::string> variables;
    std::string driveFolder;
  };
  const Case cases[] = {
      {{{"XDG_DATA_HOME", base + "/xdg"}, {"HOME", base + "/home"}}, base + "/xdg/kelo/drive_c"},
      {{{"HOME", base + "/home"}}, base + "/home/.local/share/kelo/drive_c"},
      {{{"XDG_DATA_HOME", "relative"}, {"HOME", base + "/home2"}},
       base + "/home2/.local/share/kelo/drive_c"},
      {{{"KELO_DRIVE_C", base + "/wine/drive_c"}, {"HOME", base + "/home3"}},
       base + "/wine/drive_c"},
  };
  for (const auto& item : cases) {
    SCOPED_TRACE(item.driveFolder);
    TableHost host;
    host.variables = item.variables;
    // The folder must not exist before the first HostPath and must exist after it.
    EXPECT_FALSE(HostFolderExists(item.driveFolder));
    EXPECT_EQ(host.HostPath("C:\\FileLoc"), item.driveFolder + "/FileLoc");
    EXPECT_TRUE(HostFolderExists(item.driveFolder));
  }
}

// The file is written in mixed case. Lookups in any other case resolve to the spelling on disk,
// and ReportedName gives that spelling of the last component. ReportedName is empty for a missing
// file and for the drive root. Stat's length 5 is "k=v\r\n".
TEST(DriveMap, MissingComponentsAreFoundWithoutRegardToCase) {
  TestHost host;
  host.WriteFileBytes("C:\\Data\\Sub\\File.TXT", "k=v\r\n");
  const std::string c = host.DriveC();

  EXPECT_EQ(host.HostPath("C:\\DATA\\sub\\file.txt"), c + "/Data/Sub/File.TXT");
  EXPECT_EQ(host.ReportedName("c:\\data\\SUB\\file.txt"), "File.TXT");
  EXPECT_EQ(host.ReportedName("c:\\data\\SUB"), "Sub");
  EXPECT_EQ(host.ReportedName("C:\\Data\\Sub\\Missing.txt"), "");
  EXPECT_EQ(host.ReportedName("C:\\"), "");
  EXPECT_EQ(host.Stat("C:\\data\\sub\\FILE.txt").length, 5);

  // A new file lands in the existing folder, spelled as the caller wrote its own name.
  auto created = host.Open("C:\\DATA\\New.txt", OpenMode::Truncate);
  ASSERT_NE(created, nullptr);
  created.reset();
  // Opening C:\DATA\New.txt used the existing Data folder instead of making a DATA folder, and the
  // new file keeps the caller's spelling, so a later lookup in another case finds it.
  EXPECT_EQ(host.HostPath("C:\\data\\new.TXT"), c + "/Data/New.txt");
  EXPECT_FALSE(HostFolderExists(c + "/DATA"));
}

TEST(DriveMap, AnExactSpellingWinsOverOtherCases) {
  TestHost host;
  const std::string c = host.DriveC();
  // Two names that Windows would take for one file can only be made on the host side.
  std::ofstream(c + "/a.txt") << "small";
  std::ofstream(c + "/A.TXT") << "large";
  // An exact spelling always wins. Otherwise the byte-smallest match is taken, so "A.TXT" comes
  // before "a.txt" because 'A' (0x41) sorts below 'a' (0x61).
  EXPECT_EQ(host.HostPath("C:\\a.txt"), c + "/a.txt");
  EXPECT_EQ(host.HostPath("C:\\A.TXT"), c + "/A.TXT");
  // Neither is written so: the first in byte order, whatever order the folder lists them in.
  EXPECT_EQ(host.HostPath("C:\\A.txt"), c + "/A.TXT");
}

// Where drive folders nest (E: lies inside C:\Prog), the deepest one wins. "." and ".." are
// resolved first, and a path outside every drive folder shows under Z:.
TEST(DriveMap, HostPathsShowAsWindowsTexts) {
  TestHost host;
  const std::string c = host.DriveC();
  host.SetEnvironment("KELO_DRIVE_D", c + "/d");
  host.SetEnvironment("KELO_DRIVE_E", c + "/Prog/inner");
  struct Case {
    std::string hostPath, windowsPath;
  };
  const Case cases[] = {
      {c + "/Prog", "C:\\Prog"},
      {c, "C:\\"},
      {c + "/d/x", "D:\\x"},
      {c + "/Prog/inner/f", "E:\\f"},  // the deepest drive folder wins
      {c + "/Prog/./a/../b", "C:\\Prog\\b"},
      {"/tmp/x", "Z:\\tmp\\x"},
      {"/", "Z:\\"},
  };
  for (const auto& item : cases) {
    EXPECT_EQ(host.WindowsPath(item.hostPath), item.windowsPath) << item.hostPath;
  }
}

// Names are matched without regard to case ("Kelo" finds "kelo", "tmp" finds "TMP"). Host paths in
// TEMP and kelo show as Windows text, while Other keeps its host text. A TMP value already in
// Windows form stays as it is, and a missing name reads as empty.
TEST(DriveMap, PathVariablesShowAsWindowsTexts) {
  TestHost host;
  host.SetEnvironment("TEMP", host.DriveC() + "/t");
  host.SetEnvironment("kelo", "/opt/kelo");
  host.SetEnvironment("TMP", "C:\\TEMP");
  host.SetEnvironment("Other", "/opt/other");
  EXPECT_EQ(host.Environment("TEMP"), "C:\\t");
  EXPECT_EQ(host.Environment("Kelo"), "Z:\\opt\\kelo");
  EXPECT_EQ(host.Environment("tmp"), "C:\\TEMP");
  EXPECT_EQ(host.Environment("Other"), "/opt/other");
  EXPECT_EQ(host.Environment("Missing"), "");
}

// Unset, TEMP and TMP name the user's own folder on drive C (never a shared one such as /tmp,
// where other users could plant files at the names used there).
TEST(DriveMap, TemporaryVariablesFallBackToThePrivateFolderOfTheUser) {
  // Only supplies the folder that each TableHost maps as C: by hand.
  TestHost scratch;
  struct Case {
    std::map<std::string, std::string> variables;
    std::string temp, tmp;
  };
  const std::string own = "C:\\users\\" + HostUserName() + "\\Temp";
  const Case cases[] = {
      {{}, own, own},
      {{{"TMPDIR", "/var/tmp"}}, own, own},
      {{{"TMP", "/data/t"}}, own, "Z:\\data\\t"},
      {{{"TEMP", scratch.DriveC() + "/T"}}, "C:\\T", own},
  };
  // TMPDIR is not consulted. A TMP or TEMP value serves only that variable, shown as Windows text,
  // and the other variable falls back to the user's own folder.
  for (const auto& item : cases) {
    TableHost host;
    host.variables = item.variables;
    host.Drives()->Map('C', scratch.DriveC());
    EXPECT_EQ(host.Environment("TEMP"), item.temp);
    EXPECT_EQ(host.Environment("TMP"), item.tmp);
    EXPECT_EQ(host.Environment("Kelo"), "");
  }
  // The fallback folder that the cases created must be a real folder (lstat does not follow a
  // symbolic link) with mode 0700.
  struct stat facts;
  std::string folder = scratch.DriveC() + "/users/" + HostUserName() + "/Temp";
  ASSERT_EQ(::lstat(folder.c_str(), &facts), 0);
  EXPECT_TRUE(S_ISDIR(facts.st_mode));
  EXPECT_EQ(facts.st_mode & 0777, 0700u);
  // A folder left open to others is closed again.
  ::chmod(folder.c_str(), 0777);
  // A new host reading TEMP again must reset the widened 0777 mode to 0700.
  TableHost again;
  again.Drives()->Map('C', scratch.DriveC());
  EXPECT_EQ(again.Environment("TEMP"), own);
  ASSERT_EQ(::lstat(folder.c_str(), &facts), 0);
  EXPECT_EQ(facts.st_mode & 0777, 0700u);
}

// The program name is the test executable's file name. The folder is Windows text of the form
// "X:\..." with no trailing backslash, and it holds that file.
TEST(DriveMap, ProgramFolderAndNameComeFromTheExecutable) {
  TestHost scratch;
  TableHost host;
  host.Drives()->Map('C', scratch.DriveC());
  EXPECT_EQ(host.ProgramName(), "PlatformDriveMapTest");
  std::string folder = host.ProgramFolder();
  ASSERT_GE(folder.size(), 3u);
  EXPECT_EQ(folder.substr(1, 2), ":\\");
  EXPECT_NE(folder.back(), '\\');
  EXPECT_TRUE(host.Stat(folder + "\\PlatformDriveMapTest").exists);
}

}  // namespace
