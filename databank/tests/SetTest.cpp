#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "databank/Data.h"
#include "databank/internal/State.h"
#include "databank/tests/DatabankFixture.h"
#include "platform/testing/ModuleState.h"

using SetTest = DatabankTest;
using Messages = std::vector<std::string>;

TEST_F(SetTest, MissingFileIsCreatedWithTheLineAsPassed) {
  Data::Set(kBank, " k ", " v ");
  EXPECT_EQ(Bytes(kBank), " k = v \r\n");
  // A later rewrite for another key copies that line unchanged.
  Write(kBank, Bytes(kBank) + "\r\n");
  Data::RemoveEntry(kBank, "other");
  EXPECT_EQ(Bytes(kBank), " k = v \r\n");
}

TEST_F(SetTest, InPlaceKeepsLineLengthAndWritesOnlyDifferingBytes) {
  Write(kBank, "a=1\r\nk=old value\r\nb=2\r\n");
  StartLog();
  host.ResetCounts();
  Data::Set(kBank, "k", "new");
  EXPECT_EQ(Bytes(kBank), "a=1\r\nk=new      \r\nb=2\r\n");
  // The whole room goes in one write; the log counts the bytes that differ ("old value" and
  // "new      " differ in all but the fourth character).
  EXPECT_EQ(host.Counts().write - 4, 1);
  EXPECT_EQ(host.Counts().bytesWritten - static_cast<int64_t>(Bytes(kLog).size()), 9);
  EXPECT_EQ(LogMessages(), (Messages{
                               "Database C:\\Data\\x.txt serial 0 Set [k], [new      ]",
                               " Methods: Overwriting existant. Inscribing. String enlarged (to "
                               "9 bytes). ",
                               " Swap serial 0 Set",
                               " Bytes inscribed 8",
                           }));
}

TEST_F(SetTest, InPlaceUpdatesTheFirstLineOfTheKeyOnly) {
  Write(kBank, "x\r\nk=1\r\nk=2\r\n");
  Data::Set(kBank, "K", "3");
  EXPECT_EQ(Bytes(kBank), "x\r\nk=3\r\nk=2\r\n");
}

TEST_F(SetTest, InPlaceFindsRealLineStartsAfterLoneCarriageReturns) {
  Write(kBank, "x=1\ry=22\r\rk=old\r\nz=3\r\n");
  Data::Set(kBank, "k", "new");
  EXPECT_EQ(Bytes(kBank), "x=1\ry=22\r\rk=new\r\nz=3\r\n");
}

TEST_F(SetTest, GrowingValueRewritesByTheRulesAndAppendsTrimmed) {
  Write(kBank,
        "a=1\r\n\r\n   \r\nk=old\r\n = z\r\ne=  \r\nno equals sign\r\nb = 2 \r\nK=again\r\n");
  StartLog();
  Data::Set(kBank, " k ", " longer value ");
  EXPECT_EQ(Bytes(kBank), "a=1\r\nno equals sign\r\nb = 2 \r\nk=longer value\r\n");
  EXPECT_FALSE(Exists(kSwap));
  EXPECT_EQ(LogMessages(),
            (Messages{
                "Database [C:\\Data\\x.txt] ==>> allocated swap [C:\\TEMP\\DSP.Data.x.txt.TMP]",
                "Database C:\\Data\\x.txt serial 1 Set [ k ], [ longer value ]",
                " Methods: Overwriting existant. Doesn't fit in or is empty (using standard "
                "method). ",
                " Swap serial 2 Set",
                " Bytes inscribed 0",
            }));
}

TEST_F(SetTest, AppendWritesKeyAndValueExactlyAsPassed) {
  Write(kBank, "a=1\r\n");
  StartLog();
  Data::Set(kBank, "k ", " two words");
  EXPECT_EQ(Bytes(kBank), "a=1\r\nk = two words\r\n");
  EXPECT_EQ(LogMessages()[1], " Methods: Appending. ");
}

