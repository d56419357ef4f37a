// Named logs: the stamped line, the log's path, and the start-log rule.
#include <gtest/gtest.h>

#include "databank/Data.h"
#include "logs_interface/File.h"
#include "platform/testing/ModuleState.h"
#include "platform/testing/TestHost.h"

namespace {

// Each test starts from reset module state, so log switches are off and no path is remembered. The
// host's clock starts on a whole second and its program folder is C:\Prog.
class LogsTest : public ::testing::Test {
 protected:
  void SetUp() override { platform::testing::ResetAllModules(); }

  platform::testing::TestHost host;
};

// On a whole second the stamp has no fraction. Empty text still gives a line: stamp, "| " and
// CRLF.
TEST_F(LogsTest, LineOnAWholeSecondHasNoFraction) {
  File::WriteLog("STATUS.log", "Located");
  File::WriteLog("STATUS.log", "");
  EXPECT_EQ(host.ReadFileBytes("C:\\Prog\\STATUS.log"),
            "08-15-2003 14:03:27| Located\r\n"
            "08-15-2003 14:03:27| \r\n");
}

// Traced: 14:03:27.55 is 50607.55 seconds of the day. A float of that size steps by 1/256 s, so
// .55 becomes 141/256 = .55078125, printed as .5507813. The later .75 is 192/256 exactly, so it
// prints short.
TEST_F(LogsTest, LineOffAWholeSecondCarriesTheSinglePrecisionFraction) {
  host.Advance(550);
  File::WriteLog("STATUS.log", "x");
  host.Advance(200);
  File::WriteLog("STATUS.log", "y");
  EXPECT_EQ(host.ReadFileBytes("C:\\Prog\\STATUS.log"),
            "08-15-2003 14:03:27.5507813| x\r\n"
            "08-15-2003 14:03:27.75| y\r\n");
}

// Only the first line gets a stamp; the embedded CRLF and the trailing space are written as given.
TEST_F(LogsTest, TextWithLineBreaksContinuesOnFurtherLinesUnchanged) {
  File::WriteLog("CFP_use.log", "first\r\n  second ");
  EXPECT_EQ(host.ReadFileBytes("C:\\Prog\\CFP_use.log"),
            "08-15-2003 14:03:27| first\r\n  second \r\n");
}

// ".log" is added only when the whole resulting path has no dot, in any folder name included. A
// log name with a drive replaces the program folder.
TEST_F(LogsTest, LogPathTakesProgramFolderAndAddsLogOnlyWhenThePathHasNoDot) {
  struct Case {
    const char* programFolder;
    const char* logName;
    const char* expected;
  };
  const Case cases[] = {
      {"C:\\Prog", "STATUS.log", "C:\\Prog\\STATUS.log"},
      {"C:\\Prog", "Console_use", "C:\\Prog\\Console_use.log"},
      {"C:\\Prog", "D:\\logs\\trace", "D:\\logs\\trace.log"},
      {"C:\\Prog", "D:\\logs.old\\trace", "D:\\logs.old\\trace"},
      {"C:\\Kelo.Apps", "Console_use", "C:\\Kelo.Apps\\Console_use"},
  };
  for (const Case& item : cases) {
    host.SetProgramFolder(item.programFolder);
    EXPECT_EQ(File::LogPath(item.logName), item.expected) << item.logName;
  }
}

TEST_F(LogsTest, LogWithoutDotIsWrittenUnderTheAddedExtension) {
  File::WriteLog("Console_use", "sent");
  EXPECT_EQ(host.ReadFileBytes("C:\\Prog\\Console_use.log"), "08-15-2003 14:03:27| sent\r\n");
}

// Old "CFP_use.log" and "CFP_use.log.x" before a start, and what is left after it.
TEST_F(LogsTest, StartLogKeepsThePreviousLogUnderDotXOrDeletesIt) {
  const std::string log = "C:\\Prog\\CFP_use.log";
  const std::string previous = "C:\\Prog\\CFP_use.log.x";
  struct Case {
    bool keep;
    const char* logBefore;  // nullptr: no such file
    const char* previousBefore;
    const char* logAfter;
    const char* previousAfter;
  };
  // With keep, an existing log replaces the ".x" copy, and a ".x" without a log is deleted.
  // Without keep, the log is deleted and any ".x" stays as it was.
  const Case cases[] = {
      {true, "new", "old", nullptr, "new"},     {true, "new", nullptr, nullptr, "new"},
      {true, nullptr, "old", nullptr, nullptr}, {true, nullptr, nullptr, nullptr, nullptr},
      {false, "new", "old", nullptr, "old"},    {false, "new", nullptr, nullptr, nullptr},
      {false, nullptr, "old", nullptr, "old"},
  };
  for (const Case& item : cases) {
    SCOPED_TRACE(testing::Message()
                 << "keep " << item.keep << ", log " << (item.logBefore != nullptr) << ", previous "
                 << (item.previousBefore != nullptr));
    // Without the reset the switch would already be on, and the next start might not dispose of
    // the files again.
    File::ResetForTests();
    host.Remove(log);
    host.Remove(previous);
    if (item.logBefore) host.WriteFileBytes(log, item.logBefore);
    if (item.previousBefore) host.WriteFileBytes(previous, item.previousBefore);

    File::StartInterfaceLog(item.keep);

    EXPECT_TRUE(File::InterfaceLogOn());
    // After a start the log file itself never exists; it appears only with the first written line.
    EXPECT_EQ(platform::Exists(log), item.logAfter != nullptr);
    EXPECT_EQ(platform::Exists(previous), item.previousAfter != nullptr);
    if (item.previousAfter) {
      EXPECT_EQ(host.ReadFileBytes(previous), item.previousAfter);
    }
  }
}

TEST_F(LogsTest, InterfaceLogIsOffUntilStarted) {
  EXPECT_FALSE(File::InterfaceLogOn());
  File::StartInterfaceLog(false);
  EXPECT_TRUE(File::InterfaceLogOn());
  // Starting turns the switch on but creates no file.
  EXPECT_FALSE(platform::Exists("C:\\Prog\\CFP_use.log"));
}

}  // namespace
