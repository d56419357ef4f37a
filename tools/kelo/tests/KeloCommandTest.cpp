// kelo's subcommands as a shell user meets them: command lines against a temporary drive C:,
// with the output, the exit status and the file bytes they must leave.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tools/kelo/tests/KeloRunner.h"

namespace kelo::testing {
namespace {

const std::string Databank =
    "INTERNAL FLAG = EXISTS!\r\nName=Ann\r\nFont1=Arial\r\nFont2=Courier\r\nnote without "
    "equals\r\n";

struct Case {
  std::vector<std::string> arguments;
  std::string output;
  int status;
  std::optional<std::string> databankAfter;  // nothing: the databank stays as it was
};

// Each case starts from the same databank C:\db.txt.
void RunCases(const std::vector<Case>& cases) {
  for (const Case& each : cases) {
    KeloRunner runner;
    const std::string file = runner.DriveC() + "/db.txt";
    KeloRunner::Write(file, Databank);
    Outcome outcome = runner.Run(each.arguments);
    std::string line;
    for (const std::string& argument : each.arguments) line += " " + argument;
    SCOPED_TRACE("kelo" + line + "\nstandard error: " + outcome.errors);
    EXPECT_EQ(outcome.output, each.output);
    EXPECT_EQ(outcome.status, each.status);
    EXPECT_EQ(KeloRunner::Read(file), each.databankAfter.value_or(Databank));
    // Anything that is not found, done or accepted says why on standard error.
    EXPECT_EQ(outcome.errors.empty(), each.status == 0);
  }
}

TEST(KeloDatabankCommands, EntriesReadWrittenAndRemoved) {
  RunCases({
      {{"query", "C:\\db.txt", "name"}, "Ann\n", 0, {}},
      {{"query", "C:\\db.txt", "City"}, "", 1, {}},
      {{"query", "C:\\missing.txt", "Name"}, "", 1, {}},
      {{"set", "C:\\db.txt", "City", "Oslo"}, "", 0, Databank + "City=Oslo\r\n"},
      // A shorter value is written in place, padded with blanks to the old length.
      {{"set", "C:\\db.txt", "Name", "Bo"},
       "",
       0,
       "INTERNAL FLAG = EXISTS!\r\nName=Bo \r\nFont1=Arial\r\nFont2=Courier\r\nnote without "
       "equals\r\n"},
      // An empty value removes the key, as the library does.
      {{"set", "C:\\db.txt", "Name", ""},
       "",
       0,
       "INTERNAL FLAG = EXISTS!\r\nFont1=Arial\r\nFont2=Courier\r\nnote without equals\r\n"},
      {{"remove", "C:\\db.txt", "FONT2"},
       "",
       0,
       "INTERNAL FLAG = EXISTS!\r\nName=Ann\r\nFont1=Arial\r\nnote without equals\r\n"},
      {{"remove", "C:\\db.txt", "City"}, "", 1, {}},
      // "--" ends the options, so a value may begin with "-".
      {{"set", "--", "C:\\db.txt", "Level", "-5"}, "", 0, Databank + "Level=-5\r\n"},
  });
}

TEST(KeloDatabankCommands, TextThatWouldBreakTheLineFormatIsRefused) {
  RunCases({
      {{"set", "C:\\db.txt", "a=b", "1"}, "", 2, {}},
      {{"set", "C:\\db.txt", "Key", "two\nlines"}, "", 2, {}},
      {{"set", "C:\\db.txt", "Key\r", "1"}, "", 2, {}},
      {{"set", "C:\\db.txt", "  ", "1"}, "", 2, {}},
      {{"add-serial", "C:\\db.txt", "Font", "a\r\nFont9=b"}, "", 2, {}},
      {{"remove", "C:\\db.txt", "Name=Ann"}, "", 2, {}},
  });
}

TEST(KeloDatabankCommands, LinesCountsAndSerialRecords) {
  RunCases({
      {{"lines", "C:\\db.txt"},
       "1\tINTERNAL FLAG=EXISTS!\n2\tName=Ann\n3\tFont1=Arial\n4\tFont2=Courier\n5\t\n",
       0,
       {}},
      {{"count", "C:\\db.txt"}, "5\n", 0, {}},
      {{"count", "C:\\missing.txt"}, "", 1, {}},
      {{"lines", "C:\\missing.txt"}, "", 1, {}},
      {{"serials", "C:\\db.txt", "Font"}, "Arial\nCourier\n", 0, {}},
      {{"serials", "C:\\db.txt", "Printer"}, "", 1, {}},
      {{"add-serial", "C:\\db.txt", "Font", "Times"}, "3\n", 0, Databank + "Font3=Times\r\n"},
      {{"add-serial", "C:\\db.txt", "Font", " "}, "", 2, {}},
  });
}

TEST(KeloDatabankCommands, CodePageBytesPassAndUtf8IsConverted) {
  RunCases({
      // Without --utf8 the bytes are the databank's, both ways.
      {{"set", "C:\\db.txt", "City", "Z\xEBrich \x80"},
       "",
       0,
       Databank + "City=Z\xEBrich \x80\r\n"},
      {{"--utf8", "set", "C:\\db.txt", "City", "Z\xC3\xABrich \xE2\x82\xAC"},
       "",
       0,
       Databank + "City=Z\xEBrich \x80\r\n"},
      // A character the code page lacks, and bytes that are not UTF-8, are refused.
      {{"--utf8", "set", "C:\\db.txt", "City", "\xE6\xBC\xA2"}, "", 2, {}},
      {{"--utf8", "set", "C:\\db.txt", "City", "Z\xEBrich"}, "", 2, {}},
  });
  KeloRunner runner;
  KeloRunner::Write(runner.DriveC() + "/db.txt", "Name=Bj\xF6rn \x99\r\n");
  EXPECT_EQ(runner.Run({"query", "C:\\db.txt", "Name"}).output, "Bj\xF6rn \x99\n");
  EXPECT_EQ(runner.Run({"--utf8", "query", "C:\\db.txt", "Name"}).output,
            "Bj\xC3\xB6rn \xE2\x84\xA2\n");
}

TEST(KeloDatabankCommands, UsageErrorsExitWithTwoAndHelpWithZero) {
  RunCases({
      {{}, "", 2, {}},
      {{"frobnicate"}, "", 2, {}},
      {{"query", "C:\\db.txt"}, "", 2, {}},
      {{"query", "C:\\db.txt", "Name", "extra"}, "", 2, {}},
      {{"ensure-running", "App", "--window-state", "5"}, "", 2, {}},
  });
  KeloRunner runner;
  for (std::vector<std::string> help :
       {std::vector<std::string>{"--help"}, {"set", "--help"}, {"send", "-h"}}) {
    Outcome outcome = runner.Run(help);
    EXPECT_EQ(outcome.status, 0);
    EXPECT_NE(outcome.output.find("Usage: kelo"), std::string::npos) << outcome.output;
  }
}

TEST(KeloDatabankCommands, CreateDeleteAndPathsOfThisSystem) {
  KeloRunner runner;
  KeloRunner::Write(runner.DriveC() + "/Data/other.txt", "");
  Outcome created = runner.Run({"create", "C:\\Data\\new.txt"});
  EXPECT_EQ(created.status, 0) << created.errors;
  EXPECT_EQ(KeloRunner::Read(runner.DriveC() + "/Data/new.txt")
                .rfind("INTERNAL FLAG = EXISTS!\r\nTDS = ", 0),
            0u);
  EXPECT_EQ(runner.Run({"delete", "C:\\Data\\new.txt"}).status, 0);
  EXPECT_EQ(KeloRunner::Read(runner.DriveC() + "/Data/new.txt"), "<missing>");
  EXPECT_EQ(runner.Run({"delete", "C:\\Data\\new.txt"}).status, 1);
  // The library creates no folders: a databank in a missing one is not created, and says so.
  Outcome refused = runner.Run({"create", "C:\\Missing\\new.txt"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.errors.find("could not create"), std::string::npos);

  // A path without a drive letter is a path of this system, from the current folder.
  EXPECT_EQ(runner.Run({"set", "local.txt", "Key", "Value"}).status, 0);
  EXPECT_EQ(KeloRunner::Read(runner.Root() + "/local.txt"), "Key=Value\r\n");
  EXPECT_EQ(runner.Run({"query", runner.Root() + "/local.txt", "key"}).output, "Value\n");
  // File names of this system are UTF-8, with or without --utf8.
  EXPECT_EQ(runner.Run({"set", "Zo\xC3\xAB.txt", "Key", "Value"}).status, 0);
  EXPECT_EQ(KeloRunner::Read(runner.Root() + "/Zo\xC3\xAB.txt"), "Key=Value\r\n");
  EXPECT_EQ(runner.Run({"--utf8", "query", "Zo\xC3\xAB.txt", "Key"}).output, "Value\n");
}

TEST(KeloDatabankCommands, PathIsWhatTheLocationIndexNames) {
  KeloRunner runner;
  KeloRunner::Write(runner.DriveC() + "/FileLoc",
                    "Temporary path=Z:\\tmp\r\nSystem information=C:\\Kelo\\SysInfo.txt\r\n");
  Outcome path = runner.Run({"path", "system INFORMATION"});
  EXPECT_EQ(path.output, "C:\\Kelo\\SysInfo.txt\n");
  EXPECT_EQ(path.status, 0);
  EXPECT_EQ(runner.Run({"path", "--host", "System information"}).output,
            runner.DriveC() + "/Kelo/SysInfo.txt\n");
  EXPECT_EQ(runner.Run({"path", "Verrin settings"}).status, 1);
}

// ---- Messages ----

// The entry's header line carries the clock; everything after it is fixed.
std::string WithoutHeaderStamps(std::string text) {
  const std::string header = "--- Entry by CFP Default on ";
  for (size_t start = text.find(header); start != std::string::npos;
       start = text.find(header, start + header.size())) {
    size_t end = text.find("\r\n", start);
    text.erase(start + header.size(), end - start - header.size());
  }
  return text;
}

TEST(KeloMessageCommands, SentMessagesAreReceivedOldestFirst) {
  KeloRunner runner;
  KeloRunner::Write(runner.DriveC() + "/FileLoc", "KeloC PO Input=C:\\KeloC\\input.txt\r\n");
  KeloRunner::Write(runner.TemporaryFolder() + "/STATUS", "Local ID=10.0.0.1\r\n");
  // The console's folder is missing at first: nothing can be written, and the send says so.
  Outcome unsent = runner.Run({"send", "open E:"});
  EXPECT_EQ(unsent.status, 1);
  EXPECT_NE(unsent.errors.find("could not"), std::string::npos) << unsent.errors;
  KeloRunner::Write(runner.DriveC() + "/KeloC/other.txt", "");
  ASSERT_EQ(runner.Run({"send", "open E:"}).status, 0);
  ASSERT_EQ(runner.Run({"send", "--source", "10.0.0.7", "--to", "10.0.0.9", "one\ntwo"}).status, 0);
  const std::string queue = runner.DriveC() + "/KeloC/input.txt";
  EXPECT_EQ(WithoutHeaderStamps(KeloRunner::Read(queue)),
            "--- Entry by CFP Default on \r\nSET SOURCE = 10.0.0.1\r\nDO open E:\r\n"
            "--- Entry by CFP Default on \r\nSET SOURCE = 10.0.0.7\r\nSENDTO [10.0.0.9] "
            "one\r\ntwo\r\n");

  Outcome peeked = runner.Run({"peek", "C:\\KeloC\\input.txt"});
  EXPECT_EQ(peeked.output, "10.0.0.1\nDO open E:\n");
  EXPECT_EQ(peeked.status, 0);
  EXPECT_EQ(runner.Run({"receive", "C:\\KeloC\\input.txt"}).output, "10.0.0.1\nDO open E:\n");
  EXPECT_EQ(runner.Run({"receive", "C:\\KeloC\\input.txt"}).output,
            "10.0.0.7\nSENDTO [10.0.0.9] one\ntwo\n");
  Outcome empty = runner.Run({"receive", "C:\\KeloC\\input.txt"});
  EXPECT_EQ(empty.output, "");
  EXPECT_EQ(empty.status, 1);
  EXPECT_EQ(KeloRunner::Read(queue), "");
  EXPECT_EQ(runner.Run({"send", "   "}).status, 2);
}

TEST(KeloMessageCommands, AnEmptyOldestEntryDoesNotHoldUpTheQueue) {
  KeloRunner runner;
  const std::string queue = runner.DriveC() + "/in.txt";
  KeloRunner::Write(queue,
                    "--- Entry by CFP Default on 08-15-2003 14:03:27\r\n"
                    "--- Entry by CFP Default on 08-15-2003 14:03:28\r\nplain text\r\n");
  EXPECT_EQ(runner.Run({"receive", "C:\\in.txt"}).status, 1);
  // A text without a source header comes from this computer (the local ID, none here).
  Outcome next = runner.Run({"receive", "C:\\in.txt"});
  EXPECT_EQ(next.output, "\nplain text\n");
  EXPECT_EQ(next.status, 0);
}

// ---- STATUS ----

std::string WindowsForm(std::string hostPath) {
  for (char& character : hostPath)
    if (character == '/') character = '\\';
  return hostPath;
}

TEST(KeloStatusCommands, ScriptsRegisterAndUnregister) {
  KeloRunner runner;
  const std::string status = runner.TemporaryFolder() + "/STATUS";
  KeloRunner::Write(status, "Local ID=10.0.0.1\r\nPulse=250\r\n");
  ASSERT_EQ(runner.Run({"register", "Backup", "--path", "Z:\\usr\\bin\\backup"}).status, 0);
  std::string registry = KeloRunner::Read(status);
  EXPECT_NE(registry.find("Backup running=Yes\r\n"), std::string::npos) << registry;
  // Written over kelo's own, longer path in place, so blanks pad it.
  EXPECT_NE(registry.find("Backup path=Z:\\usr\\bin\\backup "), std::string::npos) << registry;

  Outcome table = runner.Run({"status"});
  EXPECT_EQ(table.status, 0);
  EXPECT_EQ(table.output.substr(0, table.output.find("Application")),
            "STATUS databank: Z:" + WindowsForm(status) + "\nLocal ID: 10.0.0.1\nPulse: 250\n");
  EXPECT_NE(table.output.find("Application  Running  Last login           Path\n"
                              "Backup       Yes      "),
            std::string::npos)
      << table.output;
  EXPECT_NE(table.output.find("  Z:\\usr\\bin\\backup\n"), std::string::npos) << table.output;

  EXPECT_EQ(runner.Run({"unregister", "backup"}).status, 0);
  EXPECT_NE(KeloRunner::Read(status).find("Backup running=No"), std::string::npos);
  EXPECT_NE(runner.Run({"status"}).output.find("Backup       No  "), std::string::npos);
  EXPECT_EQ(runner.Run({"unregister", "Unknown"}).status, 1);
  EXPECT_EQ(runner.Run({"register", "Bad=Name"}).status, 2);
}

TEST(KeloStatusCommands, EnsureRunningStartsTheRegisteredPathAndWaits) {
  KeloRunner runner;
  const std::string status = runner.TemporaryFolder() + "/STATUS";
  // The registered command is kelo itself registering the helper, as a starting program would.
  KeloRunner::Write(status, std::string("Helper path=Z:") + KELO_PROGRAM + " register Helper\r\n");
  Outcome started = runner.Run({"ensure-running", "Helper", "--window-state", "0"});
  EXPECT_EQ(started.status, 0) << started.errors;
  EXPECT_NE(KeloRunner::Read(status).find("Helper running=Yes\r\n"), std::string::npos);

  Outcome notInstalled = runner.Run({"ensure-running", "Nobody"});
  EXPECT_EQ(notInstalled.status, 1);
  EXPECT_NE(notInstalled.errors.find("Nobody"), std::string::npos);
}

}  // namespace
}  // namespace kelo::testing
