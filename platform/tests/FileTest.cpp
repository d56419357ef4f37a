/*
 * Tests files opened by path through a TestHost. The cases cover line reading with its line-end
 * rules and 1-based line starts, open file numbers, byte access at 1-based positions and write
 * modes. They also cover rename and replace, folders, locks, cutting and syncing, reads failed
 * through the test host's ReadFault, copied access rights, file stamps and file facts.
 * ReadAllLines reads lines with File, and ExpectedLines applies the line rule written out plainly;
 * tests compare the two.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <random>
#include <vector>

#include "platform/DriveMap.h"
#include "platform/Forms.h"
#include "platform/testing/TestHost.h"

namespace {

using platform::File;
using platform::OpenMode;
using platform::testing::TestHost;

// A line as read, with the 1-based offset of its first byte in the file; the defaulted == compares
// both fields.
struct Line {
  std::string text;
  int64_t start;
  bool operator==(const Line&) const = default;
};

// Lets gtest print a Line with its text escaped, so a failure shows CR and LF bytes.
std::ostream& operator<<(std::ostream& stream, const Line& line) {
  return stream << "{" << testing::PrintToString(line.text) << " @" << line.start << "}";
}

// Records LastLineStart after each line read. A file that does not open gives no lines.
std::vector<Line> ReadAllLines(const std::string& path) {
  std::vector<Line> lines;
  auto file = platform::Open(path, OpenMode::Read);
  if (!file) return lines;
  std::string text;
  while (!file->AtEnd() && file->ReadLine(text)) lines.push_back({text, file->LastLineStart()});
  // Once reading has stopped, a further ReadLine must also fail, so nothing is produced past the
  // end.
  EXPECT_FALSE(file->ReadLine(text));
  return lines;
}

// The rule, written plainly: CR LF or a lone CR ends a line; a last line may lack its end.
std::vector<Line> ExpectedLines(const std::string& content) {
  // Starts are 1-based, hence the + 1: "a\r\nb" gives {"a", 1} and {"b", 4}.
  std::vector<Line> lines;
  size_t start = 0;
  while (start < content.size()) {
    size_t end = content.find('\r', start);
    if (end == std::string::npos) {
      lines.push_back({content.substr(start), static_cast<int64_t>(start) + 1});
      break;
    }
    lines.push_back({content.substr(start, end - start), static_cast<int64_t>(start) + 1});
    start = end + 1;
    // A LF right after the CR belongs to that line end; a LF anywhere else stays in the text.
    if (start < content.size() && content[start] == '\n') ++start;
  }
  return lines;
}

// In the first case, bytes 1 to 13 are a CR LF b CR c LF d CR LF CR LF e. So "a" starts at 1, "b"
// at 4 (ended by the lone CR at 5) and "c\nd" at 6 (keeping its LF). The empty line starts at 11
// and "e" at 13. A final CR LF or CR adds no empty line.
TEST(Files, LinesEndAtCrLfOrALoneCrButNotAtALoneLf) {
  TestHost host;
  struct Case {
    std::string content;
    std::vector<Line> lines;
  };
  const Case cases[] = {
      {"a\r\nb\rc\nd\r\n\r\ne", {{"a", 1}, {"b", 4}, {"c\nd", 6}, {"", 11}, {"e", 13}}},
      {"", {}},
      {"\r\n", {{"", 1}}},
      {"x", {{"x", 1}}},
      {"x\r", {{"x", 1}}},
      {"\r\r", {{"", 1}, {"", 2}}},
      {"a\n", {{"a\n", 1}}},
      {"k = v\r\n\r\nINTERNAL FLAG = EXISTS!\r\n",
       {{"k = v", 1}, {"", 8}, {"INTERNAL FLAG = EXISTS!", 10}}},
  };
  for (const auto& item : cases) {
    // Each case overwrites the same file with its whole content.
    host.WriteFileBytes("C:\\Lines.txt", item.content);
    EXPECT_EQ(ReadAllLines("C:\\Lines.txt"), item.lines) << testing::PrintToString(item.content);
  }
}

// The first CR LF sits at 0-based bytes 65535 and 65536, so the pair straddles the 65536-byte
// mark. The lone CR is byte 131071, the last before 131072, and "c" follows it. After that come
// runs of up to 2999 bytes with random ends. The fixed seed 7 makes every run build the same
// content.
TEST(Files, LineEndsSplitAcrossReadBuffersStillCountOnce) {
  TestHost host;
  std::mt19937 generator(7);
  std::string content;
  // A CR LF pair straddling the 64 KiB mark, a lone CR right on it, then a random mix.
  content += std::string(65535, 'a') + "\r\n";
  content += std::string(65535 - 1, 'b') + "\r" + "c";
  const char* ends[] = {"\r\n", "\r", "\n", ""};
  while (content.size() < 400'000) {
    content += std::string(generator() % 3000, static_cast<char>('d' + generator() % 20));
    content += ends[generator() % 4];
  }
  host.WriteFileBytes("C:\\Big.txt", content);
  std::vector<Line> lines = ReadAllLines("C:\\Big.txt");
  std::vector<Line> expected = ExpectedLines(content);
  // Checking the sizes first keeps the loop from indexing past either vector, and the first
  // differing line stops the test with its number.
  ASSERT_EQ(lines.size(), expected.size());
  for (size_t index = 0; index < lines.size(); ++index) {
    ASSERT_EQ(lines[index], expected[index]) << "line " << index + 1;
  }
}

// After one line the reader must not be at the end. Write on a file opened for reading returns
// false.
TEST(Files, ReadingStopsWithoutTouchingTheRest) {
  TestHost host;
  host.WriteFileBytes("C:\\Stop.txt", "first\r\nsecond\r\n");
  auto file = platform::Open("C:\\Stop.txt", OpenMode::Read);
  ASSERT_NE(file, nullptr);
  std::string line;
  ASSERT_TRUE(file->ReadLine(line));
  EXPECT_EQ(line, "first");
  EXPECT_FALSE(file->AtEnd());
  EXPECT_FALSE(file->Write("x"));  // a file opened for reading does not write
}

// Each open takes the lowest free number from 1, and a failed open takes none. With 1 and 3 held,
// the next two opens get 2 and then 4. After 1 and 2 close, the next open gets 1; that file closes
// at the end of its statement.
TEST(Files, EachOpenFileHoldsTheLowestFreeNumber) {
  TestHost host;
  host.WriteFileBytes("C:\\x.txt", "x");
  auto first = platform::Open("C:\\x.txt", OpenMode::Read);
  auto second = platform::Open("C:\\x.txt", OpenMode::Read);
  auto third = platform::Open("C:\\x.txt", OpenMode::Append);
  ASSERT_TRUE(first && second && third);
  EXPECT_EQ(first->Number(), 1);
  EXPECT_EQ(second->Number(), 2);
  EXPECT_EQ(third->Number(), 3);

  second.reset();
  EXPECT_EQ(platform::Open("C:\\missing.txt", OpenMode::Read), nullptr);  // takes no number
  auto fourth = platform::Open("C:\\x.txt", OpenMode::Read);
  EXPECT_EQ(fourth->Number(), 2);
  auto fifth = platform::Open("C:\\x.txt", OpenMode::Read);
  EXPECT_EQ(fifth->Number(), 4);
  first.reset();
  fourth.reset();
  EXPECT_EQ(platform::Open("C:\\x.txt", OpenMode::Read)->Number(), 1);
}

// The file is 21 bytes ("k=old value\r\n" is 13, "next=1\r\n" is 8), and position 3 is the 'o' of
// "old". ReadBytes(20, 5) can read only bytes 20 and 21; it returns false but leaves those bytes
// in the output. Position 0 is refused for reading and writing.
TEST(Files, BytesAreReadAndWrittenAtOneBasedPositions) {
  TestHost host;
  host.WriteFileBytes("C:\\Data.txt", "k=old value\r\nnext=1\r\n");
  auto file = platform::Open("C:\\Data.txt", OpenMode::Bytes);
  ASSERT_NE(file, nullptr);
  std::string bytes;
  EXPECT_TRUE(file->ReadBytes(3, 3, bytes));
  EXPECT_EQ(bytes, "old");
  EXPECT_TRUE(file->WriteBytes(3, "new"));
  EXPECT_TRUE(file->ReadBytes(1, 1, bytes));
  EXPECT_EQ(bytes, "k");
  EXPECT_FALSE(file->ReadBytes(20, 5, bytes));  // only two bytes are left
  EXPECT_EQ(bytes, "\r\n");
  EXPECT_FALSE(file->ReadBytes(0, 1, bytes));
  EXPECT_FALSE(file->WriteBytes(0, "x"));
  EXPECT_FALSE(file->Write("appended"));  // byte access writes only by position
  file.reset();
  EXPECT_EQ(host.ReadFileBytes("C:\\Data.txt"), "k=new value\r\nnext=1\r\n");
  EXPECT_EQ(platform::Open("C:\\Missing.txt", OpenMode::Bytes), nullptr);
}

// The helper returns false both when the open fails and when Write fails.
TEST(Files, WriteModesAppendTruncateAndClaimExclusively) {
  TestHost host;
  auto write = [](const std::string& path, OpenMode mode, std::string_view text) {
    auto file = platform::Open(path, mode);
    return file && file->Write(text);
  };
  EXPECT_TRUE(write("C:\\Log.txt", OpenMode::Append, "one\r\n"));
  EXPECT_TRUE(write("C:\\Log.txt", OpenMode::Append, "two\r\n"));
  EXPECT_EQ(host.ReadFileBytes("C:\\Log.txt"), "one\r\ntwo\r\n");

  EXPECT_TRUE(write("C:\\Log.txt", OpenMode::Truncate, "fresh"));
  EXPECT_EQ(host.ReadFileBytes("C:\\Log.txt"), "fresh");

  // CreateNew fails on an existing file and leaves its content as it was.
  EXPECT_FALSE(write("C:\\Log.txt", OpenMode::CreateNew, "claimed"));
  EXPECT_EQ(host.ReadFileBytes("C:\\Log.txt"), "fresh");
  auto claim = platform::Open("C:\\Swap.TMP", OpenMode::CreateNew);
  ASSERT_NE(claim, nullptr);
  EXPECT_EQ(platform::Open("C:\\Swap.TMP", OpenMode::CreateNew), nullptr);  // still claimed
  // A claim holds against every spelling of the name, and a folder opens neither for reading nor
  // for appending.
  EXPECT_EQ(platform::Open("C:\\SWAP.tmp", OpenMode::CreateNew), nullptr);  // in any case

  host.CreateFolder("C:\\Folder");
  EXPECT_EQ(platform::Open("C:\\Folder", OpenMode::Read), nullptr);
  EXPECT_EQ(platform::Open("C:\\Folder", OpenMode::Append), nullptr);
}

// Rename fails on an existing target, leaving both files unchanged, and fails on a missing source.
// Replace overwrites the target and removes the source.
TEST(Files, RenameNeverOverwritesButReplaceDoes) {
  TestHost host;
  host.WriteFileBytes("C:\\a.txt", "A");
  host.WriteFileBytes("C:\\b.txt", "B");
  EXPECT_FALSE(host.Rename("C:\\a.txt", "C:\\b.txt"));
  EXPECT_EQ(host.ReadFileBytes("C:\\a.txt"), "A");
  EXPECT_EQ(host.ReadFileBytes("C:\\b.txt"), "B");

  EXPECT_TRUE(host.Rename("C:\\a.txt", "C:\\c.txt"));
  EXPECT_FALSE(platform::Exists("C:\\a.txt"));
  EXPECT_EQ(host.ReadFileBytes("C:\\c.txt"), "A");
  EXPECT_FALSE(host.Rename("C:\\missing.txt", "C:\\d.txt"));

  EXPECT_TRUE(host.Replace("C:\\c.txt", "C:\\b.txt"));
  EXPECT_EQ(host.ReadFileBytes("C:\\b.txt"), "A");
  EXPECT_FALSE(platform::Exists("C:\\c.txt"));
}

// Remove finds the file without regard to case and fails on a missing file or a folder.
// CreateFolder fails when the folder exists or its parent is missing.
TEST(Files, RemoveDeletesFilesOnlyAndCreateFolderMakesOneLevel) {
  TestHost host;
  host.WriteFileBytes("C:\\x.txt", "x");
  EXPECT_TRUE(host.Remove("C:\\X.TXT"));
  EXPECT_FALSE(platform::Exists("C:\\x.txt"));
  EXPECT_FALSE(host.Remove("C:\\x.txt"));

  EXPECT_TRUE(host.CreateFolder("C:\\Folder"));
  EXPECT_FALSE(host.CreateFolder("C:\\Folder"));
  EXPECT_FALSE(host.CreateFolder("C:\\Not\\There"));
  EXPECT_TRUE(platform::Stat("C:\\folder").isFolder);
  EXPECT_FALSE(host.Remove("C:\\Folder"));
}

TEST(Files, LockIsExclusiveUntilTheFileCloses) {
  TestHost host;
  host.WriteFileBytes("C:\\Locked.txt", "x");
  std::string hostPath = host.HostPath("C:\\Locked.txt");
  // Uses an independent descriptor and a non-blocking flock, so the check never waits and sees the
  // lock taken through File::Lock.
  auto tryLock = [&] {
    int descriptor = ::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC);
    bool locked = ::flock(descriptor, LOCK_EX | LOCK_NB) == 0;
    ::close(descriptor);
    return locked;
  };
  auto file = platform::Open("C:\\Locked.txt", OpenMode::Append);
  ASSERT_TRUE(file->Lock());
  EXPECT_FALSE(tryLock());
  // Closing the File must release the lock without an explicit unlock.
  file.reset();
  EXPECT_TRUE(tryLock());
}

// TryLock on a second File for the same path fails at once while the first holds the lock and
// succeeds once that File closes.
TEST(Files, TryLockFailsAtOnceWhileAnotherOpenFileHoldsTheLock) {
  TestHost host;
  host.WriteFileBytes("C:\\Claim.tmp", "x");
  auto holder = platform::Open("C:\\Claim.tmp", OpenMode::Append);
  ASSERT_TRUE(holder->TryLock());
  auto waiter = platform::Open("C:\\Claim.tmp", OpenMode::Read);
  EXPECT_FALSE(waiter->TryLock());
  holder.reset();
  EXPECT_TRUE(waiter->TryLock());
}

// "k=1\r\nhalf" is 9 bytes, and SetLength(5) keeps "k=1\r\n". One File::Sync and one SyncFolder
// must each be counted once. SetLength on a file opened for reading fails.
TEST(Files, SetLengthCutsAFileBackAndSyncIsCounted) {
  TestHost host;
  auto file = platform::Open("C:\\Cut.txt", OpenMode::Append);
  ASSERT_TRUE(file->Write("k=1\r\nhalf"));
  ASSERT_TRUE(file->SetLength(5));
  EXPECT_TRUE(file->Sync());
  file.reset();
  EXPECT_EQ(host.ReadFileBytes("C:\\Cut.txt"), "k=1\r\n");
  EXPECT_TRUE(host.SyncFolder("C:\\Cut.txt"));
  EXPECT_EQ(host.Counts().sync, 1);
  EXPECT_EQ(host.Counts().syncFolder, 1);
  auto reader = platform::Open("C:\\Cut.txt", OpenMode::Read);
  EXPECT_FALSE(reader->SetLength(0));
}

// The fault fails every read at an offset above 0, so only the first block, read at 0, succeeds
// and gives "a=1". The 100000-byte line needs a later read. That ReadLine returns false with both
// ReadFailed and AtEnd true, so only ReadFailed tells the failure from the end.
TEST(Files, AFailedReadIsToldApartFromTheEndOfTheFile) {
  TestHost host;
  std::string content = "a=1\r\n" + std::string(100'000, 'x') + "\r\nb=2\r\n";
  host.WriteFileBytes("C:\\Failing.txt", content);
  host.SetReadFault([](const std::string& path, int64_t position) {
    return path == "C:\\Failing.txt" && position > 0;
  });
  auto file = platform::Open("C:\\Failing.txt", OpenMode::Read);
  std::string line;
  ASSERT_TRUE(file->ReadLine(line));
  EXPECT_EQ(line, "a=1");
  EXPECT_FALSE(file->ReadFailed());
  EXPECT_FALSE(file->ReadLine(line));  // the long line runs past the first block
  EXPECT_TRUE(file->ReadFailed());
  EXPECT_TRUE(file->AtEnd());

  // An empty function removes the fault, and the whole file then reads without failure.
  host.SetReadFault({});
  auto whole = platform::Open("C:\\Failing.txt", OpenMode::Read);
  while (whole->ReadLine(line)) {
  }
  EXPECT_FALSE(whole->ReadFailed());

  // A fault on every read makes ReadBytes fail and sets ReadFailed as well.
  host.SetReadFault([](const std::string&, int64_t) { return true; });
  auto bytes = platform::Open("C:\\Failing.txt", OpenMode::Bytes);
  std::string read;
  EXPECT_FALSE(bytes->ReadBytes(1, 3, read));
  EXPECT_TRUE(bytes->ReadFailed());
}

// New.txt must take Private.txt's 0600 in place of its own 0644, compared over all 07777 bits. A
// missing model makes CopyAccess return false.
TEST(Files, CopyAccessGivesTheReplacementTheRightsOfTheFileItReplaces) {
  TestHost host;
  host.WriteFileBytes("C:\\Private.txt", "k=1\r\n");
  host.WriteFileBytes("C:\\New.txt", "k=2\r\n");
  ASSERT_EQ(::chmod(host.HostPath("C:\\Private.txt").c_str(), 0600), 0);
  ASSERT_EQ(::chmod(host.HostPath("C:\\New.txt").c_str(), 0644), 0);
  ASSERT_TRUE(host.CopyAccess("C:\\Private.txt", "C:\\New.txt"));
  struct stat facts;
  ASSERT_EQ(::stat(host.HostPath("C:\\New.txt").c_str(), &facts), 0);
  EXPECT_EQ(facts.st_mode & 07777, 0600u);
  EXPECT_FALSE(host.CopyAccess("C:\\Missing.txt", "C:\\New.txt"));
}

// Sets the access and modification times to the same value. ASSERT_EQ in a void helper only
// returns from the helper.
void SetModified(const std::string& hostPath, time_t seconds, long nanoseconds) {
  struct timespec times[2] = {{seconds, nanoseconds}, {seconds, nanoseconds}};
  ASSERT_EQ(::utimensat(AT_FDCWD, hostPath.c_str(), times, 0), 0);
}

// A missing file stamps as empty. Times 100 nanoseconds apart in the same second give different
// stamps. The stamp ends with the length " 5", has no surrounding spaces and is the same whatever
// case the path is written in.
TEST(Files, FileStampChangesWithTheTimeToTheNanosecondAndWithTheLength) {
  TestHost host;
  EXPECT_EQ(platform::FileStamp(platform::Stat("C:\\Data.txt")), "");
  host.WriteFileBytes("C:\\Data.txt", "k=1\r\n");
  std::string hostPath = host.HostPath("C:\\Data.txt");

  SetModified(hostPath, 1'060'956'207, 100);
  std::string first = platform::FileStamp(platform::Stat("C:\\Data.txt"));
  SetModified(hostPath, 1'060'956'207, 200);  // the same second, the same length
  std::string second = platform::FileStamp(platform::Stat("C:\\Data.txt"));
  EXPECT_NE(first, second);
  EXPECT_EQ(second, platform::FileStamp(platform::Stat("C:\\data.TXT")));
  EXPECT_EQ(second.substr(second.size() - 2), " 5");
  EXPECT_EQ(second, Forms::Trim(second));

  // Rewriting with 6 bytes and resetting the same time makes the stamp differ by length alone.
  host.WriteFileBytes("C:\\Data.txt", "k=22\r\n");
  SetModified(hostPath, 1'060'956'207, 200);  // the same time, another length
  EXPECT_NE(platform::FileStamp(platform::Stat("C:\\Data.txt")), second);
}

// Surrounding spaces are ignored, but another nanosecond, second or length, or an extra digit,
// fails. An empty stamp matches only default FileFacts, and a filled stamp does not match them.
// The hand-written text holds the same second, nanosecond and length but is not what FileStamp
// makes, and it must not match.
TEST(Files, StampsMatchByTheirNumbers) {
  TestHost host;
  host.WriteFileBytes("C:\\Data.txt", "k=1\r\n");
  SetModified(host.HostPath("C:\\Data.txt"), 1'060'956'207, 5);
  platform::FileFacts facts = platform::Stat("C:\\Data.txt");
  std::string stamp = platform::FileStamp(facts);
  platform::FileFacts otherTime = facts;
  otherTime.modified.nanosecond = 6;
  platform::FileFacts otherSecond = facts;
  otherSecond.modifiedSeconds += 1;
  platform::FileFacts otherLength = facts;
  otherLength.length = 50;
  struct Case {
    std::string stamp;
    const platform::FileFacts& facts;
    bool matches;
  };
  const Case cases[] = {
      {stamp, facts, true},
      {"  " + stamp + " ", facts, true},
      {stamp, otherTime, false},
      {stamp, otherSecond, false},
      {stamp, otherLength, false},
      {stamp + "0", facts, false},
      {"", facts, false},
      {"", platform::FileFacts{}, true},
      {stamp, platform::FileFacts{}, false},
      {"1060956207.5 5", facts, false},
  };
  for (const Case& test : cases) {
    EXPECT_EQ(platform::StampMatches(test.stamp, test.facts), test.matches) << test.stamp;
  }
  // Starts as 80 'x' bytes, so leftover x's would show if AssignFileStamp only wrote over the
  // front.
  std::string reused(80, 'x');
  platform::AssignFileStamp(facts, reused);
  EXPECT_EQ(reused, stamp);
}

// Lookups follow the folder's current content: a file spelled exactly as asked wins once it
// appears, and the case-blind match returns once it is gone.
TEST(Files, RepeatedPathsFollowTheFilesAsTheyAre) {
  TestHost host;
  host.WriteFileBytes("C:\\Data.txt", "12345");
  EXPECT_EQ(platform::Stat("C:\\data.TXT").length, 5);  // found without regard to case
  // A file of exactly the spelling asked for wins from then on.
  std::string spelledAsAsked = host.DriveC() + "/data.TXT";
  {
    std::ofstream file(spelledAsAsked, std::ios::binary);
    file << "123";
  }
  EXPECT_EQ(platform::Stat("C:\\data.TXT").length, 3);
  ASSERT_EQ(::unlink(spelledAsAsked.c_str()), 0);
  EXPECT_EQ(platform::Stat("C:\\data.TXT").length, 5);
  auto file = platform::Open("C:\\data.TXT", OpenMode::Read);
  std::string line;
  ASSERT_TRUE(file && file->ReadLine(line));
  EXPECT_EQ(line, "12345");

  // A drive mapped elsewhere takes its paths with it.
  std::string first = host.DriveC() + "/first";
  std::string second = host.DriveC() + "/second";
  ASSERT_EQ(::mkdir(first.c_str(), 0700), 0);
  ASSERT_EQ(::mkdir(second.c_str(), 0700), 0);
  // Once D: is mapped to another folder, D:\x.txt is looked up there and no longer found.
  host.Drives()->Map('D', first);
  host.WriteFileBytes("D:\\x.txt", "1");
  EXPECT_TRUE(platform::Stat("D:\\x.txt").exists);
  host.Drives()->Map('D', second);
  EXPECT_FALSE(platform::Stat("D:\\x.txt").exists);
  EXPECT_FALSE(platform::Open("D:\\x.txt", OpenMode::Read));
}

// ReadBlock returns the bytes read, 0 at the end and -1 on a failed read. Concatenating the blocks
// must give the whole text.
TEST(Files, BlocksReadTheWholeFileAndTellAFailedRead) {
  TestHost host;
  std::string text;
  for (int index = 0; index < 5000; ++index) text += "line " + std::to_string(index) + "\r\n";
  host.WriteFileBytes("C:\\Data.txt", text);
  auto file = platform::Open("C:\\Data.txt", OpenMode::Read);
  ASSERT_TRUE(file);
  std::string read;
  char block[1000];
  int64_t count;
  while ((count = file->ReadBlock(block, sizeof block)) > 0)
    read.append(block, static_cast<size_t>(count));
  EXPECT_EQ(count, 0);
  EXPECT_EQ(read, text);
  EXPECT_FALSE(file->ReadFailed());

  // A read that fails at the second block is told apart from the end of the file.
  host.SetReadFault([](const std::string&, int64_t position) { return position >= 1000; });
  file = platform::Open("C:\\Data.txt", OpenMode::Read);
  EXPECT_EQ(file->ReadBlock(block, sizeof block), 1000);
  EXPECT_EQ(file->ReadBlock(block, sizeof block), -1);
  EXPECT_TRUE(file->ReadFailed());
  EXPECT_EQ(platform::Open("C:\\Data.txt", OpenMode::Append)->ReadBlock(block, sizeof block), -1);
}

// The modification time keeps its nanoseconds. A hard link gives two names the same identity.
// Facts of an open File still report 5 bytes after its path is removed.
TEST(Files, FactsTellLengthTimeAndIdentity) {
  TestHost host;
  host.WriteFileBytes("C:\\Data.txt", "12345");
  std::string hostPath = host.HostPath("C:\\Data.txt");
  SetModified(hostPath, 1'060'956'207, 550'000'000);
  ASSERT_EQ(::link(hostPath.c_str(), (host.DriveC() + "/Other.txt").c_str()), 0);

  platform::FileFacts facts = platform::Stat("C:\\Data.txt");
  EXPECT_TRUE(facts.exists);
  EXPECT_FALSE(facts.isFolder);
  EXPECT_EQ(facts.length, 5);
  EXPECT_EQ(facts.modified.nanosecond, 550'000'000);
  EXPECT_EQ(facts.modified.year, 2003);
  platform::FileFacts other = platform::Stat("C:\\Other.txt");
  EXPECT_EQ(facts.identity, other.identity);

  auto file = platform::Open("C:\\Data.txt", OpenMode::Read);
  ASSERT_TRUE(host.Remove("C:\\Data.txt"));
  EXPECT_EQ(file->Facts().length, 5);  // the open file, not the path
  EXPECT_FALSE(platform::Exists("C:\\Data.txt"));
}

}  // namespace
