// Line-number queries and line counts, with their caches and access-log lines.
#include <string>
#include <vector>

#include "databank/internal/State.h"
#include "databank/tests/SerialFixture.h"

namespace Data::Testing {
namespace {

using LineTest = StoreTest;

TEST_F(LineTest, QueryByLineNumberAnswersOnlyLinesWithAnEntry) {
  WriteDatabank("a=1\r\n\r\n b = 2 = 3 \r\nplain\r\n=x\r\n");
  struct Case {
    int32_t line;
    std::string key;
    std::string value;
  };
  const std::vector<Case> cases = {
      {1, "a", "1"}, {2, "", ""}, {3, "b", "2 = 3"}, {4, "", ""},
      {5, "", "x"},  {6, "", ""}, {0, "", ""},       {-1, "", ""},
  };
  for (const Case& test : cases) {
    LineEntry entry = QueryByLineNumber(databank, test.line);
    EXPECT_EQ(entry.key, test.key) << "line " << test.line;
    EXPECT_EQ(entry.value, test.value) << "line " << test.line;
  }
}

TEST_F(LineTest, NewDatabankHasItsTwoHeaderLines) {
  CreateDatabank(databank);
  LineEntry flag = QueryByLineNumber(databank, 1);
  LineEntry stamp = QueryByLineNumber(databank, 2);
  EXPECT_EQ(flag.key, "INTERNAL FLAG");
  EXPECT_EQ(flag.value, "EXISTS!");
  EXPECT_EQ(stamp.key, "TDS");
  EXPECT_EQ(stamp.value, "14:03:27 08-15-2003");
  EXPECT_EQ(NumberOfLines(databank), 2);
}

TEST_F(LineTest, NumberOfLinesDiscountsOneEmptyLastLine) {
  struct Case {
    std::string content;
    int32_t expected;
  };
  const std::vector<Case> cases = {
      {"a=1\r\n\r\nb=2\r\n", 3},
      {"a=1\r\nb=2\r\n\r\n", 2},
      {"a=1\r\nb=2\r\n\r\n\r\n", 3},
      {"a=1\r\nb=2", 2},
      {"a=1\rb=2\r\r", 2},
      {"\r\n", 0},
      {"plain", 1},
  };
  for (const Case& test : cases) {
    ClearCaches();
    WriteDatabank(test.content);
    EXPECT_EQ(NumberOfLines(databank), test.expected) << test.content;
  }
}

TEST_F(LineTest, NothingToReadGivesTheEmptyEntryAndNoLogLine) {
  host.WriteFileBytes("C:\\Data\\Empty.txt", "");
  StartLog();
  for (const std::string name : {"C:\\Data\\None.txt", "C:\\Data\\", "C:\\Data\\Empty.txt"}) {
    LineEntry entry = QueryByLineNumber(name, 1);
    EXPECT_EQ(entry.key + entry.value, "") << name;
    EXPECT_EQ(NumberOfLines(name), 0) << name;
  }
  EXPECT_EQ(LogMessages(), std::vector<std::string>{});
  EXPECT_EQ(LineCache.next, 0);
  EXPECT_EQ(LineCountCache.next, 0);
}

TEST_F(LineTest, RepeatedLineIsAnsweredFromTheLineCacheUntilTheFileChanges) {
  WriteDatabank("a=1\r\n\r\nb = 2\r\n");
  StartLog();
  QueryByLineNumber(databank, 3);
  host.ResetCounts();
  LineEntry cached = QueryByLineNumber(databank, 3);
  EXPECT_EQ(host.Counts().open, 1);  // the log line only
  EXPECT_EQ(cached.key, "b");
  EXPECT_EQ(cached.value, "2");

  WriteDatabank("a=1\r\n\r\nb = 22\r\n");
  EXPECT_EQ(QueryByLineNumber(databank, 3).value, "22");
  EXPECT_EQ(LogMessages(),
            (std::vector<std::string>{
                "Database C:\\Data\\Serials.txt serial 1 QueryByLineNumber [3] ==>> [b=2]",
                "Database C:\\Data\\Serials.txt Query by linenumber [3] ==>> DeCached [b = 2]",
                "Database C:\\Data\\Serials.txt serial 1 QueryByLineNumber [3] ==>> [b=22]",
            }));
}

TEST_F(LineTest, LineQueryOutsideTheFileLeavesTheCountForNumberOfLines) {
  // The count stored follows the rule of NumberOfLines, so an empty last line is not counted.
  WriteDatabank("a=1\r\nb=2\r\n\r\n");
  for (int32_t line : {9, 0, -1}) {
    ClearCaches();
    StartLog();
    EXPECT_EQ(QueryByLineNumber(databank, line).key, "") << line;
    host.ResetCounts();
    EXPECT_EQ(NumberOfLines(databank), 2) << line;
    EXPECT_EQ(host.Counts().open, 0) << line;
    EXPECT_EQ(LogMessages(), (std::vector<std::string>{"Database C:\\Data\\Serials.txt serial 1 "
                                                       "QueryByLineNumber [" +
                                                       std::to_string(line) + "] ==>> [=]"}));
  }
}

TEST_F(LineTest, NumberOfLinesLogsItsReadAndAnswersRepeatsFromItsCache) {
  WriteDatabank("a=1\r\nb=2\r\n");
  StartLog();
  EXPECT_EQ(NumberOfLines(databank), 2);
  host.ResetCounts();
  EXPECT_EQ(NumberOfLines(databank), 2);
  EXPECT_EQ(host.Counts().open, 0);
  EXPECT_EQ(LogMessages(),
            (std::vector<std::string>{
                "Database C:\\Data\\Serials.txt serial 1(number of lines) ==>> [2]"}));
}

TEST_F(LineTest, WithCachingOffNeitherCacheIsUsed) {
  WriteDatabank("a=1\r\nb=2\r\n");
  SetCachingOff(true);
  for (int round = 0; round < 2; ++round) {
    host.ResetCounts();
    EXPECT_EQ(QueryByLineNumber(databank, 2).key, "b");
    EXPECT_EQ(QueryByLineNumber(databank, 7).key, "");
    EXPECT_EQ(NumberOfLines(databank), 2);
    EXPECT_EQ(host.Counts().open, 3);
  }
  EXPECT_EQ(LineCache.next, 0);
  EXPECT_EQ(LineCountCache.next, 0);
  EXPECT_EQ(LineCache.slots[1].databank, "");
}

}  // namespace
}  // namespace Data::Testing
