// The interface-file queue: entries written, read oldest first and removed through a swap file.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "databank/testing/LocationIndex.h"
#include "logs_interface/File.h"
#include "platform/testing/ModuleState.h"
#include "queue/Queue.h"
#include "queue/tests/QueueFixture.h"

namespace {

using QueueTesting::Header;
using QueueTesting::QueuePath;

class QueueTest : public QueueTesting::QueueFixture {};

TEST_F(QueueTest, EntryIsTheStampedHeaderAndTheTextEachEndedByLineBreak) {
  File::WriteEntry(QueuePath, "DO hello");
  File::WriteEntry(QueuePath, "second");

  EXPECT_EQ(QueueBytes(), Header + "DO hello\r\n" + Header + "second\r\n");
}

// Every text is read back with CR LF after each of its lines, and the last entry's removal
// leaves the file present but empty.
TEST_F(QueueTest, SingleEntryRoundTripsAndItsRemovalLeavesAnEmptyFile) {
  struct Case {
    const char* text;
    const char* readBack;
  };
  const Case cases[] = {
      {"hello", "hello\r\n"},
      {"a\r\nb", "a\r\nb\r\n"},
      {"\r\n", "\r\n\r\n"},
      {"  padded  ", "  padded  \r\n"},
      {"ends with a break\r\n", "ends with a break\r\n\r\n"},
  };
  for (const Case& item : cases) {
    SCOPED_TRACE(item.text);
    host.WriteFileBytes(QueuePath, "");
    File::WriteEntry(QueuePath, item.text);

    EXPECT_EQ(File::ReadTopEntry(QueuePath), item.readBack);
    File::DeleteTopEntry(QueuePath);

    EXPECT_TRUE(platform::Exists(QueuePath));
    EXPECT_EQ(QueueBytes(), "");
    EXPECT_EQ(File::ReadTopEntry(QueuePath), "");
  }
}

// Another writer may have stopped in the middle of a line; our header must still start a line of
// its own, or the entry would be swallowed by the one before it.
TEST_F(QueueTest, EntryAfterAnUnendedLastLineStartsOnALineOfItsOwn) {
  struct Case {
    std::string before;
    std::string lineEnd;  // written before the header
  };
  for (const Case& test : std::vector<Case>{{"", ""},
                                            {Header + "x", "\r\n"},
                                            {Header + "x\n", "\r\n"},
                                            {Header + "x\r", ""},
                                            {Header + "x\r\n", ""}}) {
    SCOPED_TRACE(test.before);
    host.WriteFileBytes(QueuePath, test.before);

    File::WriteEntry(QueuePath, "hello");

    EXPECT_EQ(QueueBytes(), test.before + test.lineEnd + Header + "hello\r\n");
    if (!test.before.empty()) {
      File::DeleteTopEntry(QueuePath);
      EXPECT_EQ(File::ReadTopEntry(QueuePath), "hello\r\n");
    }
  }
}

TEST_F(QueueTest, EntriesAreTakenOldestFirst) {
  for (const char* text : {"one", "two\r\nlines", "three"}) File::WriteEntry(QueuePath, text);

  std::vector<std::string> taken;
  for (std::string top = File::ReadTopEntry(QueuePath); !top.empty();
       top = File::ReadTopEntry(QueuePath)) {
    taken.push_back(top);
    File::DeleteTopEntry(QueuePath);
  }

  EXPECT_EQ(taken, (std::vector<std::string>{"one\r\n", "two\r\nlines\r\n", "three\r\n"}));
}

TEST_F(QueueTest, BlankTextOrPathWritesNothing) {
  File::WriteEntry(QueuePath, "");
  File::WriteEntry(QueuePath, "   ");
  File::WriteEntry("  ", "text");

  EXPECT_FALSE(platform::Exists(QueuePath));
  EXPECT_EQ(File::ReadTopEntry("  "), "");
}

TEST_F(QueueTest, NameWithoutDriveLiesInTheProgramFolder) {
  File::WriteEntry("Verrin.interface.POF", "hello");

  EXPECT_EQ(host.ReadFileBytes("C:\\Prog\\Verrin.interface.POF"), Header + "hello\r\n");
  EXPECT_EQ(File::ReadTopEntry("Verrin.interface.POF"), "hello\r\n");
}

// The text is not escaped: a line that begins with "---" ends the entry on reading, and after
// the removal it heads an entry of its own, one without text.
TEST_F(QueueTest, TextLineBeginningWithDashesBecomesAnEntryOfItsOwn) {
  File::WriteEntry(QueuePath, "first\r\n--- not a header");
  File::WriteEntry(QueuePath, "second");

  EXPECT_EQ(File::ReadTopEntry(QueuePath), "first\r\n");
  File::DeleteTopEntry(QueuePath);

  EXPECT_EQ(QueueBytes(), "--- not a header\r\n" + Header + "second\r\n");
  EXPECT_EQ(File::ReadTopEntry(QueuePath), "");
}

TEST_F(QueueTest, LinesBeforeTheFirstHeaderBelongToTheOldestEntry) {
  host.WriteFileBytes(QueuePath, "stray\r\n" + Header + "one\r\n" + Header + "two\r\n");

  EXPECT_EQ(File::ReadTopEntry(QueuePath), "stray\r\none\r\n");
  File::DeleteTopEntry(QueuePath);

  EXPECT_EQ(QueueBytes(), Header + "two\r\n");
}

// Only an oldest entry without text that another entry follows is discarded: anything else may
// still be a message.
TEST_F(QueueTest, DiscardEmptyTopEntryRemovesOnlyATextlessEntryWithAnotherBehindIt) {
  struct Case {
    std::string before;
    std::string after;
  };
  const Case cases[] = {
      {Header + Header + "two\r\n", Header + "two\r\n"},
      {"--- x\r\n--- y\r\n" + Header + "two\r\n", "--- y\r\n" + Header + "two\r\n"},
      {Header + "one\r\n" + Header + "two\r\n", Header + "one\r\n" + Header + "two\r\n"},
      {"stray\r\n" + Header + Header + "two\r\n", "stray\r\n" + Header + Header + "two\r\n"},
      {Header, Header},
  };
  for (const Case& item : cases) {
    SCOPED_TRACE(item.before);
    host.WriteFileBytes(QueuePath, item.before);

    File::DiscardEmptyTopEntry(QueuePath);

    EXPECT_EQ(QueueBytes(), item.after);
  }
}

TEST_F(QueueTest, SwapNameCarriesFileNameSequenceAndRandomNumberInHex) {
  // 0.5 * 4095 = 2047.5 goes to the even 2048, hexadecimal 800; 1.0 gives 4095, FFF.
  host.QueueRandom({0.5, 0.0, 1.0});
  std::string mapped = File::MapInterfacePath(QueuePath);

  std::string first = File::AllocateQueueSwap(mapped);
  EXPECT_EQ(first, "C:\\TEMP\\CFP.KeloC.interface.POF.1.800.TMP");

  // The first name now exists, so the sequence number moves past it.
  host.WriteFileBytes("C:\\TEMP\\CFP.KeloC.interface.POF.1.0.TMP", "");
  EXPECT_EQ(File::AllocateQueueSwap(mapped), "C:\\TEMP\\CFP.KeloC.interface.POF.2.FFF.TMP");
}

TEST_F(QueueTest, RemovalLeavesNoSwapFileBehind) {
  File::WriteEntry(QueuePath, "one");
  File::WriteEntry(QueuePath, "two");
  host.QueueRandom({0.5});

  File::DeleteTopEntry(QueuePath);

  EXPECT_EQ(QueueBytes(), Header + "two\r\n");
  EXPECT_FALSE(platform::Exists("C:\\TEMP\\CFP.KeloC.interface.POF.1.800.TMP"));
}

// The swap file takes the interface file's place only once it holds every remaining entry, so a
// remover that stops at any earlier step, or a swap that cannot be made, loses nothing.
TEST_F(QueueTest, RemoverStoppingBeforeTheSwapTakesOverLeavesEveryEntry) {
  File::WriteEntry(QueuePath, "one");
  File::WriteEntry(QueuePath, "two");
  const std::string before = QueueBytes();
  for (const char* step : {"Open", "Write", "Replace"}) {
    SCOPED_TRACE(step);
    host.SetFaultHook([step](std::string_view operation, const std::string& path) {
      if (operation == step && path.find("CFP.") != std::string::npos)
        throw std::runtime_error("the remover stops here");
    });

    EXPECT_THROW(File::DeleteTopEntry(QueuePath), std::runtime_error);

    host.SetFaultHook(nullptr);
    EXPECT_EQ(QueueBytes(), before);
  }
}

// A temporary folder that is missing, or on a volume the swap cannot be renamed from, must not
// leave the queue stuck at its oldest entry: the swap is then made beside the interface file.
TEST_F(QueueTest, RemovalWithoutAUsableSwapFolderSwapsBesideTheInterfaceFile) {
  File::WriteEntry(QueuePath, "one");
  File::WriteEntry(QueuePath, "two");
  File::ResetForTests();
  Data::ResetForTests();
  Data::Testing::WriteLocationIndex(host, {"Temporary path=C:\\No such folder"});

  File::DeleteTopEntry(QueuePath);

  EXPECT_EQ(File::ReadTopEntry(QueuePath), "two\r\n");
  EXPECT_FALSE(platform::Exists("C:\\Queue\\CFP.KeloC.interface.POF.1.800.TMP"));
}

namespace {
// A host whose temporary folder lies on another volume: nothing can be renamed out of it.
class OtherVolumeTempHost : public platform::testing::TestHost {
 public:
  bool Replace(const std::string& from, const std::string& to) override {
    if (from.rfind(QueueTesting::TempFolder, 0) == 0) return false;
    return TestHost::Replace(from, to);
  }
};
}  // namespace

TEST(QueueVolumes, RemovalWorksWhenTheTemporaryFolderIsOnAnotherVolume) {
  OtherVolumeTempHost volumes;
  platform::testing::ResetAllModules();
  Data::Testing::WriteLocationIndex(volumes, {"Temporary path=" + QueueTesting::TempFolder});
  volumes.CreateFolder(QueueTesting::TempFolder);
  volumes.CreateFolder("C:\\Queue");
  File::WriteEntry(QueuePath, "one");
  File::WriteEntry(QueuePath, "two");

  File::DeleteTopEntry(QueuePath);

  EXPECT_EQ(File::ReadTopEntry(QueuePath), "two\r\n");
  EXPECT_EQ(volumes.Counts().remove, 1);  // the swap that could not take over, and nothing else
}

TEST_F(QueueTest, OperationsLogToTheInterfaceLogWhenItIsOn) {
  File::InitInterfaceAccess();
  File::StartInterfaceLog(false);
  host.QueueRandom({0.5});

  File::WriteEntry(QueuePath, "hello");
  File::ReadTopEntry(QueuePath);
  File::DeleteTopEntry(QueuePath);
  File::ReadTopEntry(QueuePath);  // finds nothing, so logs nothing

  const std::string stamp = QueueTesting::Stamp + "| ";
  EXPECT_EQ(host.ReadFileBytes("C:\\Prog\\CFP_use.log"),
            stamp + "Wrote down (" + QueuePath + ", 1):\r\n --- Entry by CFP Default on " + stamp +
                "hello\r\n" + stamp + "Read (" + QueuePath + ", 1): [hello\r\n]\r\n" + stamp +
                "Deleted top entry from " + QueuePath +
                ", 1, swap C:\\TEMP\\CFP.KeloC.interface.POF.1.800.TMP, 2\r\n");
}

TEST_F(QueueTest, NothingIsLoggedWhileTheInterfaceLogIsOff) {
  File::WriteEntry(QueuePath, "hello");
  File::ReadTopEntry(QueuePath);
  File::DeleteTopEntry(QueuePath);

  EXPECT_FALSE(platform::Exists("C:\\Prog\\CFP_use.log"));
}

}  // namespace
