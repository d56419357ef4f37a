// Interface-file access: settling the temporary folder and mapping names to full paths.
#include <gtest/gtest.h>

#include "databank/Data.h"
#include "databank/testing/LocationIndex.h"
#include "logs_interface/File.h"
#include "platform/testing/ModuleState.h"
#include "platform/testing/TestHost.h"

namespace {

using Data::LocationIndex;

class InterfaceAccessTest : public ::testing::Test {
 protected:
  void SetUp() override { platform::testing::ResetAllModules(); }

  platform::testing::TestHost host;
};

TEST_F(InterfaceAccessTest, TemporaryPathFromTheLocationIndexIsUsedAndNothingIsRecorded) {
  const std::string index = "Start=Start \r\nTemporary path = D:\\Shared Temp \r\n";
  host.WriteFileBytes(LocationIndex, index);
  host.SetEnvironment("Kelo", "C:\\Kelo");

  File::InitInterfaceAccess();

  EXPECT_EQ(File::InterfaceTempFolder(), "D:\\Shared Temp");
  EXPECT_EQ(host.ReadFileBytes(LocationIndex), index);
}

// Without the index entry the folder comes from the environment or the program folder, and the
// choice is recorded for every later application.
TEST_F(InterfaceAccessTest, MissingTemporaryPathIsChosenInOrderAndRecorded) {
  struct Case {
    const char* kelo;
    const char* temp;
    const char* tmp;
    const char* expected;
  };
  const Case cases[] = {
      {"C:\\Kelo", "C:\\TEMP", "C:\\TMP", "C:\\Kelo"},
      {"", "C:\\TEMP", "C:\\TMP", "C:\\TEMP"},
      {"", "", "C:\\TMP", "C:\\TMP"},
      {"", "", "", "C:\\Prog"},
  };
  // The index is written under the swap name in the chosen folder, so the folders exist.
  for (const char* folder : {"C:\\Kelo", "C:\\TEMP", "C:\\TMP"}) host.CreateFolder(folder);
  for (const Case& item : cases) {
    SCOPED_TRACE(item.expected);
    Data::ResetForTests();
    File::ResetForTests();
    host.Remove(LocationIndex);
    for (auto [name, value] :
         {std::pair{"Kelo", item.kelo}, {"TEMP", item.temp}, {"TMP", item.tmp}}) {
      if (*value)
        host.SetEnvironment(name, value);
      else
        host.UnsetEnvironment(name);
    }

    File::InitInterfaceAccess();

    EXPECT_EQ(File::InterfaceTempFolder(), item.expected);
    EXPECT_EQ(host.ReadFileBytes(LocationIndex),
              std::string("Temporary path=") + item.expected + "\r\n");
  }
}

TEST_F(InterfaceAccessTest, InitialisationLogsItsFolderWhileTheInterfaceLogIsOn) {
  Data::Testing::WriteLocationIndex(host, {"Temporary path=C:\\TEMP"});
  File::StartInterfaceLog(false);

  File::InitInterfaceAccess();

  EXPECT_EQ(host.ReadFileBytes("C:\\Prog\\CFP_use.log"),
            "08-15-2003 14:03:27| Innitialized interface file access with tempdir [C:\\TEMP]\r\n"
            "08-15-2003 14:03:27|    \r\n");
  EXPECT_FALSE(File::InterfaceInitialising());
}

TEST_F(InterfaceAccessTest, MapsNamesByTheirColonAndLeadingBackslash) {
  Data::Testing::WriteLocationIndex(host, {"Temporary path=C:\\TEMP"});
  struct Case {
    const char* path;
    const char* expected;
  };
  const Case cases[] = {
      {"KeloC.interface.POF", "C:\\Prog\\KeloC.interface.POF"},
      {"In\\x.POF", "C:\\Prog\\In\\x.POF"},
      // Without a colon the program folder comes first, so the temporary folder is not used.
      {"\\x.POF", "C:\\Prog\\\\x.POF"},
      {"D:\\In\\x.POF", "D:\\In\\x.POF"},
      {"\\D:x.POF", "C:\\TEMP\\D:x.POF"},
  };
  for (const Case& item : cases)
    EXPECT_EQ(File::MapInterfacePath(item.path), item.expected) << item.path;
}

TEST_F(InterfaceAccessTest, FirstMappingSettlesTheTemporaryFolder) {
  Data::Testing::WriteLocationIndex(host, {"Temporary path=C:\\TEMP"});
  ASSERT_EQ(File::InterfaceTempFolder(), "");

  File::MapInterfacePath("x.POF");

  EXPECT_EQ(File::InterfaceTempFolder(), "C:\\TEMP");
}

TEST_F(InterfaceAccessTest, RepeatedInputIsAnsweredFromTheRememberedPair) {
  Data::Testing::WriteLocationIndex(host, {"Temporary path=C:\\TEMP"});
  EXPECT_EQ(File::MapInterfacePath("x.POF"), "C:\\Prog\\x.POF");
  host.SetProgramFolder("C:\\Other");

  EXPECT_EQ(File::MapInterfacePath("x.POF"), "C:\\Prog\\x.POF");
  EXPECT_EQ(File::MapInterfacePath("X.POF"), "C:\\Other\\X.POF");  // case counts: a new input
  EXPECT_EQ(File::MapInterfacePath("x.POF"), "C:\\Other\\x.POF");
}

// The initialisation's own log lines map the log's path while the first mapping is still
// running; the pair stored must still be the first input with its own result, or later log lines
// would land in the interface file.
TEST_F(InterfaceAccessTest, MappingDuringInitialisationLeavesThePairConsistent) {
  Data::Testing::WriteLocationIndex(host, {"Temporary path=C:\\TEMP"});
  File::StartInterfaceLog(false);

  EXPECT_EQ(File::MapInterfacePath("x.POF"), "C:\\Prog\\x.POF");
  File::WriteLog("CFP_use.log", "after");

  EXPECT_FALSE(platform::Exists("C:\\Prog\\x.POF"));
  EXPECT_EQ(host.ReadFileBytes("C:\\Prog\\CFP_use.log"),
            "08-15-2003 14:03:27| Innitialized interface file access with tempdir [C:\\TEMP]\r\n"
            "08-15-2003 14:03:27|    \r\n"
            "08-15-2003 14:03:27| after\r\n");
}

TEST_F(InterfaceAccessTest, AppendLineAddsTheLineAndCrLfToTheMappedFile) {
  Data::Testing::WriteLocationIndex(host, {"Temporary path=C:\\TEMP"});
  host.WriteFileBytes("C:\\Prog\\q.POF", "first\r\n");

  File::AppendLine("q.POF", "second");

  EXPECT_EQ(host.ReadFileBytes("C:\\Prog\\q.POF"), "first\r\nsecond\r\n");
}

}  // namespace
