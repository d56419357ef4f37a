// Emptying the caches of the store: all at once, or the slots that name one databank or key.
#include <string>

#include "databank/internal/State.h"
#include "databank/tests/SerialFixture.h"

namespace Data::Testing {
namespace {

using CacheControlTest = StoreTest;

// One slot in each cache for `databank`, through the operations that fill them.
void FillEveryCache(const std::string& databank) {
  // Set fills the write cache, Query the read cache, and the last three calls fill the serial,
  // line and line-count caches, one slot each.
  Set(databank, "Upkeep running", "yes");
  Query(databank, "Size");
  NextFreeSerial(databank, "Font");
  QueryByLineNumber(databank, 1);
  NumberOfLines(databank);
}

TEST_F(CacheControlTest, ClearCachesEmptiesEverySlotAndStartsTheRingsAgain) {
  WriteDatabank("Size=3\r\n");
  FillEveryCache(databank);
  ASSERT_NE(WriteCache.next, 0);
  ClearCaches();
  for (const CacheEntry& slot : ReadCache.slots) EXPECT_EQ(slot.path + slot.key, "");
  for (const CacheEntry& slot : WriteCache.slots) EXPECT_EQ(slot.path + slot.key, "");
  for (const SerialCacheEntry& slot : SerialCache.slots) EXPECT_EQ(slot.number, 0);
  for (const LineCacheEntry& slot : LineCache.slots) EXPECT_EQ(slot.databank, "");
  for (const LineCountCacheEntry& slot : LineCountCache.slots) EXPECT_EQ(slot.count, 0);
  EXPECT_EQ(
      ReadCache.next + WriteCache.next + SerialCache.next + LineCache.next + LineCountCache.next,
      0);

  // Every lookup now reads the file, and each cache stores into slot 1 again.
  host.ResetCounts();
  // The ring positions are back at 0 and a store advances next before writing, so the first store
  // after clearing lands in slot 1.
  EXPECT_EQ(Query(databank, "Size"), "3");
  EXPECT_EQ(host.Counts().open, 1);
  EXPECT_EQ(ReadCache.next, 1);
  EXPECT_EQ(ReadCache.slots[1].key, "Size");
  NextFreeSerial(databank, "Font");
  QueryByLineNumber(databank, 1);
  NumberOfLines(databank);
  Set(databank, "Upkeep running", "no");
  EXPECT_EQ(SerialCache.next, 1);
  EXPECT_EQ(SerialCache.slots[1].prefix, "Font");
  EXPECT_EQ(LineCache.next, 1);
  EXPECT_EQ(LineCache.slots[1].entry.key, "Size");
  EXPECT_EQ(LineCountCache.next, 1);
  EXPECT_EQ(LineCountCache.slots[1].count, 2);
  EXPECT_EQ(WriteCache.next, 1);
  EXPECT_EQ(WriteCache.slots[1].key, "Upkeep running");
}

// Read and write slots are dropped on a matching key or path, serial slots on databank or prefix,
// line slots on databank or entry key, and line-count slots on databank only.
TEST_F(CacheControlTest, ForgetCachedDropsTheSlotsNamingTheTextInAnyCase) {
  ReadCache.slots[0] = {"C:\\A.txt", "s", "upkeep RUNNING", "yes"};
  ReadCache.slots[1] = {"C:\\A.txt", "s", "Size", "3"};
  ReadCache.slots[2] = {" upkeep running ", "s", "Size", "3"};  // a path equal to the text
  WriteCache.slots[2] = {"C:\\A.txt", "s", " Upkeep Running", "yes"};
  SerialCache.slots[0] = {"C:\\A.txt", "s", "UPKEEP RUNNING", 4};
  SerialCache.slots[1] = {"Upkeep running", "s", "Font", 2};
  LineCache.slots[0] = {"C:\\A.txt", "s", 3, {"upkeep running", "yes"}};
  LineCache.slots[1] = {"C:\\A.txt", "s", 4, {"Size", "upkeep running"}};
  LineCountCache.slots[0] = {"upkeep running", "s", 7};
  LineCountCache.slots[1] = {"C:\\A.txt", "s", 7};
  ReadCache.next = 2;
  LineCache.next = 1;

  // The leading space and lower case show that the text is trimmed and upper-cased in place before
  // it is compared.
  std::string text = " upkeep running";
  ForgetCached(text);
  EXPECT_EQ(text, "UPKEEP RUNNING");

  EXPECT_EQ(ReadCache.slots[0].key, "");
  EXPECT_EQ(ReadCache.slots[1].key, "Size");
  EXPECT_EQ(ReadCache.slots[2].path, "");
  EXPECT_EQ(WriteCache.slots[2].key, "");
  EXPECT_EQ(SerialCache.slots[0].number, 0);
  EXPECT_EQ(SerialCache.slots[1].number, 0);
  EXPECT_EQ(LineCache.slots[0].line, 0);
  EXPECT_EQ(LineCache.slots[1].line, 4);  // values are not compared
  EXPECT_EQ(LineCountCache.slots[0].count, 0);
  EXPECT_EQ(LineCountCache.slots[1].count, 7);
  // Dropping slots leaves each ring's next position where it was.
  EXPECT_EQ(ReadCache.next, 2);
  EXPECT_EQ(LineCache.next, 1);
}

TEST_F(CacheControlTest, ForgottenKeyIsReadFromTheFileAgain) {
  WriteDatabank("Upkeep running=no\r\n");
  Set(databank, "Upkeep running", "yes");
  EXPECT_EQ(Query(databank, "Upkeep running"), "yes");
  std::string text = "upkeep running ";
  ForgetCached(text);
  host.ResetCounts();
  EXPECT_EQ(Query(databank, "Upkeep running"), "yes");
  // One open shows that the answer came from the file, which Set had already changed to yes.
  EXPECT_EQ(host.Counts().open, 1);
}

TEST_F(CacheControlTest, ForgettingADatabankNameLeavesItsResolvedPathSlots) {
  // The read and write caches hold the resolved path, the others the name as passed.
  WriteDatabank("Size=3\r\n");
  runPath = "C:\\Data";
  FillEveryCache("Serials.txt");
  std::string name = "serials.txt";
  ForgetCached(name);
  for (const SerialCacheEntry& slot : SerialCache.slots) EXPECT_EQ(slot.databank, "");
  for (const LineCacheEntry& slot : LineCache.slots) EXPECT_EQ(slot.databank, "");
  for (const LineCountCacheEntry& slot : LineCountCache.slots) EXPECT_EQ(slot.databank, "");
  // slots[next] is the slot of the last store; its resolved path does not equal the forgotten
  // name, so it stays.
  EXPECT_EQ(ReadCache.slots[ReadCache.next].path, "C:\\Data\\Serials.txt");
  EXPECT_EQ(WriteCache.slots[WriteCache.next].path, "C:\\Data\\Serials.txt");
}

}  // namespace
}  // namespace Data::Testing