TEST_F(SetTest, AppendEndsAForeignLastLineThatLacksItsTerminator) {
  // A lone LF stays inside a line, so it does not end the last line either.
  for (const char* last : {"a=1", "a=1\n"}) {
    Write(kBank, last);
    Data::Set(kBank, "k", "v");
    EXPECT_EQ(Bytes(kBank), std::string(last) + "\r\nk=v\r\n");
    EXPECT_EQ(Data::Query(kBank, "k"), "v");
  }
  Write(kBank, "a=1\r");
  Data::Set(kBank, "k", "v");
  EXPECT_EQ(Bytes(kBank), "a=1\rk=v\r\n");
}

TEST_F(SetTest, ValueAlreadyRecordedIgnoresCaseAndWritesNothing) {
  Write(kBank, "k=Abc\r\n");
  StartLog();
  host.ResetCounts();
  Data::Set(kBank, "k", "ABC");
  EXPECT_EQ(Bytes(kBank), "k=Abc\r\n");
  EXPECT_EQ(host.Counts().write, 4);  // the four log lines only
  EXPECT_EQ(LogMessages()[1], " Methods:  Value already recorded. Aborting write.");
  // The write cache keeps the value as passed.
  EXPECT_EQ(Data::Query(kBank, "k"), "ABC");
  EXPECT_EQ(LogMessages().back(),
            "Database C:\\Data\\x.txt Query [k] ==>> DeCached from write cache [ABC]");
}

TEST_F(SetTest, RepeatedSetOfAnUnchangedFileCostsOneStat) {
  Write(kBank, "k=v\r\n");
  Data::Set(kBank, "k", "w");
  host.ResetCounts();
  Data::Set(kBank, " k", "w ");
  EXPECT_EQ(host.Counts().stat, 1);
  EXPECT_EQ(host.Counts().open, 0);
  StartLog();
  Data::Set(kBank, "k", "w");
  EXPECT_EQ(LogMessages(), (Messages{"Database C:\\Data\\x.txt Set [k] ==>> DeCached from write "
                                     "cache [w] value already recorded"}));
  // Another program's change makes the cache miss.
  Write(kBank, "k=xy\r\n");
  Data::Set(kBank, "k", "w");
  EXPECT_EQ(Bytes(kBank), "k=w \r\n");
}

TEST_F(SetTest, WriteCacheHitTakesAnySlotHoldingTheKeyAndTheValue) {
  // Both writes find the value recorded (letter case aside), so the file keeps its stamp and
  // two slots hold the key under it: ABC first, then abc.
  Write(kBank, "k=Abc\r\n");
  Data::Set(kBank, "k", "ABC");
  Data::Set(kBank, "k", "abc");
  StartLog();
  host.ResetCounts();
  Data::Set(kBank, "k", "abc");
  EXPECT_EQ(host.Counts().open, 1);  // the log line's
  EXPECT_EQ(LogMessages(), (Messages{"Database C:\\Data\\x.txt Set [k] ==>> DeCached from write "
                                     "cache [abc] value already recorded"}));
}

TEST_F(SetTest, BlankValueRemovesEveryLineOfTheKey) {
  Write(kBank, "k=1\r\na=2\r\nK = 3\r\n");
  StartLog();
  Data::RemoveEntry(kBank, "k");
  EXPECT_EQ(Bytes(kBank), "a=2\r\n");
  Messages log = LogMessages();
  ASSERT_EQ(log.size(), 6u);
  EXPECT_EQ(log[0], "Database C:\\Data\\x.txt serial 0 RemoveEntry [k]");
  EXPECT_EQ(log[2], "Database C:\\Data\\x.txt serial 1 Set [k], []");
  EXPECT_EQ(log[3], " Methods: Removing. Doesn't fit in or is empty (using standard method). ");
  Data::Set(kBank, "a", "   ");
  EXPECT_EQ(Bytes(kBank), "");
  EXPECT_EQ(Data::Query(kBank, "a"), "");
}

