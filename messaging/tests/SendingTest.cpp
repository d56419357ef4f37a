// Sending messages to the console's input file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "databank/testing/LocationIndex.h"
#include "messaging/IO.h"
#include "messaging/tests/MessagingFixture.h"

namespace {

using Entries = std::vector<std::string>;

// Every case starts from the fixture's state; the tests read the console's input entries and log
// texts through its helpers, and "7" is the local ID it sets up.
class SendingTest : public MessagingTesting::MessagingFixture {};

// Only an empty destination or exactly "0.0.0.0" means no particular computer.
TEST_F(SendingTest, DestinationChoosesBetweenDoAndSendTo) {
  struct Case {
    const char* destination;
    const char* message;
  };
  const Case cases[] = {
      {"", "DO hello"},
      {"0.0.0.0", "DO hello"},
      {" 0.0.0.0", "SENDTO [ 0.0.0.0] hello"},
      {"10.0.0.9", "SENDTO [10.0.0.9] hello"},
  };
  for (const Case& item : cases) {
    SCOPED_TRACE(item.destination);
    std::string source = "10.0.0.7";

    // The source is passed as a named variable because SendInterfaceMessage may rewrite it (see
    // the next test).
    IO::SendInterfaceMessage(source, item.destination, "hello");

    EXPECT_EQ(ConsoleEntries(),
              Entries{"SET SOURCE = 10.0.0.7\r\n" + std::string(item.message) + "\r\n"});
  }
}

TEST_F(SendingTest, SourceNamingNoComputerBecomesTheLocalIDInTheCallersVariable) {
  struct Case {
    const char* source;
    const char* sourceAfter;
  };
  const Case cases[] = {{"", "7"}, {"0.0.0.0", "7"}, {"   ", "7"}, {"10.0.0.7", "10.0.0.7"}};
  for (const Case& item : cases) {
    SCOPED_TRACE(item.source);
    std::string source = item.source;

    IO::SendInterfaceMessage(source, "", "hello");

    // The caller's variable is rewritten as well as the text sent, so later sends from the same
    // variable carry the local ID.
    EXPECT_EQ(source, item.sourceAfter);
    EXPECT_EQ(ConsoleEntries(),
              Entries{"SET SOURCE = " + std::string(item.sourceAfter) + "\r\nDO hello\r\n"});
  }
}

TEST_F(SendingTest, BlankTextStillSendsItsPrefix) {
  std::string source;

  IO::SendInterfaceMessage(source, "", "  ");

  // The text is not trimmed: the two blanks follow "DO " unchanged.
  EXPECT_EQ(ConsoleEntries(), Entries{"SET SOURCE = 7\r\nDO   \r\n"});
}

TEST_F(SendingTest, WithoutAConsoleInputInTheIndexNothingIsWrittenButTheLogTellsTheEmptyPath) {
  // The index names a temporary path and a status file but no console input, so the send has an
  // empty target path.
  Data::Testing::WriteLocationIndex(
      host, {"Temporary path=C:\\TEMP", "STATUS=" + MessagingTesting::StatusPath});
  IO::StartConsoleLog(false);
  std::string source = "A";

  IO::SendInterfaceMessage(source, "", "hello");

  EXPECT_FALSE(platform::Exists(MessagingTesting::ConsoleInput));
  // The sent text contains CR LF, so its log entry is split over two lines.
  EXPECT_EQ(ConsoleLogTexts().front(), "Sent [SET SOURCE = A");
  // The text's own line break ends the log line; what follows stands on a line without a stamp.
  EXPECT_EQ(ConsoleLogTexts().at(1), "(no stamp) DO hello] to []");
}

TEST_F(SendingTest, ConsoleLogTellsTheSentTextSourceDestinationAndText) {
  IO::StartConsoleLog(false);
  std::string source;

  IO::SendInterfaceMessage(source, "10.0.0.9", "hello");

  const std::string stamp = "08-15-2003 14:03:27| ";
  // One stamped line holds the whole sent text and its target, then source, destination and text
  // each get a stamped line that begins with a blank.
  EXPECT_EQ(host.ReadFileBytes(MessagingTesting::ConsoleLog),
            stamp + "Sent [SET SOURCE = 7\r\nSENDTO [10.0.0.9] hello] to [" +
                MessagingTesting::ConsoleInput + "]\r\n" + stamp + " SourceComputer = 7\r\n" +
                stamp + " ToComputer = 10.0.0.9\r\n" + stamp + " Text = hello\r\n");
}

TEST_F(SendingTest, NothingIsLoggedWhileTheConsoleLogIsOff) {
  std::string source;

  IO::SendInterfaceMessage(source, "", "hello");

  // StartConsoleLog was never called, so the log file is not even created.
  EXPECT_FALSE(platform::Exists(MessagingTesting::ConsoleLog));
}

TEST_F(SendingTest, ReplyBeforeAnyReceivedMessageGoesToNoParticularComputer) {
  // No message has been received, so there is no sender to reply to; the reply goes out as DO from
  // the local ID.
  IO::ReplyToSender("hello");

  EXPECT_EQ(ConsoleEntries(), Entries{"SET SOURCE = 7\r\nDO hello\r\n"});
}

TEST_F(SendingTest, StartConsoleLogKeepsOrDeletesThePreviousLog) {
  host.WriteFileBytes(MessagingTesting::ConsoleLog, "old\r\n");

  // keepPrevious true renames the current log to ConsoleLog + ".x" and leaves no log at the plain
  // path.
  IO::StartConsoleLog(true);

  EXPECT_TRUE(IO::ConsoleLogOn());
  EXPECT_FALSE(platform::Exists(MessagingTesting::ConsoleLog));
  EXPECT_EQ(host.ReadFileBytes(MessagingTesting::ConsoleLog + ".x"), "old\r\n");

  host.WriteFileBytes(MessagingTesting::ConsoleLog, "newer\r\n");
  // keepPrevious false deletes "newer" but leaves the earlier ".x" copy untouched.
  IO::StartConsoleLog(false);

  EXPECT_FALSE(platform::Exists(MessagingTesting::ConsoleLog));
  EXPECT_EQ(host.ReadFileBytes(MessagingTesting::ConsoleLog + ".x"), "old\r\n");
}

}  // namespace
