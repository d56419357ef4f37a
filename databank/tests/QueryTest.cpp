/*
 * Tests of Query. They check which line a key finds (letter case, blanks, line ends) and what
 * missing, empty or unnamed databanks give. They also check the access-log lines for reads and
 * cache hits, the read-cache ring, the write cache, and the removal of a key found with an empty
 * value. The block search is held against a line-by-line reference, both on cases placed at the
 * edge of a 64 KiB block and on random files over a small alphabet.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "databank/Data.h"
#include "databank/internal/State.h"
#include "databank/tests/DatabankFixture.h"
#include "platform/Forms.h"

using QueryTest = DatabankTest;
using Messages = std::vector<std::string>;

// The first matching line wins, so "A=1" beats "a=2". Only the first "=" splits, so "f" gives
// "x=y", and a lone CR ends a line, so "after" is found. A line without "=" is no entry, so "no
// entry" gives nothing.
TEST_F(QueryTest, FindsTheFirstLineOfAKeyWhateverItsCaseAndBlanks) {
  Write(kBank,
        "no entry\r\nA=1\r\na=2\r\n  spaced key  =  spaced value  "
        "\r\nf=x=y\r\nlone=cr\rafter=cr\r\n");
  struct Case {
    const char* key;
    const char* value;
  };
  const Case cases[] = {
      {"a", "1"},     {"A", "1"},      {" a ", "1"},     {"Spaced Key", "spaced value"},
      {"f", "x=y"},   {"after", "cr"}, {"no entry", ""}, {"absent", ""},
      {"lone", "cr"},
  };
  // Caching is off so that every case is answered by reading the file, never from an earlier
  // case's cache entry.
  Data::SetCachingOff(true);
  for (const Case& test : cases) EXPECT_EQ(Data::Query(kBank, test.key), test.value) << test.key;
}

// A missing file or a folder logs NOT FOUND with an empty serial and the trimmed key. An empty
// file, an empty databank name and an empty key all return empty text without a log line, and no
// read-cache slot is taken.
TEST_F(QueryTest, MissingEmptyOrUnnamedDatabanksGiveEmptyText) {
  StartLog();
  EXPECT_EQ(Data::Query("C:\\Data\\none.txt", " k "), "");
  EXPECT_EQ(Data::Query("C:\\Data", "k"), "");  // a folder
  EXPECT_EQ(LogMessages(), (Messages{
                               "Database C:\\Data\\none.txt serial  Query [k] ==>> DATABANK NOT "
                               "FOUND!!",
                               "Database C:\\Data serial  Query [k] ==>> DATABANK NOT FOUND!!",
                           }));
  Write(kBank, "");
  EXPECT_EQ(Data::Query(kBank, "k"), "");
  EXPECT_EQ(Data::Query("", "k"), "");
  EXPECT_EQ(Data::Query(kBank, ""), "");
  EXPECT_EQ(LogMessages().size(), 2u);
  for (const Data::CacheEntry& slot : Data::ReadCache.slots) EXPECT_TRUE(slot.path.empty());
}

// A read from the file logs serial 1 and the trimmed key. A key that is absent still logs, with
// empty brackets.
TEST_F(QueryTest, ReadFromTheFileIsLoggedWithItsFileNumber) {
  Write(kBank, "k =  v \r\n");
  StartLog();
  EXPECT_EQ(Data::Query(kBank, " k"), "v");
  EXPECT_EQ(Data::Query(kBank, "other"), "");
  EXPECT_EQ(LogMessages(), (Messages{
                               "Database C:\\Data\\x.txt serial 1 Query [k] ==>> [v]",
                               "Database C:\\Data\\x.txt serial 1 Query [other] ==>> []",
                           }));
}

// A key found with an empty value has its line deleted from the file, and Query answers empty
// text.
TEST_F(QueryTest, EmptyValueIsRemovedFromTheFile) {
  Write(kBank, "a=1\r\nk =  \r\nb=2\r\n");
  EXPECT_EQ(Data::Query(kBank, "K"), "");
  EXPECT_EQ(Bytes(kBank), "a=1\r\nb=2\r\n");
  // The cache entry carries the stamp of the file after the removal.
  EXPECT_EQ(Data::ReadCache.slots[1].stamp, platform::FileStamp(host.Stat(kBank)));
}

// The repeat costs one stat to compare the file's stamp. Its only open is the log file, and its
// log line names the read cache.
TEST_F(QueryTest, RepeatedQueryOfAnUnchangedFileCostsOneStat) {
  Write(kBank, "k=v\r\n");
  EXPECT_EQ(Data::Query(kBank, "k"), "v");
  StartLog();
  host.ResetCounts();
  EXPECT_EQ(Data::Query(kBank, " k "), "v");
  EXPECT_EQ(host.Counts().stat, 1);
  EXPECT_EQ(host.Counts().open, 1);  // the log line's
  EXPECT_EQ(LogMessages(),
            (Messages{"Database C:\\Data\\x.txt Query [k] ==>> DeCached from read cache [v]"}));
  // Another program appends: the length changes and the file is read again.
  Write(kBank, "k=w\r\nz=1\r\n");
  // The new content is longer, so the stamp no longer matches the cached one and the file is read
  // again.
  EXPECT_EQ(Data::Query(kBank, "k"), "w");
}

// "K" is a different cache key from "k", so it opens the databank (no log is running, so that open
// is the read). With caching off, "k" is read again too.
TEST_F(QueryTest, CachesAreKeyedByTheExactTrimmedKey) {
  Write(kBank, "k=v\r\n");
  Data::Query(kBank, "k");
  host.ResetCounts();
  Data::Query(kBank, "K");
  EXPECT_EQ(host.Counts().open, 1);
  Data::SetCachingOff(true);
  Data::Query(kBank, "k");
  EXPECT_EQ(host.Counts().open, 2);
}

// The ring has three slots and advances before storing: a goes to slot 1, b to 2, c to 0, and d
// overwrites a in slot 1, leaving next at 1. So "a" is no longer cached and opens the file.
TEST_F(QueryTest, RingStoresAdvanceThenOverwriteOldestFirst) {
  Write(kBank, "a=1\r\nb=2\r\nc=3\r\nd=4\r\n");
  for (const char* key : {"a", "b", "c", "d"}) Data::Query(kBank, key);
  EXPECT_EQ(Data::ReadCache.next, 1);
  EXPECT_EQ(Data::ReadCache.slots[0].key, "c");
  EXPECT_EQ(Data::ReadCache.slots[1].key, "d");
  EXPECT_EQ(Data::ReadCache.slots[2].key, "b");
  host.ResetCounts();
  Data::Query(kBank, "a");
  EXPECT_EQ(host.Counts().open, 1);
}

// Set leaves the new value in the write cache, so the query costs one stat and opens only the log.
TEST_F(QueryTest, AnswersAKeyJustSetFromTheWriteCache) {
  Write(kBank, "k=1\r\n");
  Data::Set(kBank, "k", "2");
  StartLog();
  host.ResetCounts();
  EXPECT_EQ(Data::Query(kBank, "k"), "2");
  EXPECT_EQ(host.Counts().stat, 1);
  EXPECT_EQ(host.Counts().open, 1);  // the log line's
  EXPECT_EQ(LogMessages(),
            (Messages{"Database C:\\Data\\x.txt Query [k] ==>> DeCached from write cache [2]"}));
  // With the write cache off the answer comes from the file, which shows the Set reached it.
  Data::SetWriteCacheOff(true);
  EXPECT_EQ(Data::Query(kBank, "k"), "2");
  EXPECT_EQ(LogMessages().back(), "Database C:\\Data\\x.txt serial 1 Query [k] ==>> [2]");
}

// The line-by-line rule, as a reference for the block search: the first line holding "=" whose
// trimmed key equals the trimmed wanted key ignoring letter case; its value trimmed.
std::string ReferenceValue(const std::string& text, const std::string& key) {
  size_t start = 0;
  while (start < text.size()) {
    // Lines end only at a CR. A lone LF stays inside its line, as the block search must also treat
    // it.
    size_t end = text.find('\r', start);
    std::string line =
        text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // A line counts only if it holds "="; its key is trimmed by LineKey and compared ignoring
    // case.
    if (line.find('=') != std::string::npos &&
        Forms::EqualsIgnoringCase(Data::LineKey(line), Forms::Trim(key))) {
      return Data::LineValue(line);
    }
    if (end == std::string::npos) break;
    start = end + 1;
    // The LF of a CR LF pair is skipped so that it cannot begin the next line.
    if (start < text.size() && text[start] == '\n') ++start;
  }
  return {};
}

TEST_F(QueryTest, BlockSearchFindsWhatTheLineRuleFinds) {
  // Each edge case puts a key, a CR LF pair or an overlong line at a multiple of this size.
  const size_t block = 64 * 1024;
  // Filler lines of one length that put a chosen byte of the next line at a block's edge.
  auto filler = [](size_t bytes) {
    // The text is built from 13-byte lines while at least 3 bytes would remain, then padded with a
    // line of 'f' and CR LF to exactly the requested size. For 20 bytes: one fill line (13), then
    // 5 f's and CR LF.
    std::string text;
    while (text.size() + 13 + 3 <= bytes) text += "fill=123456\r\n";
    text += std::string(bytes - text.size() - 2, 'f') + "\r\n";
    return text;
  };
  // The filler ends 12 bytes before the edge and "x=" plus nine y's takes 11 bytes, so the CR
  // falls on the block's last byte and the LF on the next block's first.
  std::string crLfAcrossTheEdge =
      filler(block - 12) + "x=" + std::string(9, 'y') + "\r\nK=edge\r\n";
  struct Case {
    std::string label;
    std::string text;
    std::string key;
  };
  const std::vector<Case> cases = {
      {"the key inside a value and inside a longer key first", "a=K\r\nmyK=1\r\nK2=2\r\n k =3\r\n",
       "K"},
      {"a lone LF keeps the line going", "x\nkey=1\r\nkey=2\r\n", "key"},
      {"lone CRs end lines", "a=1\rkey=2\rkey=3", "KEY"},
      {"an LF after a CR is no part of the next line", "a=1\r\n\nkey=1\r\nkey=2\r\n", "key"},
      {"letters of the code page", "\xe9t\xe9=1\r\n\xc9T\xc9=2\r\n", "\xc9t\xc9"},
      {"a value holding the key and =", "k=k=v\r\n", "k"},
      {"the last line without its terminator", "a=1\r\n  key  =  last  ", "key"},
      {"a key only as a line's end", "nokey\r\nkey\r\nkey=1\r\n", "key"},
      {"one letter key", "ab=1\r\nb=2\r\n", "B"},
      {"CR LF split between two blocks", crLfAcrossTheEdge, "k"},
      {"the key line starting a block", filler(block) + "K=start\r\n", "k"},
      {"a line longer than a block", std::string(block + 10, 'z') + "=long\r\nK=after\r\n", "k"},
      {"the key in a line longer than a block", "K" + std::string(block + 10, ' ') + "=far\r\n",
       "k"},
  };
  Data::SetCachingOff(true);
  for (const Case& test : cases) {
    Write(kBank, test.text);
    std::string expected = ReferenceValue(test.text, test.key);
    // Each case must find a value, so that a search finding nothing cannot pass against an equally
    // empty reference.
    EXPECT_FALSE(expected.empty()) << test.label;
    EXPECT_EQ(Data::Query(kBank, test.key), expected) << test.label;
  }

  // Files of random short lines over a small alphabet, where near misses abound.
  std::mt19937 random(15);
  // The fixed seed makes every run draw the same 300 files.
  const std::string alphabet = "kKeE= \r\nx";
  for (int round = 0; round < 300; ++round) {
    std::string text;
    size_t length = random() % 200;
    for (size_t index = 0; index < length; ++index) text += alphabet[random() % alphabet.size()];
    for (const char* key : {"k", "ke", "KEE", " e k"}) {
      Write(kBank, text);  // a key found with an empty value is removed from the file
      EXPECT_EQ(Data::Query(kBank, key), ReferenceValue(text, key)) << text << " / " << key;
    }
  }
}
