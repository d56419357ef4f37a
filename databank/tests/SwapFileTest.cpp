#include <gtest/gtest.h>

#include <algorithm>

#include "databank/Data.h"
#include "databank/internal/State.h"
#include "databank/tests/DatabankFixture.h"

using SwapFileTest = DatabankTest;
using Messages = std::vector<std::string>;

namespace {

int CountOf(const Messages& messages, const std::string& message) {
  return static_cast<int>(std::count(messages.begin(), messages.end(), message));
}

}  // namespace

TEST_F(SwapFileTest, NameComesFromTheFolderAndTheFileNameAsReported) {
  host.CreateFolder("C:\\Prog");
  Write("C:\\Prog\\SYSINFO.TXT", "");
  Write("C:\\FileLoc", "");
  Write("C:\\Data.txt", "");
  struct Case {
    const char* databank;
    const char* swap;
  };
  const Case cases[] = {
      {"C:\\Prog\\sysinfo.txt", "C:\\TEMP\\DSP.Prog.SYSINFO.TXT.TMP"},
      {"C:\\FileLoc", "C:\\TEMP\\DSP.Root.FileLoc.TMP"},
      {"C:\\Data.txt", "C:\\TEMP\\DSP.Root.Data.txt.TMP"},
      {"C:\\Prog\\missing.txt", "C:\\TEMP\\DSP.Prog..TMP"},
  };
  for (const Case& test : cases) EXPECT_EQ(Data::AllocateSwap(test.databank), test.swap);
}

TEST_F(SwapFileTest, FreeNameIsReturnedAtOnceWithOneLogLine) {
  Write(kBank, "");
  StartLog();
  host.ResetCounts();
  EXPECT_EQ(Data::AllocateSwap(kBank), kSwap);
  EXPECT_EQ(host.SleptMilliseconds(), 0);
  EXPECT_FALSE(Exists(kSwap));
  EXPECT_EQ(LogMessages(), (Messages{"Database [C:\\Data\\x.txt] ==>> allocated swap "
                                     "[C:\\TEMP\\DSP.Data.x.txt.TMP]"}));
}

TEST_F(SwapFileTest, StaleSwapIsRemovedAfterSevenSecondsAndTheRewriteRuns) {
  Write(kBank, "k=old\r\n");
  Write(kSwap, "left by a writer that stopped\r\n");
  StartLog();
  Data::Set(kBank, "k", "longer value");
  EXPECT_EQ(Bytes(kBank), "k=longer value\r\n");
  EXPECT_FALSE(Exists(kSwap));
  EXPECT_GT(host.SleptMilliseconds(), 7000);
  EXPECT_LT(host.SleptMilliseconds(), 7500);
  Messages log = LogMessages();
  const std::string waiting = "!!! Swap conflict [C:\\TEMP\\DSP.Data.x.txt.TMP] Waiting...";
  EXPECT_GE(CountOf(log, waiting), 4);
  EXPECT_LE(CountOf(log, waiting), 8);
  EXPECT_EQ(CountOf(log, "!!! Swap conflict [C:\\TEMP\\DSP.Data.x.txt.TMP] TIMEOUT. File removed."),
            1);
  EXPECT_EQ(Data::LastSwapConflict, kSwap);
}

TEST_F(SwapFileTest, TimeOutLineIsWrittenWithTheLogOff) {
  Write(kBank, "");
  Write(kSwap, "");
  EXPECT_EQ(Data::AllocateSwap(kBank), kSwap);
  EXPECT_EQ(LogMessages(),
            (Messages{"!!! Swap conflict [C:\\TEMP\\DSP.Data.x.txt.TMP] TIMEOUT. File removed."}));
}

TEST_F(SwapFileTest, SwapThatDisappearsEndsTheWaitWithoutRemoval) {
  Write(kBank, "k=old\r\n");
  Write(kSwap, "");
  host.OnSleep([this](int) {
    if (host.SleptMilliseconds() >= 3000) host.Remove(kSwap);
  });
  StartLog();
  Data::RemoveEntry(kBank, "k");
  EXPECT_EQ(Bytes(kBank), "");
  EXPECT_GE(host.SleptMilliseconds(), 3000);
  EXPECT_LT(host.SleptMilliseconds(), 3100);
  for (const std::string& message : LogMessages()) {
    EXPECT_EQ(message.find("TIMEOUT"), std::string::npos) << message;
  }
}

