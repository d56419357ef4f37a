/*
 * Tests of the databank's path and text helpers. They cover resolving a databank name against the
 * run path or the temporary folder through a one-pair memo, and the first initialisation, which
 * picks the temporary folder and records a choice in C:\FileLoc. They also cover splitting a line
 * into key and value, reading the number after letters, and finding the first free numbered name
 * in a folder. Each test starts from the DatabankTest fixture on its simulated host, and
 * ResetForTests is called wherever a test needs the first resolution or initialisation to happen
 * again.
 */
#include <gtest/gtest.h>

#include "databank/Data.h"
#include "databank/internal/State.h"
#include "databank/tests/DatabankFixture.h"
#include "platform/testing/ModuleState.h"

using PathsTest = DatabankTest;

// A name with a drive is taken as it stands. A relative name is joined to the run path with one
// backslash, and a name that already starts with one still gets it, giving a doubled backslash.
// With no run path, a leading backslash joins the name to C:\TEMP, and a plain name stays as
// given. Blanks around a name are kept, not trimmed.
TEST_F(PathsTest, ResolvesNamesAgainstRunPathAndTempDir) {
  struct Case {
    const char* runPath;
    const char* name;
    const char* path;
  };
  const Case cases[] = {
      {"D:\\Prog", "C:\\FileLoc", "C:\\FileLoc"},
      {"D:\\Prog", "Data\\x.txt", "D:\\Prog\\Data\\x.txt"},
      {"D:\\Prog", "\\x.txt", "D:\\Prog\\\\x.txt"},
      {"", "\\x.txt", "C:\\TEMP\\x.txt"},
      {"", "x.txt", "x.txt"},
      {"D:\\Prog", " y.txt ", "D:\\Prog\\ y.txt "},
  };
  // With caching off each case resolves anew, so the memo left by an earlier case (both "\\x.txt"
  // cases share a name) cannot answer it.
  Data::SetCachingOff(true);
  for (const Case& test : cases) {
    Data::runPath = test.runPath;
    EXPECT_EQ(Data::ResolveDatabankPath(test.name), test.path) << test.name;
  }
}

// The memo holds one input and its result. The same name is answered from it even after the run
// path changes, but the match is case-sensitive, so "X.txt" resolves afresh and replaces the pair.
TEST_F(PathsTest, MemoAnswersTheSameNameWithoutResolvingAgain) {
  Data::runPath = "D:\\Prog";
  EXPECT_EQ(Data::ResolveDatabankPath("x.txt"), "D:\\Prog\\x.txt");
  Data::runPath = "E:\\Other";
  EXPECT_EQ(Data::ResolveDatabankPath("x.txt"), "D:\\Prog\\x.txt");
  EXPECT_EQ(Data::ResolveDatabankPath("X.txt"), "E:\\Other\\X.txt");
  EXPECT_EQ(Data::LastResolved.input, "X.txt");
  EXPECT_EQ(Data::LastResolved.result, "E:\\Other\\X.txt");
  // With caching off the memo is neither read nor updated: the result follows the new run path
  // while the stored input stays "X.txt".
  Data::SetCachingOff(true);
  EXPECT_EQ(Data::ResolveDatabankPath("x.txt"), "E:\\Other\\x.txt");
  EXPECT_EQ(Data::LastResolved.input, "X.txt");
}

// After ResetForTests the first resolution runs the initialisation itself, taking the run path
// C:\Prog and the temporary folder from TEMP. It clears the in-progress flag and stores the pair
// in the memo.
TEST_F(PathsTest, FirstResolutionInitialisesAccessAndKeepsTheMemoPaired) {
  Data::ResetForTests();
  host.SetEnvironment("TEMP", "C:\\TEMP");
  EXPECT_EQ(Data::ResolveDatabankPath("x.txt"), "C:\\Prog\\x.txt");
  EXPECT_EQ(Data::TempDir(), "C:\\TEMP");
  EXPECT_EQ(Data::LastResolved.input, "x.txt");
  EXPECT_EQ(Data::LastResolved.result, "C:\\Prog\\x.txt");
  EXPECT_FALSE(Data::InitInProgress());
}

