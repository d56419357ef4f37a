#include <gtest/gtest.h>

#include "databank/Data.h"
#include "databank/tests/DatabankFixture.h"

using QueryTest = DatabankTest;
using Messages = std::vector<std::string>;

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
  Data::CachingOff = true;
  for (const Case& test : cases) EXPECT_EQ(Data::Query(kBank, test.key), test.value) << test.key;
}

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

TEST_F(QueryTest, EmptyValueIsRemovedFromTheFile) {
  Write(kBank, "a=1\r\nk =  \r\nb=2\r\n");
  EXPECT_EQ(Data::Query(kBank, "K"), "");
  EXPECT_EQ(Bytes(kBank), "a=1\r\nb=2\r\n");
  // The cache entry carries the stamp of the file after the removal.
  EXPECT_EQ(Data::ReadCache.slots[1].stamp, platform::FileStamp(host.Stat(kBank)));
}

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
  EXPECT_EQ(Data::Query(kBank, "k"), "w");
}

TEST_F(QueryTest, CachesAreKeyedByTheExactTrimmedKey) {
  Write(kBank, "k=v\r\n");
  Data::Query(kBank, "k");
  host.ResetCounts();
  Data::Query(kBank, "K");
  EXPECT_EQ(host.Counts().open, 1);
  Data::CachingOff = true;
  Data::Query(kBank, "k");
  EXPECT_EQ(host.Counts().open, 2);
}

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
  Data::WriteCacheOff = true;
  EXPECT_EQ(Data::Query(kBank, "k"), "2");
  EXPECT_EQ(LogMessages().back(), "Database C:\\Data\\x.txt serial 1 Query [k] ==>> [2]");
}