TEST_F(SetTest, RemovalThatChangesNothingUsesNoSwap) {
  Write(kBank, "a=1\r\nb=2\r\n");
  StartLog();
  host.ResetCounts();
  Data::RemoveEntry(kBank, "k");
  EXPECT_EQ(Bytes(kBank), "a=1\r\nb=2\r\n");
  EXPECT_EQ(host.Counts().replace, 0);
  EXPECT_EQ(LogMessages(),
            (Messages{"Database C:\\Data\\x.txt serial 0 RemoveEntry [k]",
                      "Database C:\\Data\\x.txt serial 0 Set [k], []",
                      " Methods: Removing. Doesn't fit in or is empty (using standard method). ",
                      " Swap serial 0 Set", " Bytes inscribed 0"}));
  // A line to drop (blank, without key, or with an empty value), or a lone CR to turn into CR LF,
  // makes it a real rewrite.
  for (const char* bytes : {"a=1\r\n\r\nb=2\r\n", "a=1\r\n = z\r\nb=2\r\n",
                            "a=1\r\ne=  \r\nb=2\r\n", "a=1\rb=2\r\n", "a=1\r\nb=2"}) {
    Write(kBank, bytes);
    Data::RemoveEntry(kBank, "k");
    EXPECT_EQ(Bytes(kBank), "a=1\r\nb=2\r\n") << bytes;
  }
}

TEST_F(SetTest, RemovalOfAMissingDatabankCreatesNothing) {
  Data::RemoveEntry(kBank, "k");
  EXPECT_FALSE(Exists(kBank));
  EXPECT_FALSE(Exists(kSwap));
}

TEST_F(SetTest, TextThatBreaksTheLineFormatIsRefused) {
  struct Case {
    const char* key;
    const char* value;
    const char* logged;
  };
  const Case cases[] = {
      {"Local ID=1", "x",
       "Database C:\\Data\\x.txt Set [Local ID=1], [x] ==>> Refused: the text "
       "would break the line format"},
      {"k\r\nLocal ID", "x",
       "Database C:\\Data\\x.txt Set [k\\r\\nLocal ID], [x] ==>> Refused: "
       "the text would break the line format"},
      {"k", "v\r\nLocal ID=1",
       "Database C:\\Data\\x.txt Set [k], [v\\r\\nLocal ID=1] ==>> "
       "Refused: the text would break the line format"},
      {"k", "v\r",
       "Database C:\\Data\\x.txt Set [k], [v\\r] ==>> Refused: the text would break "
       "the line format"},
      {"k\n", "",
       "Database C:\\Data\\x.txt Set [k\\n], [] ==>> Refused: the text would break "
       "the line format"},
  };
  for (const Case& test : cases) {
    Write(kBank, "k=old\r\n");
    StartLog();
    Data::Set(kBank, test.key, test.value);
    EXPECT_EQ(Bytes(kBank), "k=old\r\n") << test.logged;
    EXPECT_EQ(LogMessages(), Messages{test.logged});
  }
  // A value may hold "=".
  Data::Set(kBank, "k", "a=b");
  EXPECT_EQ(Data::Query(kBank, "k"), "a=b");
}

TEST_F(SetTest, NothingIsWrittenForEmptyNamesOrAFolderPath) {
  StartLog();
  Data::Set("", "k", "v");
  Data::Set(kBank, " ", "v");
  Data::Set("C:\\Data\\", "k", "v");
  EXPECT_FALSE(Exists(kBank));
  EXPECT_TRUE(LogMessages().empty());
}

TEST_F(SetTest, WriteCacheIsLeftAloneWhenSwitchedOff) {
  Write(kBank, "k=1\r\n");
  for (bool* setting : {&Data::cachingOff, &Data::writeCacheOff}) {
    Data::ResetForTests();
    Data::tempDir = "C:\\TEMP";
    *setting = true;
    Data::Set(kBank, "k", "2");
    for (const Data::CacheEntry& slot : Data::WriteCache.slots) EXPECT_TRUE(slot.path.empty());
  }
  Data::SetWriteCacheOff(false);
  Data::Set(kBank, "k", "3");
  EXPECT_EQ(Data::WriteCache.next, 1);
  const Data::CacheEntry& slot = Data::WriteCache.slots[1];
  EXPECT_EQ(slot.path, kBank);
  EXPECT_EQ(slot.key, "k");
  EXPECT_EQ(slot.value, "3");
  EXPECT_EQ(slot.stamp, platform::FileStamp(host.Stat(kBank)));
}

