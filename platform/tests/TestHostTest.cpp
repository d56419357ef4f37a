/*
 * Checks the test host that stands in for the system. Constructing one makes it the current host,
 * and destroying it restores the host before it and deletes its drive folder. Its clock, monotonic
 * clock, environment, random numbers, program folder and name are all set by the test, and its
 * file calls are counted and shown to a fault hook. Over a host with a drive map it lends C: and
 * the KELO_DRIVE_ variables only while it lives; over a host without one, it moves paths on C:
 * into its own folder itself.
 */
#include "platform/testing/TestHost.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

#include "platform/DriveMap.h"
#include "platform/Forms.h"
#include "platform/posix/PosixHost.h"

namespace {

using platform::OpenMode;
using platform::testing::TestHost;

// Test hosts stack: each construction installs that host and each destruction puts back the one
// that was current before it, so an inner host has to end first.
TEST(TestHost, InstallsItselfAndRestoresThePreviousHost) {
  platform::Host* before = &platform::CurrentHost();
  std::string driveC;
  {
    TestHost outer;
    EXPECT_EQ(&platform::CurrentHost(), &outer);
    {
      TestHost inner;
      EXPECT_EQ(&platform::CurrentHost(), &inner);
      // Each test host gets a drive folder of its own, so nested hosts share no files.
      EXPECT_NE(inner.DriveC(), outer.DriveC());
    }
    EXPECT_EQ(&platform::CurrentHost(), &outer);
    driveC = outer.DriveC();
    outer.WriteFileBytes("C:\\Deep\\Folder\\x.txt", "x");
    // C:\Prog is there from the start as the default program folder.
    EXPECT_TRUE(platform::Stat("C:\\Prog").isFolder);
  }
  EXPECT_EQ(&platform::CurrentHost(), before);
  // The drive folder goes even with a file left in nested folders inside it.
  EXPECT_FALSE(std::filesystem::exists(driveC));
}

TEST(TestHost, TheClockMovesOnlyWhenTold) {
  TestHost host;
  EXPECT_EQ(Forms::LogStamp(platform::Now()), "08-15-2003 14:03:27");
  host.Advance(550);
  EXPECT_EQ(Forms::LogStamp(platform::Now()), "08-15-2003 14:03:27.5507813");
  int sleeps = 0;
  host.OnSleep([&](int) { ++sleeps; });
  // Sleep returns at once, moves the clock by its milliseconds and calls the OnSleep hook once per
  // call: 27.55 s + 1.5 s gives 14:03:29.
  host.Sleep(1000);
  host.Sleep(500);
  EXPECT_EQ(Forms::TimeDateStamp(platform::Now()), "14:03:29 08-15-2003");
  EXPECT_EQ(host.SleptMilliseconds(), 1500);
  EXPECT_EQ(sleeps, 2);

  // The fields are year, month, day, hour, minute, second and nanosecond.
  host.SetNow({2003, 12, 31, 23, 59, 59, 900'000'000});
  host.Advance(200);  // over midnight and the year's end
  // 59.9 s + 0.2 s rolls into the next day and year, with 100'000'000 ns left over.
  EXPECT_EQ(Forms::TimeDateStamp(platform::Now()), "00:00:00 01-01-2004");
  EXPECT_EQ(platform::Now().nanosecond, 100'000'000);
  host.Advance(-200);
  EXPECT_EQ(Forms::TimeDateStamp(platform::Now()), "23:59:59 12-31-2003");
  host.SetNow({2004, 2, 28, 23, 0, 0, 0});
  // 2004 is a leap year, so an hour after 23:00 on February 28 is February 29.
  host.Advance(3'600'000);
  EXPECT_EQ(Forms::TimeDateStamp(platform::Now()), "00:00:00 02-29-2004");
}

TEST(TestHost, TheMonotonicClockMovesWithTimePassingButNotWithTheClockBeingSet) {
  TestHost host;
  int64_t start = host.MonotonicNanoseconds();
  host.Sleep(1500);
  host.Advance(500);
  // Sleep and Advance both count as time passing: 1500 ms + 500 ms = 2'000'000'000 ns.
  EXPECT_EQ(host.MonotonicNanoseconds() - start, 2'000'000'000);
  host.Advance(-3'600'000);  // the clock set back an hour
  // Setting the clock, back or to a new date, leaves the monotonic clock where it was.
  host.SetNow({2010, 3, 28, 2, 0, 0, 0});
  EXPECT_EQ(host.MonotonicNanoseconds() - start, 2'000'000'000);
  // The free function reads the same clock through the current host, in milliseconds.
  EXPECT_EQ(platform::MonotonicMilliseconds() - start / 1'000'000, 2000);
}

TEST(TestHost, TheEnvironmentIsATableOfItsOwn) {
  TestHost host;
  // The table starts empty, so none of the process's own variables show through.
  EXPECT_EQ(platform::Environment("PATH"), "");
  EXPECT_EQ(platform::Environment("HOME"), "");
  EXPECT_EQ(platform::Environment("TEMP"), "");
  host.SetEnvironment("TEMP", "C:\\TEMP");
  // Names match without regard to case when setting, reading and unsetting.
  EXPECT_EQ(platform::Environment("temp"), "C:\\TEMP");
  host.UnsetEnvironment("Temp");
  EXPECT_EQ(platform::Environment("TEMP"), "");
}

TEST(TestHost, RandomNumbersAreQueuedOrSeeded) {
  TestHost host;
  // Queued numbers come out first, in their order.
  host.QueueRandom({0.25, 0.999});
  EXPECT_EQ(host.Random(), 0.25);
  EXPECT_EQ(host.Random(), 0.999);
  // The same seed repeats the same sequence, and every value lies in [0, 1).
  host.SeedRandom(42);
  std::vector<double> first;
  for (int index = 0; index < 100; ++index) first.push_back(host.Random());
  host.SeedRandom(42);
  for (int index = 0; index < 100; ++index) {
    double value = host.Random();
    EXPECT_EQ(value, first[static_cast<size_t>(index)]);
    EXPECT_GE(value, 0.0);
    EXPECT_LT(value, 1.0);
  }
  host.SeedRandom(43);
  EXPECT_NE(host.Random(), first[0]);
}

TEST(TestHost, ProgramFolderAndNameAreSettable) {
  TestHost host;
  EXPECT_EQ(host.ProgramFolder(), "C:\\Prog");
  EXPECT_EQ(host.ProgramName(), "Verrin");
  host.SetProgramFolder("D:\\Elsewhere");  // an unmapped drive: nothing to create
  // A folder on C: is created when it is set.
  host.SetProgramFolder("C:\\Kelo\\Bin");
  host.SetProgramName("KeloC");
  EXPECT_EQ(platform::CurrentHost().ProgramFolder(), "C:\\Kelo\\Bin");
  EXPECT_TRUE(platform::Stat("C:\\Kelo\\Bin").isFolder);
  EXPECT_EQ(platform::CurrentHost().ProgramName(), "KeloC");
}

TEST(TestHost, FileCallsAreCounted) {
  TestHost host;
  {
    auto file = platform::Open("C:\\x.txt", OpenMode::Append);
    file->Write("abc");
    // Each Write call counts once and bytesWritten sums the sizes: 3 + 2 + the 1 byte of
    // WriteBytes = 6.
    file->Write("de");
  }
  {
    auto file = platform::Open("C:\\x.txt", OpenMode::Bytes);
    file->WriteBytes(1, "Z");
  }
  // Exists counts as a stat.
  platform::Exists("C:\\x.txt");
  host.Rename("C:\\x.txt", "C:\\y.txt");
  host.Replace("C:\\y.txt", "C:\\z.txt");
  host.Remove("C:\\z.txt");
  host.CreateFolder("C:\\F");
  const auto& counts = host.Counts();
  EXPECT_EQ(counts.open, 2);
  EXPECT_EQ(counts.write, 3);
  EXPECT_EQ(counts.bytesWritten, 6);
  EXPECT_EQ(counts.stat, 1);
  EXPECT_EQ(counts.rename, 1);
  EXPECT_EQ(counts.replace, 1);
  EXPECT_EQ(counts.remove, 1);
  EXPECT_EQ(counts.createFolder, 1);
  host.ResetCounts();
  EXPECT_EQ(host.Counts().open, 0);
  EXPECT_EQ(host.Counts().bytesWritten, 0);
}

TEST(TestHost, TheFaultHookSeesEveryChangeAndCanStopTheWriter) {
  TestHost host;
  std::vector<std::string> seen;
  // The hook runs before each change with its operation and path; when it throws, the call throws
  // and the second write never reaches the file.
  host.SetFaultHook([&](std::string_view operation, const std::string& path) {
    seen.push_back(std::string(operation) + " " + path);
    if (operation == "Write" && seen.size() == 3) throw std::runtime_error("stopped");
  });
  auto file = platform::Open("C:\\Swap.TMP", OpenMode::Truncate);
  file->Write("line 1\r\n");
  EXPECT_THROW(file->Write("line 2\r\n"), std::runtime_error);
  file.reset();
  EXPECT_EQ(host.ReadFileBytes("C:\\Swap.TMP"), "line 1\r\n");
  host.Replace("C:\\Swap.TMP", "C:\\Data.txt");
  host.CreateFolder("C:\\F");
  host.Remove("C:\\Data.txt");
  // Only changes reach the hook: ReadFileBytes does not appear.
  EXPECT_EQ(seen, (std::vector<std::string>{"Open C:\\Swap.TMP", "Write C:\\Swap.TMP",
                                            "Write C:\\Swap.TMP", "Replace C:\\Swap.TMP",
                                            "CreateFolder C:\\F", "Remove C:\\Data.txt"}));
}

// Over a host with a drive map, the test host maps C: and reads KELO_DRIVE_<L> from its table
// only while it lives; the map's own mappings and variables come back afterwards.
TEST(TestHost, ItLendsTheDriveMapOfTheHostItWrapsAndGivesItBack) {
  platform::PosixHost inner;
  platform::DriveMap& drives = *inner.Drives();
  drives.Map('D', "/srv/d");
  // Taken beforehand, to compare once the test host is gone.
  const std::string driveEBefore = inner.HostPath("E:\\x");
  {
    TestHost host(inner);
    // While the test host lives, the inner host's own map sends C: into the test host's folder.
    EXPECT_EQ(inner.HostPath("C:\\x"), host.DriveC() + "/x");
    host.SetEnvironment("KELO_DRIVE_E", "/srv/e");
    // The drive letter matches without regard to case.
    EXPECT_EQ(inner.HostPath("e:\\x"), "/srv/e/x");
    // A change made through the lent map lasts only as long as the test host.
    host.Drives()->Map('D', "/srv/other");
    EXPECT_EQ(platform::CurrentHost().HostPath("D:\\x"), "/srv/other/x");
  }
  EXPECT_EQ(inner.HostPath("D:\\x"), "/srv/d/x");
  EXPECT_EQ(inner.HostPath("E:\\x"), driveEBefore);
  // C: is not left recorded as mapped by hand once the map is given back.
  EXPECT_FALSE(drives.MappedByHand('C'));
}

// A host with drives of its own (Windows) has no drive map: the test host then moves every path
// on C: into its folder itself. Played here by the POSIX host with its map hidden, reaching the
// test host's folder as Z:.
class HostWithOwnDrives : public platform::PosixHost {
 public:
  // Hiding the map sends the test host down its no-map path, while HostPath and WindowsPath still
  // translate through the hidden map.
  platform::DriveMap* Drives() override { return nullptr; }
  std::string HostPath(const std::string& windowsPath) override {
    return PosixHost::Drives()->HostPath(windowsPath);
  }
  std::string WindowsPath(const std::string& hostPath) override {
    return PosixHost::Drives()->WindowsPath(hostPath);
  }
};

TEST(TestHost, OverAHostWithoutADriveMapPathsOnCAreMovedIntoItsFolder) {
  HostWithOwnDrives inner;
  TestHost host(inner);
  EXPECT_EQ(host.Drives(), nullptr);
  const std::string c = host.DriveC();
  EXPECT_TRUE(platform::Stat("C:\\Prog").isFolder);
  EXPECT_TRUE(std::filesystem::is_directory(c + "/Prog"));

  host.WriteFileBytes("C:\\Data\\Bank.txt", "k=v\r\n");
  // The asked path's case and slashes are matched onto the names on disk.
  EXPECT_EQ(host.HostPath("c:/data/BANK.TXT"), c + "/Data/Bank.txt");
  EXPECT_EQ(host.WindowsPath(c + "/Data"), "C:\\Data");
  // The folder itself is the root, C:\.
  EXPECT_EQ(host.WindowsPath(c), "C:\\");
  // The name comes back with the case it is stored in, whatever the case asked.
  EXPECT_EQ(host.ReportedName("C:\\data\\bank.TXT"), "Bank.txt");
  {
    auto file = platform::Open("C:\\Data\\Bank.txt", OpenMode::Append);
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(file->Write("a=b\r\n"));
  }
  EXPECT_TRUE(host.Rename("C:\\Data\\Bank.txt", "C:\\Moved.txt"));
  EXPECT_EQ(host.ReadFileBytes("C:\\Moved.txt"), "k=v\r\na=b\r\n");
  host.SetEnvironment("TEMP", c + "/T");
  // A value that lies in the folder comes back as a C: path.
  EXPECT_EQ(platform::Environment("TEMP"), "C:\\T");
  // Only the drive C: is moved; a name that merely starts with "C:" is left alone.
  EXPECT_EQ(host.HostPath("Z:\\tmp"), "/tmp");
  // "CD:" is no drive C:, so it is not moved into the folder.
  EXPECT_FALSE(platform::Exists("CD:\\Prog"));
}

}  // namespace
