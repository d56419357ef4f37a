// Numbered shell commands sent to the console.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "messaging/IO.h"
#include "messaging/tests/MessagingFixture.h"

namespace {

using Entries = std::vector<std::string>;

class ShellCommandsTest : public MessagingTesting::MessagingFixture {};

TEST_F(ShellCommandsTest, EachNumberSendsItsTextAsADoMessage) {
  struct Case {
    int32_t number;
    const char* text;
  };
  // Numbers 0, 10 and -1 send nothing after "DO ". Number 8 puts the app name "KeloC" into the
  // text, and the other texts put the parameter where "P" appears.
  const Case cases[] = {
      {0, ""},
      {1, "Shell: IP,P"},
      {2, "Shell: Please synchronize"},
      {3, "Shell: Send ID"},
      {4, "Shell: Send ID List"},
      {5, "Shell: ID,P"},
      {6, "Shell: Remove,P"},
      {7, "Shell: Status,P"},
      {8, "Shell: Return, KeloC: Echo reply"},
      {9, "Shell: Kelo Plug,P"},
      {10, ""},
      {-1, ""},
  };
  for (const Case& item : cases) {
    SCOPED_TRACE(item.number);
    std::string source;

    IO::SendShellCommand("KeloC", source, item.number, "P");

    // Even with no destination given, the caller's empty source becomes the local ID "7".
    EXPECT_EQ(source, "7");
    EXPECT_EQ(ConsoleEntries(), Entries{"SET SOURCE = 7\r\nDO " + std::string(item.text) + "\r\n"});
  }
}

TEST_F(ShellCommandsTest, ConsoleLogTellsTheConvertedCommand) {
  IO::StartConsoleLog(false);
  std::string source;

  IO::SendShellCommand("Notes", source, 5, "10.0.0.9");

  Entries texts = ConsoleLogTexts();
  ASSERT_GE(texts.size(), 5u);
  // Only the last five texts are checked: the conversion entry with its four details, whatever the
  // send itself logged before them.
  EXPECT_EQ(Entries(texts.end() - 5, texts.end()),
            Entries({"Converted control command; output = [Shell: ID,10.0.0.9]", "AppName = Notes",
                     "SourceComputer = 7", "Command = 5", "Parameter = 10.0.0.9"}));
}

}  // namespace
