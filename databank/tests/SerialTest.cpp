// Serial records and value searches: what the databank holds before and after, and the access log.
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "databank/internal/State.h"
#include "databank/tests/SerialFixture.h"

namespace Data::Testing {
namespace {

using SerialTest = StoreTest;

// Each line sets up a search case: "NoEquals arial" has no '=', Font4's value carries blanks,
// OldFont7 holds "Font" inside its key rather than at its start, "=Tahoma" has an empty key, and
// Pt2.5 gives a number with a fraction.
const char kSearchFixture[] =
    "Font1=Arial\r\n"
    "Font2=Courier\r\n"
    "NoEquals arial\r\n"
    "Font4= arial \r\n"
    "OldFont7=Courier\r\n"
    "=Tahoma\r\n"
    "Pt2.5=Wide\r\n";

// Several lines can match one search. The expected results show the search runs to the end of the
// file and reports the last matching line, so "RIA" matches both Font1 and Font4 and yields Font4.
TEST_F(SerialTest, SearchesReadTheWholeFileAndTheLastMatchWins) {
  WriteDatabank(kSearchFixture);
  struct Case {
    std::string label;
    std::function<std::string()> search;
    std::string expected;
  };
  // FindSerialNumber returns an int32_t. Turning it into text lets its cases share the
  // string-returning Case shape with the other searches.
  auto number = [](int32_t value) { return std::to_string(value); };
  // Traced examples: " cour " is trimmed to "cour", which matches Font2 and OldFont7, and OldFont7
  // wins as the later line. "tahoma" last matches "=Tahoma", whose key is empty, so the result is
  // "". With prefix "Font", OldFont7 yields number 0, while "OldFont" yields 7. Pt2.5 with "Pt"
  // yields 2, because the half goes to the even neighbour.
  const std::vector<Case> cases = {
      {"FindEntry, part of a value", [&] { return FindEntry(databank, "RIA"); }, "Font4"},
      {"FindEntry, fragment trimmed", [&] { return FindEntry(databank, " cour "); }, "OldFont7"},
      {"FindEntry, last match has an empty key", [&] { return FindEntry(databank, "tahoma"); }, ""},
      {"FindEntry, no match", [&] { return FindEntry(databank, "Helvetica"); }, ""},
      {"FindSerial, value ignores case", [&] { return FindSerial(databank, "Font", "arial"); },
       "Font4"},
      {"FindSerial, prefix anywhere in the key",
       [&] { return FindSerial(databank, "FONT", " Courier "); }, "OldFont7"},
      {"FindSerial, empty key holds no prefix",
       [&] { return FindSerial(databank, "Font", "Tahoma"); }, ""},
      {"FindSerial, value must be whole", [&] { return FindSerial(databank, "Font", "Aria"); }, ""},
      {"FindSerialNumber", [&] { return number(FindSerialNumber(databank, "Font", "ARIAL")); },
       "4"},
      {"FindSerialNumber, prefix inside the key",
       [&] { return number(FindSerialNumber(databank, "Font", "Courier")); }, "0"},
      {"FindSerialNumber, longer prefix",
       [&] { return number(FindSerialNumber(databank, "OldFont", "Courier")); }, "7"},
      {"FindSerialNumber, halves to even",
       [&] { return number(FindSerialNumber(databank, "Pt", "wide")); }, "2"},
      {"FindSerialNumber, nothing found",
       [&] { return number(FindSerialNumber(databank, "Font", "Tahoma")); }, "0"},
      {"missing databank", [&] { return FindEntry("C:\\Data\\None.txt", "a"); }, ""},
  };
  // EXPECT_EQ lets every case run after one fails, and the label tells which case it was.
  for (const Case& test : cases) {
    EXPECT_EQ(test.search(), test.expected) << test.label;
  }
  // Searches only read: after all fourteen cases the databank still holds the fixture byte for
  // byte.
  EXPECT_EQ(ReadDatabank(), kSearchFixture);
}

// The number after "serial" is 1 for the search that found its databank and 0 for the one whose
// databank is missing. FindSerial on the missing file logs an empty result and none of its search
// arguments.
TEST_F(SerialTest, SearchesLogTheirResultAndTheFileNumber) {
  WriteDatabank(kSearchFixture);
  StartLog();
  FindEntry(databank, "RIA");
  FindSerial("C:\\Data\\None.txt", "Font", "Arial");
  EXPECT_EQ(LogMessages(),
            (std::vector<std::string>{
                "Database C:\\Data\\Serials.txt serial 1 FindEntry [RIA] ==>> [Font4]",
                "Database C:\\Data\\None.txt serial 0 FindSerial ==>> []",
            }));
}

// Expected answers traced: a gap at 2 gives 2. "font1" and " FONT2 " count despite case and
// blanks, giving 3. "Font2= " has a blank value and so counts as free. "OldFont1" and "Font 1" are
// not number 1 of "Font". An empty file gives 1.
TEST_F(SerialTest, NextFreeSerialStopsAtTheFirstNumberWithoutValue) {
  struct Case {
    std::string content;
    int32_t expected;
  };
  const std::vector<Case> cases = {
      {"Font1=a\r\nFont2=b\r\nFont3=c\r\n", 4}, {"Font1=a\r\nFont3=c\r\n", 2},
      {"font1=a\r\n FONT2 = b\r\n", 3},         {"Font1=a\r\nFont2= \r\nFont3=c\r\n", 2},
      {"OldFont1=a\r\nFont 1=b\r\n", 1},        {"", 1},
  };
  for (const Case& test : cases) {
    // Clearing first stops an answer stored for the previous case's content from answering for
    // this one.
    ClearCaches();
    WriteDatabank(test.content);
    EXPECT_EQ(NextFreeSerial(databank, "Font"), test.expected) << test.content;
  }
}

// The one read must give what probing Query calls give, line endings, blanks, letter case, long
// numbers and entries with empty values included: the answer, the file afterwards and the
// cache the probes leave.
TEST_F(SerialTest, NextFreeSerialAnswersAsProbingQueriesWould) {
  // These contents are awkward shapes for the single read: lone CR or LF line ends, a leading
  // zero, blanks and case around keys, a line without '=', numbers beyond int32_t, an empty value
  // before a filled one, blank lines and a final line without '=', signs, a space or a suffix
  // after the prefix, and a value starting with '='.
  const std::vector<std::string> contents = {
      "Font1=a\rFont2=b\rFont3=c",
      "Font1=a\nFont2=b\r\nFont3=c\r\n",
      "Font01=a\r\nFont1=b\r\nFont2=c\r\n",
      "  fONT1  =  a  \r\nFont2 =b\r\nFont3\r\nFont3=c\r\n",
      "Font10=a\r\nFont1=b\r\nFont12345678=x\r\nFont2=c\r\n",
      "Font123456789=x\r\nFont1234567890=y\r\nFont21474836470=z\r\nFont1=a\r\n",
      "Font1=\r\nFont1=a\r\nFont2=b\r\n",
      "Font1=a\r\nFont2=b\r\nFont2=\r\nFont3=   \r\nFont4=d\r\n",
      "Font1=a\r\n\r\n\n\r\nFont2=b\r\r\nFont3=c\r\nFont4",
      "Font-1=a\r\nFont+1=b\r\nFont 1=c\r\nFont1a=d\r\n",
      "xFont1=a\r\nFon\r\nFont1=b\r\nFont2==c\r\n",
  };
  for (const std::string& content : contents) {
    ClearCaches();
    WriteDatabank(content);
    // The reference answer comes from calling Query on Font1, Font2 and so on until the first
    // empty result. That number is what NextFreeSerial must return.
    int32_t probed = 1;
    while (!Query(databank, "Font" + std::to_string(probed)).empty()) ++probed;
    // Probes can change the file, since a Query that meets a blank value removes its line, as a
    // later test shows. They also fill the read cache. Both are captured so NextFreeSerial's
    // effects can be compared with them.
    std::string probedFile = ReadDatabank();
    std::vector<CacheEntry> probedCache(ReadCache.slots.begin(), ReadCache.slots.end());
    int probedNext = ReadCache.next;

    // Starting from the same state again means the only difference is which path computes the
    // answer.
    ClearCaches();
    WriteDatabank(content);
    EXPECT_EQ(NextFreeSerial(databank, "Font"), probed) << content;
    EXPECT_EQ(ReadDatabank(), probedFile) << content;
    // Matching next as well as each slot's key and value requires the single read to store its
    // answers in the same order as the probes did.
    EXPECT_EQ(ReadCache.next, probedNext) << content;
    for (size_t slot = 0; slot < probedCache.size(); ++slot) {
      EXPECT_EQ(ReadCache.slots[slot].key, probedCache[slot].key) << content;
      EXPECT_EQ(ReadCache.slots[slot].value, probedCache[slot].value) << content;
    }
  }
}

// With 200 consecutive records the free number is 201, so finding it involves 201 answers.
TEST_F(SerialTest, NextFreeSerialReadsTheFileOnceWithTheEffectsOfItsProbes) {
  std::string records;
  for (int number = 1; number <= 200; ++number) {
    records += "Font" + std::to_string(number) + "=v" + std::to_string(number) + "\r\n";
  }
  WriteDatabank(records);
  host.ResetCounts();
  EXPECT_EQ(NextFreeSerial(databank, "Font"), 201);
  // However many numbers are checked, the file is opened only once.
  EXPECT_EQ(host.Counts().open, 1);
  // 201 probes stored their answers in turn: the last three stay, where the ring put them.
  EXPECT_EQ(ReadCache.next, 0);
  EXPECT_EQ(ReadCache.slots[1].key, "Font199");
  EXPECT_EQ(ReadCache.slots[2].value, "v200");
  EXPECT_EQ(ReadCache.slots[0].key, "Font201");
  EXPECT_EQ(ReadCache.slots[0].value, "");
  host.ResetCounts();
  // Font200 is answered from the read cache with no file opened, exactly as if Query had probed
  // it.
  EXPECT_EQ(Query(databank, "Font200"), "v200");
  EXPECT_EQ(host.Counts().open, 0);

  // With the log on, each probe writes its line; a cached answer is used as the probe would use
  // it, and an entry with an empty value at the gap is removed.
  ClearCaches();
  // Font3 has a blank value, so it is the first free number, and the probe that finds it blank is
  // expected to remove its line.
  WriteDatabank("Font1=a\r\nFont2=b\r\nFont3= \r\nFont4=d\r\n");
  // Caching Font2's answer beforehand means the probe of Font2 inside NextFreeSerial must take it
  // from the read cache.
  EXPECT_EQ(Query(databank, "Font2"), "b");
  StartLog();
  EXPECT_EQ(NextFreeSerial(databank, "Font"), 3);
  // Font2's line carries no serial and says it came from the read cache. Font4 is never probed
  // because Font3 already answers empty.
  EXPECT_EQ(LogMessagesWith(" Query ["),
            (std::vector<std::string>{
                "Database C:\\Data\\Serials.txt serial 1 Query [Font1] ==>> [a]",
                "Database C:\\Data\\Serials.txt Query [Font2] ==>> DeCached from read cache [b]",
                "Database C:\\Data\\Serials.txt serial 1 Query [Font3] ==>> []",
            }));
  // The line "Font3= " is gone, removed by the probe that found its value blank, while Font4
  // stays.
  EXPECT_EQ(ReadDatabank(), "Font1=a\r\nFont2=b\r\nFont4=d\r\n");
}

TEST_F(SerialTest, SerialCacheAnswersWhileTheFileIsUnchanged) {
  WriteDatabank("Font1=a\r\nFont2=b\r\nFont3=c\r\n");
  // The first call reads the file and stores its answer together with the file's stamp.
  EXPECT_EQ(NextFreeSerial(databank, "Font"), 4);
  host.ResetCounts();
  EXPECT_EQ(NextFreeSerial(databank, "Font"), 4);
  // The repeated call is answered from the serial cache without opening the file.
  EXPECT_EQ(host.Counts().open, 0);

  // Another program adds a record: the stamp differs and the file is probed again.
  WriteDatabank("Font1=a\r\nFont2=b\r\nFont3=c\r\nFont4=d\r\n");
  // The appended line changes the stamp, so the cached 4 no longer applies and the file is read
  // again.
  EXPECT_EQ(NextFreeSerial(databank, "Font"), 5);
  // The prefix is compared exactly: another spelling is probed and cached on its own.
  host.ResetCounts();
  // "font" finds no cached entry under its exact spelling, so the file is opened again. The file's
  // keys still match regardless of case, so the answer stays 5.
  EXPECT_EQ(NextFreeSerial(databank, "font"), 5);
  EXPECT_GT(host.Counts().open, 0);
}

TEST_F(SerialTest, MissingDatabankMatchesNoSlot) {
  const std::string missing = "C:\\Data\\None.txt";
  WriteDatabank("Font1=a\r\nFont2=b\r\n");
  EXPECT_EQ(NextFreeSerial(databank, "Font"), 3);
  // The missing file gets 1, not the 3 cached for the other databank path.
  EXPECT_EQ(NextFreeSerial(missing, "Font"), 1);
  host.WriteFileBytes(missing, "Font1=a\r\n");
  // Once the file exists its content gives 2, so the earlier answer for the missing path is not
  // reused.
  EXPECT_EQ(NextFreeSerial(missing, "Font"), 2);
}

TEST_F(SerialTest, AppendSerialWritesAtTheFreeNumberThenTakesTheNextFromTheCache) {
  WriteDatabank("Font1=a\r\nFont2=b\r\nFont3=c\r\n");
  StartLog();
  // This call checks Font1 to Font4, writes Font4=Arial, and leaves 5 as the offer for the next
  // call.
  AppendSerial(databank, "Font", "Arial");
  // The count of log lines so far marks where the second append's lines begin.
  size_t firstAppendLines = LogMessages().size();
  AppendSerial(databank, "Font", "Times");
  EXPECT_EQ(ReadDatabank(), "Font1=a\r\nFont2=b\r\nFont3=c\r\nFont4=Arial\r\nFont5=Times\r\n");

  std::vector<std::string> messages = LogMessages();
  EXPECT_EQ(messages.front(), "Database C:\\Data\\Serials.txt Append serial [Font] [Arial]");
  EXPECT_EQ(messages[firstAppendLines],
            "Database C:\\Data\\Serials.txt Append serial [Font] [Times]");
  // The second append probes nothing but the offered number, which it confirms once.
  std::vector<std::string> secondQueries;
  // Only lines written by the second append are searched for probes.
  for (size_t index = firstAppendLines; index < messages.size(); ++index) {
    if (messages[index].find(" Query [") != std::string::npos) {
      secondQueries.push_back(messages[index]);
    }
  }
  EXPECT_EQ(
      secondQueries,
      (std::vector<std::string>{"Database C:\\Data\\Serials.txt serial 1 Query [Font5] ==>> []"}));
}

TEST_F(SerialTest, AppendSerialNeverOverwritesANumberInUse) {
  // After Font2 fills the gap, the cache offers 3, which another record already holds.
  WriteDatabank("Font1=a\r\nFont3=c\r\n");
  // This fills the gap, writing Font2=X at the end of the file rather than at the gap's position.
  AppendSerial(databank, "Font", "X");
  // The offered 3 is checked, found held by Font3, and the search goes on to 4.
  AppendSerial(databank, "Font", "Y");
  EXPECT_EQ(ReadDatabank(), "Font1=a\r\nFont3=c\r\nFont2=X\r\nFont4=Y\r\n");
}

TEST_F(SerialTest, AppendSerialThatWritesNothingLeavesItsNumberFree) {
  // A blank value and a value holding CR LF both write nothing, so neither may take number 2.
  for (const std::string& unwritten : {std::string("   "), std::string("two\r\nlines")}) {
    ClearCaches();
    WriteDatabank("Font1=a\r\n");
    AppendSerial(databank, "Font", unwritten);
    AppendSerial(databank, "Font", "b");
    EXPECT_EQ(ReadDatabank(), "Font1=a\r\nFont2=b\r\n") << unwritten;
  }
}

TEST_F(SerialTest, AppendSerialOfABlankValueOffersItsNumberAgainWhicheverSlotComesFirst) {
  WriteDatabank("Font1=a\r\n");
  // One store beforehand puts the probe's answer in slot 2, so that a wrong offer of the next
  // number would land in slot 0 and be found first.
  EXPECT_EQ(NextFreeSerial(databank, "Size"), 1);
  // The blank value writes nothing. Font's offer must stay 2, not move on to 3.
  AppendSerial(databank, "Font", "   ");
  EXPECT_EQ(NextFreeSerial(databank, "Font"), 2);
}

TEST_F(SerialTest, SimpleAddSerialReplacesTheKeyWithOneLineAtTheEnd) {
  WriteDatabank("Font2=old\r\nSize=3\r\nfont2 = older\r\n");
  StartLog();
  // The prefix " Font " is trimmed before the number is added, giving key Font2, but the log shows
  // it as passed.
  SimpleAddSerial(databank, " Font ", "Arial Bold", 2);
  // Both lines of key Font2 are removed, including "font2 = older" with its other case and blanks.
  // The one new line goes after Size=3.
  EXPECT_EQ(ReadDatabank(), "Size=3\r\nFont2=Arial Bold\r\n");
  EXPECT_EQ(LogMessagesWith("SimpleAddSerial"),
            (std::vector<std::string>{
                "Database C:\\Data\\Serials.txt serial 1 SimpleAddSerial [ Font ], [Arial Bold]"}));
  // The removal runs as RemoveEntry on the built key. Its line carries serial 0, while
  // SimpleAddSerial's own line carries 1.
  EXPECT_EQ(
      LogMessagesWith("RemoveEntry"),
      (std::vector<std::string>{"Database C:\\Data\\Serials.txt serial 0 RemoveEntry [Font2]"}));
}

TEST_F(SerialTest, SimpleAddSerialCreatesAMissingDatabankWithTheValueAsPassed) {
  SimpleAddSerial(databank, "Font", " Arial ", 1);
  // The missing file is created and the value keeps its blanks, unlike the trimmed key and value
  // of a plain append.
  EXPECT_EQ(ReadDatabank(), "Font1= Arial \r\n");
}

TEST_F(SerialTest, SimpleAddSerialRefusesTextThatBreaksTheLineFormat) {
  WriteDatabank("Fo=x\r\nFont1=a\r\n");
  StartLog();
  // An '=' in the prefix would make "Fo=nt1" read back as key "Fo".
  SimpleAddSerial(databank, "Fo=nt", "a", 1);
  // CR LF in the value would add a second line carrying its own key.
  SimpleAddSerial(databank, "Font", "a\r\nLocal ID=1.2.3.4", 1);
  // Neither refused call changed the file, and each one logged a single refusal.
  EXPECT_EQ(ReadDatabank(), "Fo=x\r\nFont1=a\r\n");
  EXPECT_EQ(LogMessagesWith("Refused").size(), 2u);
}

// The list X1=A, X2=B, X3=C and its neighbours, before and after one removal.
TEST_F(SerialTest, RemovalsMoveTheLastRecordIntoTheFreedNumber) {
  const std::string list = "X1=A\r\nX2=B\r\nX3=C\r\n";
  struct Case {
    std::string label;
    std::string before;
    std::function<void(const std::string&)> remove;
    std::string after;
  };
  // byValue finds the record through RemoveSerial by its value. byNumber names the record's number
  // directly through RemoveSerialByNumber.
  auto byValue = [](std::string value) {
    return [value](const std::string& name) { RemoveSerial(name, "X", value); };
  };
  auto byNumber = [](int32_t number) {
    return [number](const std::string& name) { RemoveSerialByNumber(name, "X", number); };
  };
  // Removing B from X1..X3 frees number 2, and the last record, X3=C, moves into it. Removing the
  // last record only drops it. A record's key must be the prefix followed by a plain number, so B
  // under OldX9 or X02 is left alone. "Longer" cannot fit where "B" was, yet x2 keeps its
  // lowercase spelling. Numbers 0, -1 and past the last change nothing.
  const std::vector<Case> cases = {
      {"value in the middle", list, byValue("B"), "X1=A\r\nX2=C\r\n"},
      {"value of the last, any case", list, byValue(" c "), "X1=A\r\nX2=B\r\n"},
      {"value of the first", list, byValue("A"), "X1=C\r\nX2=B\r\n"},
      {"value no record holds", list, byValue("Z"), list},
      {"only record, another value", "X1=A\r\n", byValue("B"), "X1=A\r\n"},
      {"only record", "X1=A\r\n", byValue("a"), ""},
      {"empty list", "Y1=A\r\n", byValue("A"), "Y1=A\r\n"},
      {"value also under a key that only contains the prefix",
       "X1=A\r\nX2=B\r\nX3=C\r\nOldX9=B\r\n", byValue("B"), "X1=A\r\nX2=C\r\nOldX9=B\r\n"},
      {"value only under a key that only contains the prefix", "X1=A\r\nOldX9=B\r\n", byValue("B"),
       "X1=A\r\nOldX9=B\r\n"},
      {"found key keeps its spelling when the value moves in by a rewrite",
       "x1=A\r\nx2=B\r\nx3=Longer\r\n", byValue("b"), "x1=A\r\nx2=Longer\r\n"},
      {"a number with a leading zero is no record of the list", "X1=A\r\nX02=B\r\nX2=C\r\nX3=D\r\n",
       byValue("B"), "X1=A\r\nX02=B\r\nX2=C\r\nX3=D\r\n"},
      {"number of the last", list, byNumber(3), "X1=A\r\nX2=B\r\n"},
      {"number of the first", list, byNumber(1), "X1=C\r\nX2=B\r\n"},
      {"number in the middle", list, byNumber(2), "X1=A\r\nX2=C\r\n"},
      {"number 0", list, byNumber(0), list},
      {"number past the last", list, byNumber(4), list},
      {"negative number", list, byNumber(-1), list},
      {"number of an empty list", "", byNumber(1), ""},
  };
  for (const Case& test : cases) {
    // Each case starts from cleared caches, so answers stored for the previous content cannot leak
    // into it.
    ClearCaches();
    WriteDatabank(test.before);
    test.remove(databank);
    EXPECT_EQ(ReadDatabank(), test.after) << test.label;
  }
}

TEST_F(SerialTest, RemoveAllSerialsDropsKeysContainingTheFragmentAndKeepsEverythingElse) {
  // The content mixes keys with "font" at the start or inside, a blank line, a line without '=',
  // an empty key and an empty value.
  const std::string before =
      "Font1=a\r\n\r\nSize=3\r\nno equals\r\nFont12=b\r\n = x\r\nMyFont=c\r\nFnt1=d\r\nEmpty=\r\n";
  struct Case {
    std::string fragment;
    std::string after;
  };
  // "font" and "  FONT " give the same result because the fragment is trimmed, case is ignored and
  // the match can be anywhere in the key, so MyFont goes and Fnt1 stays. The empty fragment
  // removes every line with a non-empty key, Empty= included. The blank line, "no equals" and " =
  // x" survive every case.
  const std::vector<Case> cases = {
      {"font", "\r\nSize=3\r\nno equals\r\n = x\r\nFnt1=d\r\nEmpty=\r\n"},
      {"  FONT ", "\r\nSize=3\r\nno equals\r\n = x\r\nFnt1=d\r\nEmpty=\r\n"},
      {"", "\r\nno equals\r\n = x\r\n"},
      {"Helvetica", before},
  };
  for (const Case& test : cases) {
    WriteDatabank(before);
    RemoveAllSerials(databank, test.fragment);
    EXPECT_EQ(ReadDatabank(), test.after) << "[" << test.fragment << "]";
  }
}

TEST_F(SerialTest, RemoveAllSerialsLogsItsFilesOrAMissingDatabank) {
  WriteDatabank("Font1=a\r\nSize=3\r\n");
  StartLog();
  RemoveAllSerials(databank, "Font");
  RemoveAllSerials("C:\\Data\\None.txt", "Font");
  // The swap is named C:\Prog\DSP.Data. followed by the databank's file name and .TMP. For the
  // missing databank the file-name part is empty. The real removal shows serial 1 and then swap
  // serial 2.
  EXPECT_EQ(LogMessages(),
            (std::vector<std::string>{
                "Database [C:\\Data\\Serials.txt] ==>> allocated swap "
                "[C:\\Prog\\DSP.Data.Serials.txt.TMP]",
                "Database C:\\Data\\Serials.txt serial 1 RemoveAllSerials [Font]",
                "Swap serial 2 RemoveAllSerials",
                "Database [C:\\Data\\None.txt] ==>> allocated swap [C:\\Prog\\DSP.Data..TMP]",
                "Database C:\\Data\\None.txt serial 0 RemoveAllSerials [Font] DATABANK NOT FOUND!!",
            }));
  // Nothing is created for the missing databank.
  EXPECT_FALSE(platform::Exists("C:\\Data\\None.txt"));
  // Nothing to remove: the file is left as it is, and the log names no file and no swap.
  StartLog();
  // This time nothing is left to remove, so the log shows no swap allocation and both serials are
  // 0.
  RemoveAllSerials(databank, "Font");
  EXPECT_EQ(LogMessages(), (std::vector<std::string>{
                               "Database C:\\Data\\Serials.txt serial 0 RemoveAllSerials [Font]",
                               "Swap serial 0 RemoveAllSerials",
                           }));
  // A name that resolves to a folder names no databank file either.
  for (const std::string folder : {"C:\\Data\\", ""}) {
    // Both the trailing backslash and the empty name count as not found.
    RemoveAllSerials(folder, "Font");
    EXPECT_EQ(LogMessages().back(),
              "Database " + folder + " serial 0 RemoveAllSerials [Font] DATABANK NOT FOUND!!");
  }
}

TEST_F(SerialTest, RemoveAllSerialsGivesUpOnASwapThatCannotBeRemoved) {
  // A folder in the swap's place stands for a stale swap file that cannot be deleted.
  host.WriteFileBytes("C:\\Prog\\DSP.Data.Serials.txt.TMP\\held", "x");
  WriteDatabank("Font1=a\r\nSize=3\r\n");
  StartLog();
  RemoveAllSerials(databank, "Font");
  // The removal gave up, so the databank keeps both of its lines.
  EXPECT_EQ(ReadDatabank(), "Font1=a\r\nSize=3\r\n");
  std::vector<std::string> messages = LogMessages();
  ASSERT_GE(messages.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(messages.end() - 3, messages.end()),
            (std::vector<std::string>{
                "!!! Swap conflict [C:\\Prog\\DSP.Data.Serials.txt.TMP] TIMEOUT. File cannot be "
                "removed. Write skipped.",
                "Database C:\\Data\\Serials.txt serial 0 RemoveAllSerials [Font]",
                "Swap serial 0 RemoveAllSerials",
            }));
}

TEST_F(SerialTest, RemoveAllSerialsStoppedAtAnyStepLosesNoEntry) {
  const std::string before = "Font1=a\r\nSize=3\r\nFont2=b\r\nName=x\r\n";
  const std::string after = "Size=3\r\nName=x\r\n";
  // The first run only counts, so steps ends up holding how many host calls one full removal
  // makes.
  int steps = 0;
  WriteDatabank(before);
  host.SetFaultHook([&](std::string_view, const std::string&) { ++steps; });
  RemoveAllSerials(databank, "Font");
  ASSERT_GT(steps, 0);
  // The operation is stopped at each of those calls in turn.
  for (int stopAt = 1; stopAt <= steps; ++stopAt) {
    host.SetFaultHook(nullptr);
    WriteDatabank(before);
    int step = 0;
    host.SetFaultHook([&](std::string_view operation, const std::string&) {
      // Throwing from inside the host at the chosen call ends the operation right there.
      if (++step == stopAt) throw std::runtime_error(std::string(operation));
    });
    // A stop while the swap name is given back is swallowed by the writer; every other stop
    // ends the operation there.
    try {
      RemoveAllSerials(databank, "Font");
    } catch (const std::runtime_error&) {
    }
    host.SetFaultHook(nullptr);
    std::string content = ReadDatabank();
    // The databank is never half-written: it holds either the whole old content or the whole new
    // content.
    EXPECT_TRUE(content == before || content == after) << "step " << stopAt << ": " << content;
    // The next writer finishes the work, after the time-out for a swap left behind.
    RemoveAllSerials(databank, "Font");
    EXPECT_EQ(ReadDatabank(), after) << "step " << stopAt;
  }
}

// The system snapshot: every "Font" entry removed, then Font1..FontN written in order.
TEST_F(SerialTest, SnapshotPatternWritesTheListInOrderAfterTheOtherEntries) {
  WriteDatabank("Font2=Old\r\nOS=10\r\n\r\nFont1=Older\r\nWidth=800\r\n");
  // RemoveAllSerials keeps the blank line. The first SimpleAddSerial's removal rewrite drops it,
  // which gives the expected file.
  RemoveAllSerials(databank, "Font");
  // SimpleAddSerial appends at the end, so numbering the calls in order writes the list in order
  // after the other entries.
  for (int32_t number = 1; number <= 3; ++number) {
    SimpleAddSerial(databank, "Font", "Face " + std::to_string(number), number);
  }
  EXPECT_EQ(ReadDatabank(),
            "OS=10\r\nWidth=800\r\nFont1=Face 1\r\nFont2=Face 2\r\nFont3=Face 3\r\n");
}

// Once the first record's removal has rewritten the file without its blank line, a removal of a
// key the file lacks would give the file back byte for byte: each further record then costs
// only its own line, and its log shows no swap.
TEST_F(SerialTest, SnapshotRecordsAfterTheFirstWriteOnlyTheirOwnLine) {
  WriteDatabank("OS=10\r\n\r\nFont1=Old\r\nWidth=800\r\n");
  RemoveAllSerials(databank, "Font");
  SimpleAddSerial(databank, "Font", "Face 1", 1);
  EXPECT_EQ(ReadDatabank(), "OS=10\r\nWidth=800\r\nFont1=Face 1\r\n");
  // In this loop the key being added is absent, so the RemoveEntry inside SimpleAddSerial writes
  // nothing.
  for (int32_t number = 2; number <= 3; ++number) {
    host.ResetCounts();
    SimpleAddSerial(databank, "Font", "Face " + std::to_string(number), number);
    EXPECT_EQ(host.Counts().bytesWritten, 12 + 2) << number;  // "FontN=Face N" and its CR LF
    // No replace and no rename means no swap was used.
    EXPECT_EQ(host.Counts().replace + host.Counts().rename, 0) << number;
  }
  StartLog();
  SimpleAddSerial(databank, "Font", "Face 4", 4);
  EXPECT_EQ(
      ReadDatabank(),
      "OS=10\r\nWidth=800\r\nFont1=Face 1\r\nFont2=Face 2\r\nFont3=Face 3\r\nFont4=Face 4\r\n");
  // Font4's log runs from RemoveEntry, through Set with an empty value that removes nothing with
  // swap serial 0 and 0 bytes, to SimpleAddSerial's own line.
  EXPECT_EQ(LogMessages(),
            (std::vector<std::string>{
                "Database C:\\Data\\Serials.txt serial 0 RemoveEntry [Font4]",
                "Database C:\\Data\\Serials.txt serial 0 Set [Font4], []",
                " Methods: Removing. Doesn't fit in or is empty (using standard method). ",
                " Swap serial 0 Set",
                " Bytes inscribed 0",
                "Database C:\\Data\\Serials.txt serial 1 SimpleAddSerial [Font], [Face 4]",
            }));
}

// After one scan, a record's removal is answered from the keys found without opening the file,
// so a record costs the same however long the list; a line another program adds or a
// file it replaces is never missed.
TEST_F(SerialTest, SnapshotRemovalsReadTheFileOnceAndStillSeeOtherWriters) {
  WriteDatabank("OS=10\r\nFont1=Old\r\nWidth=800\r\n");
  RemoveAllSerials(databank, "Font");
  SimpleAddSerial(databank, "Font", "Face 1", 1);
  for (int32_t number = 2; number <= 40; ++number) {
    std::string key = "Font" + std::to_string(number);
    host.ResetCounts();
    RemoveEntry(databank, key);
    // Each RemoveEntry of a key not yet present opens no file. The answer comes from the keys
    // found by the earlier scan.
    EXPECT_EQ(host.Counts().open, 0) << number;
    SimpleAddSerial(databank, "Font", "Face " + std::to_string(number), number);
  }

  struct Case {
    const char* label;
    std::function<void(const std::string& bytes)> change;
  };
  // These are two ways another program can change the databank between records.
  const Case cases[] = {
      {"appended", [&](const std::string& bytes) { WriteDatabank(bytes + "Font41=Peer\r\n"); }},
      {"rewritten",
       [&](const std::string& bytes) {
         // Deleting first makes the databank a new file rather than the old one grown.
         host.Remove(databank);
         WriteDatabank("Font41=Peer\r\n" + bytes);
       }},
  };
  for (const Case& test : cases) {
    std::string before = ReadDatabank();
    test.change(before);
    // SimpleAddSerial must still see Font41=Peer, drop it, and leave exactly one Font41 line, its
    // own.
    SimpleAddSerial(databank, "Font", "Face 41", 41);
    std::string after = ReadDatabank();
    EXPECT_EQ(after.find("Peer"), std::string::npos) << test.label;
    EXPECT_EQ(after.find("Font41="), after.rfind("Font41=")) << test.label;
    EXPECT_NE(after.find("Font41=Face 41\r\n"), std::string::npos) << test.label;
    // Removing Font41 lets the next case start without it.
    RemoveEntry(databank, "Font41");
  }
}

}  // namespace
}  // namespace Data::Testing
