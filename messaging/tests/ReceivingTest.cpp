// Receiving messages from an application's interface and outbox files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "databank/Data.h"
#include "databank/testing/LocationIndex.h"
#include "logs_interface/File.h"
#include "messaging/IO.h"
#include "messaging/tests/MessagingFixture.h"
#include "platform/testing/ModuleState.h"
#include "queue/Queue.h"

namespace {

using Entries = std::vector<std::string>;
using MessagingTesting::LocationIndex;

const std::string VerrinInterface = "C:\\Verrin\\Verrin.interface.POF";

class ReceivingTest : public MessagingTesting::MessagingFixture {
 protected:
  void SetUp() override {
    MessagingFixture::SetUp();
    Data::Set(LocationIndex, "Verrin interface", VerrinInterface);
    host.CreateFolder("C:\\Verrin");
  }
};

// Computer 7 sends to the console; the console's own file is read here as the receiver's.
TEST_F(ReceivingTest, MessageFromComputerSevenIsReceivedAndTheReplyGoesBackToIt) {
  Data::Set(LocationIndex, "KeloC interface", MessagingTesting::ConsoleInput);
  std::string source;
  IO::SendInterfaceMessage(source, "0.0.0.0", "hello");

  EXPECT_EQ(IO::ReceiveMessage("KeloC", 0), "DO hello");
  EXPECT_EQ(IO::LastSourceComputer(), "7");

  host.WriteFileBytes(MessagingTesting::StatusPath, "Local ID=10.0.0.5\r\n");
  STATUS::ResetForTests();
  IO::ReplyToSender("hi");

  EXPECT_EQ(ConsoleEntries(), Entries{"SET SOURCE = 10.0.0.5\r\nSENDTO [7] hi\r\n"});
}

// An entry that does not begin with a source header comes whole, line ends included: without
// "SET SOURCE" anywhere it is from no particular computer, with it further down from this one.
TEST_F(ReceivingTest, EntryWithoutALeadingSourceHeaderComesWhole) {
  struct Case {
    const char* entry;
    const char* received;
    const char* source;
  };
  const Case cases[] = {
      {"plain\r\ntext", "plain\r\ntext\r\n", "0.0.0.0"},
      {"DO x\r\nSET SOURCE = 9", "DO x\r\nSET SOURCE = 9\r\n", "7"},
      {" set source = 9\r\nDO x", " set source = 9\r\nDO x\r\n", "7"},
  };
  for (const Case& item : cases) {
    SCOPED_TRACE(item.entry);
    File::WriteEntry(VerrinInterface, item.entry);

    EXPECT_EQ(IO::ReceiveMessage("Verrin", 0), item.received);
    EXPECT_EQ(IO::LastSourceComputer(), item.source);
    EXPECT_EQ(File::ReadTopEntry(VerrinInterface), "");
  }
}

// A ping with a source header is answered and hidden from the caller; without the header the
// text keeps its line break, is no ping and reaches the caller.
TEST_F(ReceivingTest, PingIsAnsweredOnlyWhenItCarriesASourceHeader) {
  struct Case {
    const char* entry;
    const char* received;
    Entries answers;
  };
  const Case cases[] = {
      {"SET SOURCE = 10.0.0.5\r\n!", "", {"SET SOURCE = 7\r\nSENDTO [10.0.0.5] User:!!\r\n"}},
      {"SET SOURCE = 10.0.0.5\r\n  !  ", "", {"SET SOURCE = 7\r\nSENDTO [10.0.0.5] User:!!\r\n"}},
      {"SET SOURCE = 0.0.0.0\r\n!", "", {"SET SOURCE = 7\r\nDO User:!!\r\n"}},
      {"!", "!\r\n", {}},
  };
  for (const Case& item : cases) {
    SCOPED_TRACE(item.entry);
    File::WriteEntry(VerrinInterface, item.entry);

    EXPECT_EQ(IO::ReceiveMessage("Verrin", 0), item.received);
    EXPECT_EQ(ConsoleEntries(), item.answers);
  }
}

// The ping's answer is lost when the index names no console input, yet the caller still gets
// nothing for it.
TEST_F(ReceivingTest, PingIsHiddenFromTheCallerEvenWhenItsAnswerCannotBeDelivered) {
  Data::Testing::WriteLocationIndex(
      host, {"Temporary path=C:\\TEMP", "STATUS=" + MessagingTesting::StatusPath,
             "Verrin interface=" + VerrinInterface});
  Data::ResetForTests();
  File::WriteEntry(VerrinInterface, "SET SOURCE = 10.0.0.5\r\n!");

  EXPECT_EQ(IO::ReceiveMessage("Verrin", 0), "");
  EXPECT_EQ(IO::LastSourceComputer(), "10.0.0.5");
  EXPECT_FALSE(platform::Exists(MessagingTesting::ConsoleInput));
}

TEST_F(ReceivingTest, FirstCallWithoutAnIndexEntryRecordsTheDefaultFileAndReadsItNextTime) {
  struct Case {
    int32_t type;
    const char* key;
    const char* defaultFile;
  };
  const Case cases[] = {
      {0, "Notes interface", "C:\\Prog\\Notes.interface.POF"},
      {1, "Notes outbox", "C:\\Prog\\Notes.outbox.POF"},
      {7, "Notes ", "C:\\Prog\\Notes..POF"},
      {-1, "Notes ", "C:\\Prog\\Notes..POF"},
  };
  for (const Case& item : cases) {
    SCOPED_TRACE(item.type);
    Data::Testing::WriteLocationIndex(host, {"Temporary path=C:\\TEMP"});
    Data::ResetForTests();
    File::WriteEntry(item.defaultFile, "waiting");

    EXPECT_EQ(IO::ReceiveMessage("Notes", item.type), "");
    EXPECT_EQ(Data::Query(LocationIndex, item.key), item.defaultFile);
    EXPECT_EQ(IO::ReceiveMessage("Notes", item.type), "waiting\r\n");
    host.Remove(item.defaultFile);
  }
}

TEST_F(ReceivingTest, DefaultFileTrimsTheApplicationNameButTheKeyKeepsIt) {
  Data::Testing::WriteLocationIndex(host, {"Temporary path=C:\\TEMP"});

  IO::ReceiveMessage(" Notes ", 1);

  EXPECT_EQ(host.ReadFileBytes(LocationIndex),
            "Temporary path=C:\\TEMP\r\n Notes  outbox=C:\\Prog\\Notes.outbox.POF\r\n");
}

TEST_F(ReceivingTest, MissingOrEmptyFileGivesNothingKeepsTheLastSourceAndLogsNothing) {
  IO::StartConsoleLog(false);
  File::WriteEntry(VerrinInterface, "SET SOURCE = 9\r\nfirst");
  ASSERT_EQ(IO::ReceiveMessage("Verrin", 0), "first");
  const std::string logAfterFirst = host.ReadFileBytes(MessagingTesting::ConsoleLog);

  EXPECT_EQ(IO::ReceiveMessage("Verrin", 0), "");
  host.Remove(VerrinInterface);
  EXPECT_EQ(IO::ReceiveMessage("Verrin", 0), "");
  EXPECT_EQ(IO::LastSourceComputer(), "9");
  EXPECT_EQ(host.ReadFileBytes(MessagingTesting::ConsoleLog), logAfterFirst);
}

// Two header lines in a row would otherwise hold every later entry back for ever.
TEST_F(ReceivingTest, OldestEntryWithoutTextIsRemovedSoTheNextOneArrives) {
  host.WriteFileBytes(VerrinInterface, "--- Entry by CFP Default on 08-15-2003 14:03:27\r\n");
  File::WriteEntry(VerrinInterface, "SET SOURCE = 9\r\nbehind");

  EXPECT_EQ(IO::ReceiveMessage("Verrin", 0), "");
  EXPECT_EQ(IO::ReceiveMessage("Verrin", 0), "behind");
  EXPECT_EQ(IO::ReceiveMessage("Verrin", 0), "");
}

TEST_F(ReceivingTest, ConsoleLogTellsMessageSourceApplicationAndType) {
  IO::StartConsoleLog(false);
  File::WriteEntry(VerrinInterface, "SET SOURCE = 9\r\nDO hello");

  IO::ReceiveMessage("Verrin", 0);

  EXPECT_EQ(ConsoleLogTexts(),
            Entries({"Recieved [DO hello]", " Source = 9", " AppName = Verrin", " AppType = 0"}));
}

}  // namespace