// Order of preference: a path already recorded in C:\FileLoc (blanks around "=" accepted), then
// the Kelo, TEMP and TMP variables, then the run path. A recorded path leaves the file untouched.
// A choice made here is appended as "Temporary path=…" after any content already there.
TEST_F(PathsTest, InitTakesTheFirstTemporaryFolderAndRecordsAChoiceMadeHere) {
  struct Case {
    const char* index;  // content of C:\FileLoc, or nullptr for none
    const char* kelo;
    const char* temp;
    const char* tmp;
    const char* tempDir;
    const char* indexAfter;
  };
  const Case cases[] = {
      {"Temporary path = C:\\Mine\r\n", "C:\\K", "C:\\T", "", "C:\\Mine",
       "Temporary path = C:\\Mine\r\n"},
      {nullptr, "C:\\K", "C:\\T", "C:\\U", "C:\\K", "Temporary path=C:\\K\r\n"},
      {nullptr, "", "C:\\TEMP", "C:\\U", "C:\\TEMP", "Temporary path=C:\\TEMP\r\n"},
      {"a=1\r\n", "", "", "C:\\U", "C:\\U", "a=1\r\nTemporary path=C:\\U\r\n"},
      {nullptr, "", "", "", "C:\\Prog", "Temporary path=C:\\Prog\r\n"},
  };
  // A write takes the swap name in the temporary folder, so the folders chosen exist.
  host.CreateFolder("C:\\K");
  host.CreateFolder("C:\\U");
  for (const Case& test : cases) {
    // Each case resets the module so that the initialisation runs again instead of keeping the
    // previous case's folder.
    Data::ResetForTests();
    host.Remove("C:\\FileLoc");
    if (test.index) Write("C:\\FileLoc", test.index);
    host.SetEnvironment("Kelo", test.kelo);
    host.SetEnvironment("TEMP", test.temp);
    host.SetEnvironment("TMP", test.tmp);
    Data::InitDatabankAccess();
    EXPECT_EQ(Data::TempDir(), test.tempDir);
    EXPECT_EQ(Data::RunPath(), "C:\\Prog");
    EXPECT_EQ(Bytes("C:\\FileLoc"), test.indexAfter) << test.tempDir;
  }
}

// The choice is logged as the second-to-last line of the initialisation, followed by a line of
// three spaces.
TEST_F(PathsTest, InitLogsItsChoiceWhenTheLogIsOn) {
  Write("C:\\FileLoc", "Temporary path=C:\\TEMP\r\n");
  StartLog();
  Data::InitDatabankAccess();
  std::vector<std::string> log = LogMessages();
  // Guards the indexing below, so a short log fails here rather than reading out of range.
  ASSERT_GE(log.size(), 2u);
  EXPECT_EQ(log[log.size() - 2],
            "Innitialized databank access with tempdir [C:\\TEMP], runpath [C:\\Prog]");
  EXPECT_EQ(log.back(), "   ");
}

// The line splits at its first "=", and key and value are trimmed of spaces only. Tabs stay in the
// key ("\tk\t"), while the space after "=" is trimmed from the value. A line without "=" gives an
// empty key and the whole trimmed line as its value.
TEST_F(PathsTest, LineKeyAndLineValue) {
  struct Case {
    const char* line;
    const char* key;
    const char* value;
  };
  const Case cases[] = {
      {" a = b = c ", "a", "b = c"},
      {"  no equals  ", "", "no equals"},
      {"=v", "", "v"},
      {"k=", "k", ""},
      {"\tk\t= v", "\tk\t", "v"},
  };
  for (const Case& test : cases) {
    EXPECT_EQ(Data::LineKey(test.line), test.key) << test.line;
    EXPECT_EQ(Data::LineValue(test.line), test.value) << test.line;
  }
}

// The first number after leading non-digits is read, with its minus sign kept. Halves round to
// even: 2.5 gives 2, 3.5 gives 4, -3.5 gives -4. "A1B2" stops at its first number (1), while no
// digits or a number too large for 32 bits gives 0.
TEST_F(PathsTest, NumberAfterLetters) {
  struct Case {
    const char* text;
    int32_t number;
  };
  const Case cases[] = {
      {"Serial12", 12}, {"abc", 0},  {"x-3.5", -4}, {"Font 2.5", 2}, {"Font3.5", 4},
      {"", 0},          {"A1B2", 1}, {"Z 7x", 7},   {"key_9", 9},    {"x99999999999", 0},
  };
  for (const Case& test : cases) {
    EXPECT_EQ(Data::NumberAfterLetters(test.text), test.number) << test.text;
  }
}

// The folder string gains its trailing backslash through the reference. Numbers 1 and 2 are taken
// by a file and a folder, so 3 is the first free one. Nothing is created, so a second call answers
// 3 again.
TEST_F(PathsTest, FirstFreeNumberedPathAddsTheSeparatorAndSkipsTakenNumbers) {
  host.CreateFolder("C:\\T");
  Write("C:\\T\\1", "");
  host.CreateFolder("C:\\T\\2");
  std::string folder = "C:\\T";
  EXPECT_EQ(Data::FirstFreeNumberedPath(folder), "C:\\T\\3");
  EXPECT_EQ(folder, "C:\\T\\");
  EXPECT_EQ(Data::FirstFreeNumberedPath(folder), "C:\\T\\3");
  EXPECT_EQ(folder, "C:\\T\\");
}
