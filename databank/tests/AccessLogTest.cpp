/*
 * Tests of the access log on DatabankTest's fake clock and file host. They check the stamp each
 * line carries, what StartDatabaseLog does with an earlier log and its kept copy, and that
 * operations write no log while it is off.
 */
#include <gtest/gtest.h>

#include "databank/Data.h"
#include "databank/internal/State.h"
#include "databank/tests/DatabankFixture.h"

using AccessLogTest = DatabankTest;

TEST_F(AccessLogTest, LinesCarryDateTimeAndTheFractionOfTheSecond) {
  // 578'125'000 ns prints as .578125; the whole second set below prints with no fraction at all.
  platform::LocalTime moment{2003, 8, 15, 14, 3, 27, 578'125'000};
  host.SetNow(moment);
  Data::WriteDatabaseLog("first");
  moment.nanosecond = 0;
  moment.second = 28;
  host.SetNow(moment);
  Data::WriteDatabaseLog("second");
  EXPECT_EQ(Bytes(kLog),
            "08-15-2003 14:03:27.578125| first\r\n"
            "08-15-2003 14:03:28| second\r\n");
}

TEST_F(AccessLogTest, StartKeepsOrDeletesThePreviousLog) {
  const std::string kept = std::string(kLog) + ".x";
  Write(kLog, "old\r\n");
  Write(kept, "older\r\n");
  // With 1 the earlier log becomes the kept copy, replacing "older"; with 0 below the log is
  // deleted and the copy is left as it was.
  Data::StartDatabaseLog(1);
  EXPECT_TRUE(Data::AccessLogOn());
  EXPECT_FALSE(Exists(kLog));
  EXPECT_EQ(Bytes(kept), "old\r\n");

  Data::accessLog.Reset();
  Write(kLog, "new\r\n");
  Data::StartDatabaseLog(0);
  EXPECT_TRUE(Data::AccessLogOn());
  EXPECT_FALSE(Exists(kLog));
  EXPECT_EQ(Bytes(kept), "old\r\n");
}

TEST_F(AccessLogTest, StartTurnsTheLogOnWhenThereIsNothingToRotate) {
  Data::StartDatabaseLog(-1);
  EXPECT_TRUE(Data::AccessLogOn());
  EXPECT_FALSE(Exists(kLog));
}

TEST_F(AccessLogTest, OperationsWriteNothingWhileTheLogIsOff) {
  Write(kBank, "k=v\r\n");
  Data::Query(kBank, "k");
  Data::Query("C:\\Data\\none.txt", "k");
  Data::Set(kBank, "k", "longer value");
  Data::RemoveEntry(kBank, "k");
  EXPECT_FALSE(Exists(kLog));
}
