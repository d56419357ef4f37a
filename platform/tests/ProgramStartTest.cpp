/*
 * Checks how a Windows-style command line is split into arguments, how a program name is looked
 * for in it, and how TestHost starts programs. SplitArguments and ProgramChoices are pure
 * functions, tested on tables. The ProgramStart fixture switches the host to starting real
 * programs and copies the echo program onto drive C:. It then reads the ".args" file the echo
 * program writes beside itself: the first line holds the window state and the others the
 * arguments. The last test leaves real starting off, so starts are only recorded.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/CommandLine.h"
#include "platform/testing/TestHost.h"

namespace {

using platform::testing::TestHost;

TEST(CommandLine, ArgumentsSplitByTheWindowsRules) {
  struct Case {
    std::string_view text;
    std::vector<std::string> arguments;
  };
  const Case cases[] = {
      {"", {}},
      {"  a  b\tc ", {"a", "b", "c"}},
      {"\"C:\\Kelo\\SysInfo.txt\"", {"C:\\Kelo\\SysInfo.txt"}},
      {"\"two words\" x", {"two words", "x"}},
      {"a\"b c\"d", {"ab cd"}},
      {"\"\"", {""}},
      {"a\\\\b", {"a\\\\b"}},         // backslashes not before a quote stay
      {"a\\\"b", {"a\"b"}},           // 2n+1 backslashes: n and a literal quote
      {"\"a\\\\\" b", {"a\\", "b"}},  // 2n backslashes: n and the quote closes
      {"\"a\"\"b c", {"a\"b", "c"}},  // two quotes inside give one and end the quoted part
      {"\"open", {"open"}},
  };
  for (const auto& item : cases) {
    EXPECT_EQ(platform::SplitArguments(item.text), item.arguments) << item.text;
  }
}

// Without quotes a program name may contain blanks, so each choice takes one more word than the
// last, from the first word up to the whole line. A quoted name gives a single choice, and a blank
// line gives none. Each choice's rest keeps the text after the name, leading blank included.
TEST(CommandLine, ProgramNamesAreTriedWordByWordWhenUnquoted) {
  auto programs = [](std::string_view line) {
    std::vector<std::string> names;
    for (const auto& choice : platform::ProgramChoices(line)) names.push_back(choice.program);
    return names;
  };
  EXPECT_EQ(programs("Z:\\home\\ann\\My Apps\\keloc.EXE open"),
            (std::vector<std::string>{"Z:\\home\\ann\\My", "Z:\\home\\ann\\My Apps\\keloc.EXE",
                                      "Z:\\home\\ann\\My Apps\\keloc.EXE open"}));
  EXPECT_EQ(programs("  \"C:\\A B\\x.exe\" \"arg\""), (std::vector<std::string>{"C:\\A B\\x.exe"}));
  EXPECT_EQ(programs("   "), (std::vector<std::string>{}));
  auto choices = platform::ProgramChoices("notepad \"C:\\x.txt\"");
  ASSERT_EQ(choices.size(), 2u);
  EXPECT_EQ(choices[0].rest, " \"C:\\x.txt\"");
}

// Copies the echo program into drive C: under the given name (with the ending programs need on
// this system) and starts real programs.
class ProgramStart : public testing::Test {
 protected:
#ifdef _WIN32
  static constexpr const char* ProgramEnding = ".exe";
#else
  static constexpr const char* ProgramEnding = "";
#endif

  void SetUp() override {
    host.StartProgramsForReal(true);
  }

  void Install(const std::string& windowsPath) {
    // The host path comes from the Windows path plus the system's ending. Where ProgramEnding is
    // empty, the installed file has no ".exe" at all.
    std::string hostPath = host.HostPath(windowsPath + ProgramEnding);
    std::filesystem::create_directories(std::filesystem::path(hostPath).parent_path());
    std::filesystem::copy_file(KELO_ECHO_PROGRAM, hostPath);
  }

  // The lines the started program wrote, waiting for it (with real sleeps) up to half a minute.
  std::vector<std::string> EchoedLines(const std::string& programWindowsPath) {
    // The echo program's output file is its own host path plus ".args". If it never appears, the
    // stream reads nothing and the returned list is empty, so the comparison fails instead of
    // waiting forever.
    std::string output = host.HostPath(programWindowsPath + ProgramEnding) + ".args";
    for (int attempt = 0; attempt < 3000 && !std::filesystem::exists(output); ++attempt) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::vector<std::string> lines;
    std::ifstream stream(output);
    for (std::string line; std::getline(stream, line);) lines.push_back(line);
    return lines;
  }

  TestHost host;
};

TEST_F(ProgramStart, AnUnquotedPathWithBlanksAndExeStartsTheProgram) {
  Install("C:\\My Apps\\keloc");
  // The command gives KELOC.EXE while the installed file is keloc plus ProgramEnding, so the
  // lookup ignores both case and the ".EXE" ending. The unquoted "My Apps" is found by trying the
  // words in turn.
  ASSERT_TRUE(host.StartProgram("C:\\My Apps\\KELOC.EXE one \"two words\" C:\\x", 6));
  EXPECT_EQ(EchoedLines("C:\\My Apps\\keloc"),
            (std::vector<std::string>{"state=6", "one", "two words", "C:\\x"}));
}

TEST_F(ProgramStart, AQuotedPathStartsTheProgramWithItsArguments) {
  Install("C:\\Tools Folder\\echo");
  // The backslash before the quote makes a literal quote in a"b, and the empty pair "" still
  // counts as an argument.
  ASSERT_TRUE(host.StartProgram("\"c:\\tools folder\\ECHO\" a\\\"b \"\"", 1));
  EXPECT_EQ(EchoedLines("C:\\Tools Folder\\echo"),
            (std::vector<std::string>{"state=1", "a\"b", ""}));
}

// Each of these fails before anything runs: a missing file, an empty line, a drive with no
// mapping, and a folder. A file that exists but cannot run also returns false.
TEST_F(ProgramStart, NothingStartsWhenNoFileIsFound) {
  Install("C:\\Apps\\real");
  EXPECT_FALSE(host.StartProgram("C:\\Apps\\missing.EXE arg", 1));
  EXPECT_FALSE(host.StartProgram("", 1));
  EXPECT_FALSE(host.StartProgram("Q:\\unmapped.exe", 1));
  EXPECT_FALSE(host.StartProgram("C:\\Apps", 1));  // a folder is no program
  // A file that cannot run is reported as not started.
  host.WriteFileBytes("C:\\Apps\\text.exe", "not a program");
  EXPECT_FALSE(host.StartProgram("C:\\Apps\\text.exe", 1));
}

// Without StartProgramsForReal the host only records each start, in order, and passes it to the
// OnStartProgram callback. It returns true until SetStartResult(false) is called. The second start
// goes through platform::CurrentHost(), which reaches this same TestHost while it lives.
TEST(TestHostStart, StartsAreRecordedAndNotRunUnlessAsked) {
  TestHost host;
  std::vector<std::string> seen;
  host.OnStartProgram([&](const platform::testing::StartedProgram& started) {
    seen.push_back(started.commandLine);
  });
  EXPECT_TRUE(host.StartProgram("C:\\Nowhere\\app.EXE x", 6));
  host.SetStartResult(false);
  EXPECT_FALSE(platform::CurrentHost().StartProgram("Start \"C:\\SysInfo.txt\"", 6));
  ASSERT_EQ(host.StartedPrograms().size(), 2u);
  EXPECT_EQ(host.StartedPrograms()[0].commandLine, "C:\\Nowhere\\app.EXE x");
  EXPECT_EQ(host.StartedPrograms()[1].windowState, 6);
  EXPECT_EQ(seen.size(), 2u);
}

}  // namespace