TEST_F(SwapFileTest, WritersWaitForARewriteOfTheOlderRenameProtocol) {
  // The older writer has moved the databank to the swap and is rebuilding it.
  Write(kSwap, "a=1\r\nb=2\r\nold=1\r\n");
  Write(kBank, "a=1\r\n");
  host.OnSleep([this](int) {
    if (host.SleptMilliseconds() < 1000 || !Exists(kSwap)) return;
    Write(kBank, "a=1\r\nb=2\r\n");
    host.Remove(kSwap);
  });
  Data::Set(kBank, "k", "v");
  EXPECT_EQ(Bytes(kBank), "a=1\r\nb=2\r\nk=v\r\n");
}

TEST_F(SwapFileTest, RowOfShortLivedSwapsIsNeverTakenForStale) {
  // Busy peers take the name one after another; each swap lives two seconds.
  Write(kBank, "k=old\r\n");
  Write(kSwap, "0");
  int generation = 0;
  host.OnSleep([&](int) {
    int due = static_cast<int>(host.SleptMilliseconds() / 2000);
    if (due == generation || due > 6) return;
    generation = due;
    host.Remove(kSwap);
    if (due < 6) Write(kSwap, std::string(due + 1, 'x'));  // a new file each time
  });
  Data::Set(kBank, "k", "longer value");
  EXPECT_EQ(Bytes(kBank), "k=longer value\r\n");
  EXPECT_GE(host.SleptMilliseconds(), 12000);
  EXPECT_LT(host.SleptMilliseconds(), 12100);
  EXPECT_TRUE(LogMessages().empty());
}

TEST_F(SwapFileTest, SwapThatCannotBeRemovedEndsTheWaitAndLeavesTheDatabank) {
  Write(kBank, "k=old\r\n");
  host.CreateFolder(kSwap);  // stands where the swap file goes and cannot be removed as a file
  Data::Query(kBank, "k");
  Data::Set(kBank, "k", "longer value");
  EXPECT_EQ(Bytes(kBank), "k=old\r\n");
  // The time-out line, once, saying what happened: the wait ends instead of logging it on every
  // pass, and the later writes below meet the same file and give up without another wait.
  EXPECT_EQ(LogMessages(), (Messages{"!!! Swap conflict [C:\\TEMP\\DSP.Data.x.txt.TMP] TIMEOUT. "
                                     "File cannot be removed. Write skipped."}));
  // The write did not happen, so no cache answers with its value.
  EXPECT_EQ(Data::Query(kBank, "k"), "old");
  // In-place writes and appends wait for the name as well.
  Data::Set(kBank, "k", "new");
  Data::Set(kBank, "other", "1");
  EXPECT_EQ(Bytes(kBank), "k=old\r\n");
  EXPECT_EQ(Data::AllocateSwap(kBank), "");
  EXPECT_LT(host.SleptMilliseconds(), 7500);
  EXPECT_EQ(LogMessages().size(), 1u);
}

TEST_F(SwapFileTest, WithoutASwapNoWriteHappensAndTheSkipIsLoggedOnce) {
  // Writers that went on without the guard all wrote one temporary file and lost each other's
  // entries; a write that cannot have the swap name is skipped.
  Data::tempDir = "C:\\NoSuchFolder";
  Write(kBank, "k=old\r\n");
  Data::Set(kBank, "k", "new");
  Data::Set(kBank, "a", "1");
  Data::Set(kBank, "k", "longer value");
  Data::RemoveEntry(kBank, "k");
  EXPECT_EQ(Bytes(kBank), "k=old\r\n");
  EXPECT_EQ(Data::Query(kBank, "k"), "old");
  EXPECT_EQ(LogMessages(), (Messages{"!!! Swap file [C:\\NoSuchFolder\\DSP.Data.x.txt.TMP] cannot "
                                     "be created. Write skipped."}));
  // Once the folder is there, writing goes on.
  host.CreateFolder("C:\\NoSuchFolder");
  Data::Set(kBank, "k", "new");
  EXPECT_EQ(Bytes(kBank), "k=new\r\n");
}