// Each opening and stat of a write has its purpose. Opens: the scan for the key, the claim of
// the swap name, the databank for the write. Stats: the facts before the scan, the databank
// checked again under the claim, and after the write the databank and the swap (still ours?)
// and the swap once more when the claim gives the name back.
TEST_F(SetTest, AppendAndInPlaceWriteMakeOnlyTheCallsTheyNeed) {
  struct Case {
    const char* label;
    const char* key;
    const char* value;
    const char* after;
  };
  const Case cases[] = {
      {"append", "new", "v", "a=1\r\nk=old value\r\nnew=v\r\n"},
      {"in place", "k", "new value", "a=1\r\nk=new value\r\n"},
  };
  for (const Case& test : cases) {
    Write(kBank, "a=1\r\nk=old value\r\n");
    Data::ClearCaches();
    host.ResetCounts();
    Data::Set(kBank, test.key, test.value);
    EXPECT_EQ(Bytes(kBank), test.after) << test.label;
    EXPECT_EQ(host.Counts().open, 3) << test.label;
    EXPECT_EQ(host.Counts().stat, 5) << test.label;
  }
}

// The key's line is found in 64 KiB blocks: its position in the file must come out exact when
// the line, or the CR LF before it, lies across the end of a block, and an append must know
// whether a long file's last line lacks its terminator.
// The text with CR and LF shown, for a message.
std::string Shown(const std::string& text) {
  std::string shown;
  for (char character : text) {
    shown += character == '\r'   ? std::string("\\r")
             : character == '\n' ? std::string("\\n")
                                 : std::string(1, character);
  }
  return shown;
}

TEST_F(SetTest, WritesPastTheFirstBlockLandWhereTheLineIs) {
  auto filler = [](size_t length) {
    std::string text;
    for (int line = 0; text.size() + 12 < length; ++line)
      text += "f" + std::to_string(line) + "=x\r\n";
    text += std::string(length - text.size() - 2, 'p') + "\r\n";
    return text;
  };
  struct Case {
    std::string before;
    std::string after;
  };
  const std::vector<Case> cases = {
      {filler(65537) + "k=old value\r\nz=1\r\n", ""},  // the LF of a CR LF opens the block
      {filler(65536) + "k=old value\r\nz=1\r\n", ""},  // the line opens the second block
      {filler(65530) + "k=old value\r\nz=1\r\n", ""},  // the line crosses the block's end
      {filler(70000) + "k=old value", ""},             // the last line, unended
      {filler(70000) + "z=1", filler(70000) + "z=1\r\nk=new value\r\n"},
      {filler(70000) + "z=1\n", filler(70000) + "z=1\n\r\nk=new value\r\n"},
      {filler(70000) + "z=1\r", filler(70000) + "z=1\rk=new value\r\n"},
  };
  for (const Case& test : cases) {
    std::string expected = test.after;
    if (expected.empty()) {
      expected = test.before;
      expected.replace(expected.find("k=old value"), 11, "k=new value");
    }
    Write(kBank, test.before);
    Data::ClearCaches();
    Data::Set(kBank, "k", "new value");
    // Compared as a truth: the texts are too long to print.
    std::string after = Bytes(kBank);
    size_t differs =
        std::mismatch(after.begin(), after.end(), expected.begin(), expected.end()).first -
        after.begin();
    EXPECT_TRUE(after == expected)
        << &test - cases.data() << " at " << differs << ": "
        << Shown(after.substr(differs > 10 ? differs - 10 : 0, 40)) << " / "
        << Shown(expected.substr(differs > 10 ? differs - 10 : 0, 40));
  }
}
