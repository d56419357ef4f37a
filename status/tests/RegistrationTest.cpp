// Registration of applications and the queries of the STATUS databank.
#include "databank/testing/LocationIndex.h"
#include "platform/testing/ModuleState.h"
#include "status/tests/StatusFixture.h"

namespace {

using StatusTesting::StatusPath;

// Each test starts from the fixture's state: fresh modules, a location index that names
// C:\TEMP\STATUS, an empty databank there, the log off, and message boxes that are recorded and
// answered with OK.
class RegistrationTest : public StatusTesting::StatusFixture {};

TEST_F(RegistrationTest, RegistrationWritesRunningDateTimeAndPath) {
  // The host clock is moved back three hours, so the login time recorded below is three hours
  // before the 14:03:27 seen in the other tests.
  host.Advance(-3 * 3600 * 1000);  // 11:03:27

  STATUS::RegisterApplication("Verrin");

  // Registration writes four lines in this order, each key prefixed by the application name and
  // ended by CRLF. The date is month-day-year.
  EXPECT_EQ(host.ReadFileBytes(StatusPath),
            "Verrin running=Yes\r\n"
            "Verrin last login date=08-15-2003\r\n"
            "Verrin last login time=11:03:27\r\n"
            "Verrin path=C:\\Prog\\Verrin.EXE\r\n");
  EXPECT_TRUE(STATUS::IsRunning("Verrin"));
  EXPECT_EQ(STATUS::GetRunDate("Verrin"), "08-15-2003");
  EXPECT_EQ(STATUS::GetRunTime("Verrin"), "11:03:27");
  EXPECT_EQ(STATUS::GetRunPath("Verrin"), "C:\\Prog\\Verrin.EXE");
  // The entry read back on the first try, so no pause between tries was needed.
  EXPECT_EQ(host.SleptMilliseconds(), 0);
}

TEST_F(RegistrationTest, UnregisteredApplicationStaysInstalled) {
  STATUS::RegisterApplication("Verrin");
  STATUS::RegisterInfo("Verrin", "ID", "Windows-to-Kelo system information bridge v110");

  // Unregistering touches only the running line. The path and any extra information stay, so the
  // application still counts as installed.
  STATUS::UnregisterApplication("Verrin");

  EXPECT_FALSE(STATUS::IsRunning("Verrin"));
  EXPECT_TRUE(STATUS::IsInstalled("Verrin"));
  EXPECT_EQ(STATUS::RetrieveInfo("Verrin", "ID"), "Windows-to-Kelo system information bridge v110");
  // "No" takes the place of "Yes" in place, padded to the line's length.
  EXPECT_EQ(host.ReadFileBytes(StatusPath),
            "Verrin running=No \r\n"
            "Verrin last login date=08-15-2003\r\n"
            "Verrin last login time=14:03:27\r\n"
            "Verrin path=C:\\Prog\\Verrin.EXE\r\n"
            "Verrin ID=Windows-to-Kelo system information bridge v110\r\n");
}

// A STATUS databank that cannot be written (its folder is missing) never reads back as running:
// the tries end after their bound, pausing between them.
TEST_F(RegistrationTest, RegistrationGivesUpAfterItsBoundedTries) {
  // The location index is rewritten so that STATUS lies in a folder that does not exist, and every
  // write of the databank fails.
  Data::Testing::WriteLocationIndex(host,
                                    {"Temporary path=C:\\TEMP", "STATUS=C:\\Missing\\STATUS"});
  STATUS::StartStatusLog(false);

  STATUS::RegisterApplication("Verrin");

  // A pause comes between tries but not after the last. With RegistrationTries tries that makes
  // tries − 1 pauses.
  EXPECT_EQ(host.SleptMilliseconds(),
            (STATUS::RegistrationTries - 1) * STATUS::RegistrationPauseMilliseconds);
  // Each try logs its registration line, even the ones whose entry never reads back.
  EXPECT_EQ(CountLogTexts("Registered application [Verrin] at [C:\\Prog\\Verrin.EXE]"),
            size_t(STATUS::RegistrationTries));
  EXPECT_EQ(CountLogTexts("Registration was unsuccesfull []. Retrying..."),
            size_t(STATUS::RegistrationTries - 1));
  // The final line replaces the last "Retrying..." with the give-up text. That is why the retry
  // count above is one short of the number of tries.
  EXPECT_EQ(LogTexts().back(), "Registration was unsuccesfull []. Gave up after 20 tries.");
}

TEST_F(RegistrationTest, RegistrationRetriesUntilTheEntryReadsBack) {
  Data::Testing::WriteLocationIndex(host,
                                    {"Temporary path=C:\\TEMP", "STATUS=C:\\Missing\\STATUS"});
  STATUS::StartStatusLog(false);
  // The databank's folder appears during the second pause.
  int pauses = 0;
  // The hook runs at each pause. Creating the folder during the second pause lets the third try
  // succeed, so exactly two pauses and two retry lines occur.
  host.OnSleep([&](int) {
    if (++pauses == 2) host.CreateFolder("C:\\Missing");
  });

  STATUS::RegisterApplication("Verrin");

  EXPECT_EQ(pauses, 2);
  EXPECT_TRUE(STATUS::IsRunning("Verrin"));
  EXPECT_EQ(CountLogTexts("Registration was unsuccesfull []. Retrying..."), 2u);
}

// Only "Yes" counts as running, compared without regard to letter case after blanks are trimmed.
// Abbreviations, other truthy words, trailing characters and an empty value do not count.
TEST_F(RegistrationTest, RunningReadsOnlyYesIgnoringCaseAndBlanks) {
  struct Case {
    const char* value;
    bool running;
  };
  const Case cases[] = {{"Yes", true},     {"YES", true},   {"yEs", true},
                        {"  yes  ", true}, {"No", false},   {"Y", false},
                        {"True", false},   {"Yes!", false}, {"", false}};
  std::string status;
  // One line per case, keyed App0, App1, … so each index maps back to its case in the check loop.
  for (size_t index = 0; index < std::size(cases); ++index)
    status += "App" + std::to_string(index) + " running=" + cases[index].value + "\r\n";
  host.WriteFileBytes(StatusPath, status);

  for (size_t index = 0; index < std::size(cases); ++index)
    EXPECT_EQ(STATUS::IsRunning("App" + std::to_string(index)), cases[index].running)
        << "[" << cases[index].value << "]";
  // A name with no running entry reads as not running.
  EXPECT_FALSE(STATUS::IsRunning("Absent"));
}

TEST_F(RegistrationTest, InstalledMeansANonBlankPath) {
  // B's path holds only blanks and C has no path entry at all, so neither is installed. An empty
  // name matches nothing.
  host.WriteFileBytes(StatusPath, "A path=C:\\A.EXE\r\nB path=  \r\nC running=Yes\r\n");
  EXPECT_TRUE(STATUS::IsInstalled("A"));
  EXPECT_FALSE(STATUS::IsInstalled("B"));
  EXPECT_FALSE(STATUS::IsInstalled("C"));
  EXPECT_FALSE(STATUS::IsInstalled(""));
}

// A missing, zero or non-numeric Pulse reads as zero, is replaced by 1000 and written back. Any
// other value is rounded half to even (2.5 → 2, 3.5 → 4), and the file keeps its text. Leading
// blanks are skipped and trailing garbage ignored (" -7x" → -7).
TEST_F(RegistrationTest, PulseIsReadRoundedHalfToEvenAndSeededWhenZero) {
  struct Case {
    const char* stored;  // nullptr: no "Pulse" entry
    int32_t pulse;
    const char* fileAfter;
  };
  const Case cases[] = {
      {"250", 250, "Pulse=250\r\n"},  {nullptr, 1000, "Pulse=1000\r\n"},
      {"0", 1000, "Pulse=1000\r\n"},  {"abc", 1000, "Pulse=1000\r\n"},
      {"2.5", 2, "Pulse=2.5\r\n"},    {"3.5", 4, "Pulse=3.5\r\n"},
      {" -7x", -7, "Pulse= -7x\r\n"},
  };
  for (const Case& item : cases) {
    SCOPED_TRACE(item.stored ? item.stored : "(missing)");
    // Resetting both modules and recreating the file keeps any value read in an earlier case from
    // carrying over into this one.
    Data::ResetForTests();
    STATUS::ResetForTests();
    host.Remove(StatusPath);
    host.WriteFileBytes(StatusPath,
                        item.stored ? std::string("Pulse=") + item.stored + "\r\n" : "");

    EXPECT_EQ(STATUS::GetPulse(), item.pulse);
    EXPECT_EQ(host.ReadFileBytes(StatusPath), item.fileAfter);
  }
}

// With caching on, an empty local ID is read from the file again on each call. The first non-empty
// one is kept even after the file changes. Turning caching off reads the file again.
TEST_F(RegistrationTest, CachedLocalIDIsReadAgainOnlyWhileEmpty) {
  STATUS::SetCacheLocalID(true);
  EXPECT_EQ(STATUS::GetLocalID(), "");
  host.WriteFileBytes(StatusPath, "Local ID=10.0.0.7\r\n");
  EXPECT_EQ(STATUS::GetLocalID(), "10.0.0.7");
  host.WriteFileBytes(StatusPath, "Local ID=192.168.1.20\r\n");
  EXPECT_EQ(STATUS::GetLocalID(), "10.0.0.7");

  STATUS::SetCacheLocalID(false);
  EXPECT_EQ(STATUS::GetLocalID(), "192.168.1.20");
}

// Only an application whose path entry is not blank is started. Blank and absent paths start
// nothing. The window state is passed through unchanged.
TEST_F(RegistrationTest, RunApplicationStartsTheRegisteredPathWithTheWindowState) {
  host.WriteFileBytes(StatusPath, "KeloC path=Z:\\opt\\kelo\\KELOC.EXE\r\nBlank path= \r\n");

  STATUS::RunApplication("KeloC", 4);
  STATUS::RunApplication("Blank", 6);
  STATUS::RunApplication("Absent", 6);

  ASSERT_EQ(host.StartedPrograms().size(), 1u);
  EXPECT_EQ(host.StartedPrograms()[0].commandLine, "Z:\\opt\\kelo\\KELOC.EXE");
  EXPECT_EQ(host.StartedPrograms()[0].windowState, 4);
}

// The first three expected lines come before the registration's own line. Each later call adds
// exactly one line, except the second GetLocalID, which the cache answers.
TEST_F(RegistrationTest, EveryOperationWritesItsLogLine) {
  host.WriteFileBytes(StatusPath, "Local ID=10.0.0.7\r\nPulse=1000\r\nNeg path=C:\\N.EXE\r\n");
  STATUS::StartStatusLog(false);
  STATUS::SetCacheLocalID(true);

  STATUS::RegisterApplication("Verrin");
  STATUS::UnregisterApplication("Verrin");
  STATUS::RegisterInfo("Verrin", "Author", "Someone");
  STATUS::RetrieveInfo("Verrin", "Author");
  STATUS::GetLocalID();
  STATUS::GetLocalID();  // answered from memory: no line
  STATUS::GetPulse();
  STATUS::IsRunning("Verrin");
  STATUS::IsInstalled("Verrin");
  STATUS::RunApplication("Neg", 6);
  STATUS::GetRunTime("Verrin");
  STATUS::GetRunDate("Verrin");
  STATUS::GetRunPath("Verrin");

  // A positive pulse is logged with a leading blank in the sign's place, so 1000 appears as "[
  // 1000]".
  const std::vector<std::string> expected = {
      "Located STATUS databank in [C:\\TEMP\\STATUS]",
      "Determined if [Upkeep] is installed as [False]",
      "",
      "Registered application [Verrin] at [C:\\Prog\\Verrin.EXE]",
      "Unregistered application [Verrin]",
      "Registered additional information (Author) for [Verrin]: [Someone]",
      "Retrieved additional information (Author) for [Verrin]: [Someone]",
      "Retrieved local ID as [10.0.0.7]",
      "Retrieved Kelo Pulse as [ 1000]",
      "Determined if [Verrin] is running as [False]",
      "Determined if [Verrin] is installed as [True]",
      "Running application [Neg] (path is [C:\\N.EXE]) in state [6]",
      "Application [Verrin]'s run time determined to be [14:03:27]",
      "Application [Verrin]'s run date determined to be [08-15-2003]",
      "Application [Verrin]'s run path determined to be [C:\\Prog\\Verrin.EXE]",
  };
  EXPECT_EQ(LogTexts(), expected);
}

// A negative number fills the sign position itself, so no blank precedes the minus.
TEST_F(RegistrationTest, NegativePulseIsLoggedWithoutTheLeadingBlank) {
  host.WriteFileBytes(StatusPath, "Pulse=-5\r\n");
  STATUS::StartStatusLog(false);
  STATUS::LocateStatusDatabank();

  EXPECT_EQ(STATUS::GetPulse(), -5);
  EXPECT_EQ(LogTexts().back(), "Retrieved Kelo Pulse as [-5]");
}

// The log is off after the fixture's reset, so operations write nothing and "STATUS.log" is never
// created.
TEST_F(RegistrationTest, NothingIsLoggedWhileTheLogIsOff) {
  STATUS::RegisterApplication("Verrin");
  STATUS::GetPulse();
  EXPECT_FALSE(STATUS::StatusLogOn());
  EXPECT_FALSE(platform::Exists(StatusTesting::StatusLogPath));
}

}  // namespace
