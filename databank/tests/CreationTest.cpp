/*
 * Tests CreateDatabank and DeleteDatabank on the fake host. They cover the two header lines of a
 * new file and the header entries added to an existing file that lacks them. They also check that
 * paths ending in a separator are ignored, and when deletion keeps the file marked DELETED! so
 * that creating it again restores it.
 */
#include <gtest/gtest.h>

#include "databank/Data.h"
#include "databank/internal/State.h"
#include "databank/tests/DatabankFixture.h"
#include "platform/Forms.h"
#include "platform/testing/ModuleState.h"

using CreationTest = DatabankTest;

TEST_F(CreationTest, NewDatabankHoldsExactlyTheTwoHeaderLines) {
  Data::CreateDatabank(kBank);
  // TDS holds the fake clock's moment, time first and then date.
  EXPECT_EQ(Bytes(kBank), "INTERNAL FLAG = EXISTS!\r\nTDS = 14:03:27 08-15-2003\r\n");
  EXPECT_EQ(Data::Query(kBank, "INTERNAL FLAG"), "EXISTS!");
}

TEST_F(CreationTest, ExistingFileGainsTheMissingHeaderEntries) {
  struct Case {
    const char* before;
    const char* appended;  // "%" stands for the file's last-modified date-time text
  };
  // An empty file gets TDS from its modification time, then the flag; a file with only TDS gets
  // the flag; a full header is left alone.
  const Case cases[] = {
      {"", "TDS=%\r\nINTERNAL FLAG=EXISTS!\r\n"},
      {"a=1\r\nTDS = then\r\n", "INTERNAL FLAG=EXISTS!\r\n"},
      {"INTERNAL FLAG = EXISTS!\r\nTDS = then\r\n", ""},
  };
  for (const Case& test : cases) {
    // Each case starts from a fresh store so that caches from the previous case cannot answer.
    Data::ResetForTests();
    Data::tempDir = "C:\\TEMP";
    Write(kBank, test.before);
    // The time is read before CreateDatabank writes, because the expected TDS text is taken from
    // it.
    std::string modified = Forms::GeneralDateTime(host.Stat(kBank).modified);
    Data::CreateDatabank(kBank);
    std::string expected = std::string(test.before) + test.appended;
    if (size_t mark = expected.find('%'); mark != std::string::npos) {
      expected.replace(mark, 1, modified);
    }
    EXPECT_EQ(Bytes(kBank), expected) << test.before;
  }
}

TEST_F(CreationTest, FlagInAnotherLetterCaseIsSetThroughSet) {
  // Set takes a value that differs only in letter case as already recorded: the file keeps its
  // text and the write cache answers with the value as passed.
  Write(kBank, "INTERNAL FLAG = exists!\r\nTDS = then\r\n");
  Data::StartDatabaseLog(0);
  Data::CreateDatabank(kBank);
  EXPECT_EQ(Bytes(kBank), "INTERNAL FLAG = exists!\r\nTDS = then\r\n");
  EXPECT_EQ(Data::Query(kBank, "INTERNAL FLAG"), "EXISTS!");
  // The third message is the Set of the flag that CreateDatabank issues.
  EXPECT_EQ(LogMessages()[2], "Database C:\\Data\\x.txt serial 0 Set [INTERNAL FLAG], [EXISTS!]");
}

TEST_F(CreationTest, PathsEndingInASeparatorAreIgnored) {
  Data::CreateDatabank("C:\\Data\\");
  // A databank in a missing folder is not created, and neither is the folder.
  Data::CreateDatabank("C:\\Missing\\x.txt");
  EXPECT_FALSE(Exists("C:\\Missing"));
  Data::DeleteDatabank("C:\\Data\\");
  EXPECT_TRUE(host.Stat("C:\\Data").isFolder);
}

TEST_F(CreationTest, DeleteRemovesTheFileUnlessItAsksToBeMarked) {
  struct Case {
    const char* unrealDelete;  // nullptr: no such entry
    bool kept;
  };
  const Case cases[] = {
      {nullptr, false}, {"no", false}, {"YESS", false}, {" yes ", true}, {"YES", true},
  };
  for (const Case& test : cases) {
    Data::ResetForTests();
    Data::tempDir = "C:\\TEMP";
    std::string content = "INTERNAL FLAG = EXISTS!\r\na=1\r\n";
    if (test.unrealDelete) content += std::string("Unreal delete=") + test.unrealDelete + "\r\n";
    Write(kBank, content);
    Data::DeleteDatabank(kBank);
    ASSERT_EQ(Exists(kBank), test.kept) << content;
    if (!test.kept) continue;
    // A kept file answers DELETED! for the flag, and creating it again restores EXISTS! with its
    // other entries intact.
    EXPECT_EQ(Data::Query(kBank, "INTERNAL FLAG"), "DELETED!");
    Data::CreateDatabank(kBank);
    EXPECT_EQ(Data::Query(kBank, "INTERNAL FLAG"), "EXISTS!");
    EXPECT_EQ(Data::Query(kBank, "a"), "1");
  }
}

TEST_F(CreationTest, DeleteOfAMissingDatabankCreatesNothing) {
  Data::DeleteDatabank(kBank);
  EXPECT_FALSE(Exists(kBank));
}
