// Locating the STATUS databank and the upkeep guard against an oversized databank.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

#include "databank/testing/LocationIndex.h"
#include "platform/testing/ModuleState.h"
#include "status/tests/StatusFixture.h"

namespace {

using StatusTesting::LocationIndex;
using StatusTesting::StatusPath;

const std::string UpkeepPath = "Z:\\opt\\kelo\\UPKEEP.EXE";
const std::string UpkeepInstalled = "Upkeep path=" + UpkeepPath + "\r\n";

// A STATUS databank of exactly `size` bytes: the entries, then one filler entry.
std::string StatusOfSize(const std::string& entries, int64_t size) {
  const std::string fillerKey = "Filler=";
  int64_t fillerLength = size - int64_t(entries.size() + fillerKey.size() + 2);
  EXPECT_GE(fillerLength, 1);
  return entries + fillerKey + std::string(size_t(fillerLength), 'x') + "\r\n";
}

class LocationTest : public StatusTesting::StatusFixture {
 protected:
  // The upkeep program: once started it registers as running, and then at each pause of the
  // waiting application the next of `steps` is what it has made of the databank.
  void SimulateUpkeep(std::vector<std::string> steps) {
    host.OnStartProgram([this](const platform::testing::StartedProgram& program) {
      if (program.commandLine == UpkeepPath)
        host.WriteFileBytes(StatusPath,
                            StatusOfSize(UpkeepInstalled + "Upkeep running=Yes\r\n", 70000));
    });
    host.OnSleep([this, steps = std::move(steps)](int) {
      if (upkeepStep < steps.size()) host.WriteFileBytes(StatusPath, steps[upkeepStep++]);
    });
  }

  size_t upkeepStep = 0;
};

TEST_F(LocationTest, MissingEntryBecomesTheTemporaryFolderAndIsRecorded) {
  Data::Testing::WriteLocationIndex(host, {"Temporary path=C:\\TEMP"});

  STATUS::LocateStatusDatabank();

  EXPECT_EQ(STATUS::StatusDatabankPath(), "C:\\TEMP\\STATUS");
  EXPECT_EQ(host.ReadFileBytes(LocationIndex),
            "Temporary path=C:\\TEMP\r\nSTATUS=C:\\TEMP\\STATUS\r\n");
}

TEST_F(LocationTest, RecordedEntryIsUsedAndLogged) {
  Data::Testing::WriteLocationIndex(host,
                                    {"Temporary path=C:\\TEMP", "STATUS=D:\\Shared\\STATUS.txt"});
  STATUS::StartStatusLog(false);

  STATUS::LocateStatusDatabank();

  EXPECT_EQ(STATUS::StatusDatabankPath(), "D:\\Shared\\STATUS.txt");
  const std::vector<std::string> expected = {
      "Located STATUS databank in [D:\\Shared\\STATUS.txt]",
      "Determined if [Upkeep] is installed as [False]",
      "",
  };
  EXPECT_EQ(LogTexts(), expected);
}

// Without an installed upkeep program the size is not even measured: no size line, no warning.
TEST_F(LocationTest, OversizedDatabankWithoutUpkeepIsNotMeasured) {
  host.WriteFileBytes(StatusPath, StatusOfSize("", 60000));
  STATUS::StartStatusLog(false);

  STATUS::LocateStatusDatabank();

  const std::vector<std::string> expected = {
      "Located STATUS databank in [C:\\TEMP\\STATUS]",
      "Determined if [Upkeep] is installed as [False]",
      "",
  };
  EXPECT_EQ(LogTexts(), expected);
  EXPECT_TRUE(shownBoxes.empty());
  EXPECT_TRUE(host.StartedPrograms().empty());
}

// "STATUS.log" and its previous copy "STATUS.log.x" before a start, and what is left after it.
TEST_F(LocationTest, StartStatusLogKeepsThePreviousLogUnderDotXOrDeletesIt) {
  const std::string log = StatusTesting::StatusLogPath;
  const std::string previous = log + ".x";
  struct Case {
    bool keep;
    const char* logBefore;  // nullptr: no such file
    const char* previousBefore;
    const char* previousAfter;
  };
  const Case cases[] = {
      {true, "new", "old", "new"},
      {true, nullptr, "old", nullptr},
      {false, "new", "old", "old"},
  };
  for (const Case& item : cases) {
    SCOPED_TRACE(testing::Message()
                 << "keep " << item.keep << ", log " << (item.logBefore != nullptr));
    STATUS::ResetForTests();
    host.Remove(log);
    host.Remove(previous);
    if (item.logBefore) host.WriteFileBytes(log, item.logBefore);
    if (item.previousBefore) host.WriteFileBytes(previous, item.previousBefore);

    STATUS::StartStatusLog(item.keep);

    EXPECT_TRUE(STATUS::StatusLogOn());
    EXPECT_FALSE(platform::Exists(log));
    EXPECT_EQ(platform::Exists(previous), item.previousAfter != nullptr);
    if (item.previousAfter) {
      EXPECT_EQ(host.ReadFileBytes(previous), item.previousAfter);
    }
  }
}

// The warning comes only for an installed upkeep program and a databank over 30 KB; it comes
// with the log off as well.
TEST_F(LocationTest, UpkeepStartsAtTheWarningLimitOnlyWhenInstalled) {
  struct Case {
    int64_t size;
    bool upkeepInstalled;
    bool warned;
  };
  const Case cases[] = {
      {30720, true, false},
      {30721, true, true},
      {60000, false, false},
  };
  for (const Case& item : cases) {
    SCOPED_TRACE(testing::Message() << item.size << (item.upkeepInstalled ? " installed" : ""));
    shownBoxes.clear();
    upkeepStep = 0;
    SetUp();
    host.WriteFileBytes(StatusPath,
                        StatusOfSize(item.upkeepInstalled ? UpkeepInstalled : "", item.size));
    SimulateUpkeep({StatusOfSize(UpkeepInstalled + "Upkeep running=No\r\n", 20000)});
    size_t startsBefore = host.StartedPrograms().size();

    STATUS::LocateStatusDatabank();

    EXPECT_EQ(shownBoxes.size(), item.warned ? 1u : 0u);
    EXPECT_EQ(host.StartedPrograms().size() - startsBefore, item.warned ? 1u : 0u);
  }
  EXPECT_FALSE(platform::Exists(StatusTesting::StatusLogPath));
}

TEST_F(LocationTest, UpkeepWarnsStartsMinimisedAndWaitsUntilTheDatabankIsSmallAgain) {
  host.WriteFileBytes(StatusPath, StatusOfSize(UpkeepInstalled + "Upkeep running=No\r\n", 30721));
  SimulateUpkeep({StatusOfSize(UpkeepInstalled + "Upkeep running=No\r\n", 20000)});
  STATUS::StartStatusLog(false);

  STATUS::LocateStatusDatabank();

  ASSERT_EQ(shownBoxes.size(), 1u);
  EXPECT_EQ(shownBoxes[0].title, "Kelo STATUS subsystem");
  EXPECT_EQ(shownBoxes[0].text,
            "The STATUS databank size has been determined to be too big (over 30k), which would "
            "otherwise cause this application to stop responding. \r\n\r\n"
            "This application will now wait until the error is repaired and then resume loading."
            "\r\n\r\nPress OK to begin.");
  EXPECT_EQ(shownBoxes[0].style, STATUS::MessageBoxWarningIcon | STATUS::MessageBoxOkOnly);
  ASSERT_EQ(host.StartedPrograms().size(), 1u);
  EXPECT_EQ(host.StartedPrograms()[0].commandLine, UpkeepPath);
  EXPECT_EQ(host.StartedPrograms()[0].windowState, 6);
  EXPECT_EQ(host.SleptMilliseconds(), 1000);
  const std::vector<std::string> expected = {
      "Located STATUS databank in [C:\\TEMP\\STATUS]",
      "Determined if [Upkeep] is installed as [True]",
      "Databank size [30721]",
      "Problem. Starting Upkeep program.",
      "Supposed to make sure [Upkeep] is running...",
      "Determined if [Upkeep] is installed as [True]",
      "Determined if [Upkeep] is running as [False]",
      " App found not to be running",
      "Running application [Upkeep] (path is [Z:\\opt\\kelo\\UPKEEP.EXE]) in state [6]",
      "Determined if [Upkeep] is running as [True]",
      " App now running!",
      "Waiting...",
      "Determined if [Upkeep] is running as [True]",
      "Waiting...",
      "Determined if [Upkeep] is running as [False]",
      "Upkeep program finnished.",
      "",
  };
  EXPECT_EQ(LogTexts(), expected);
}

// 50 KB exactly still holds the caller after the upkeep program stopped; at 51199 bytes the wait
// ends once the program no longer reads as running (the last two steps keep the length).
TEST_F(LocationTest, WaitEndsAtTheReleaseLimitOnceUpkeepHasStopped) {
  host.WriteFileBytes(StatusPath, StatusOfSize(UpkeepInstalled, 40000));
  SimulateUpkeep({
      StatusOfSize(UpkeepInstalled + "Upkeep running=No\r\n", 51200),
      StatusOfSize(UpkeepInstalled + "Upkeep running=Yes\r\n", 51199),
      StatusOfSize(UpkeepInstalled + "Upkeep running=No\r\n", 51199),
  });
  STATUS::StartStatusLog(false);

  STATUS::LocateStatusDatabank();

  EXPECT_EQ(upkeepStep, 3u);
  EXPECT_EQ(host.SleptMilliseconds(), 3000);
  EXPECT_EQ(CountLogTexts("Waiting..."), 4u);
  EXPECT_EQ(CountLogTexts("Upkeep program finnished."), 1u);
}

TEST_F(LocationTest, WaitForAnUpkeepThatNeverEndsStopsAtItsBound) {
  host.WriteFileBytes(StatusPath, StatusOfSize(UpkeepInstalled, 40000));
  SimulateUpkeep({});
  STATUS::StartStatusLog(false);
  CountDatabankOpens();

  STATUS::LocateStatusDatabank();

  // Every check reads the running entry from the databank, not from the cache.
  EXPECT_GE(databankOpens, STATUS::UpkeepWaitLimitSeconds);
  EXPECT_EQ(host.SleptMilliseconds(), int64_t(STATUS::UpkeepWaitLimitSeconds) * 1000);
  EXPECT_EQ(CountLogTexts("Waiting..."), size_t(STATUS::UpkeepWaitLimitSeconds + 1));
  EXPECT_EQ(CountLogTexts("Upkeep program finnished."), 0u);
  const std::vector<std::string> texts = LogTexts();
  ASSERT_GE(texts.size(), 2u);
  EXPECT_EQ(texts[texts.size() - 2], "Stopped waiting for Upkeep program after 600 seconds.");
  EXPECT_EQ(texts.back(), "");
}

// The bound is time on the monotonic clock, not a number of checks: checks that take long (a
// slow disk) shorten the count, and a local clock set back an hour at every pause does not
// stretch the wait.
TEST_F(LocationTest, WaitBoundIsMeasuredOnTheMonotonicClock) {
  host.WriteFileBytes(StatusPath, StatusOfSize(UpkeepInstalled, 40000));
  SimulateUpkeep({});
  host.OnSleep([this](int) { host.Advance(-3600 * 1000); });
  const int64_t start = host.MonotonicNanoseconds();
  host.SetFaultHook([this](std::string_view operation, const std::string& path) {
    if (operation == "Open" && path == StatusPath) host.Advance(1000);
  });

  STATUS::LocateStatusDatabank();

  const int64_t waitedSeconds = (host.MonotonicNanoseconds() - start) / 1'000'000'000;
  EXPECT_GE(waitedSeconds, STATUS::UpkeepWaitLimitSeconds);
  EXPECT_LE(waitedSeconds, STATUS::UpkeepWaitLimitSeconds + 10);
}

// Another user's STATUS planted in a folder everyone can write (as /tmp) is neither read nor
// written: its registered upkeep path is never started, and registering writes nothing into it.
TEST_F(LocationTest, AStatusDatabankPlantedByAnotherUserIsTreatedAsMissing) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as a second user";
  const std::string shared = host.DriveC() + "/shared";
  ASSERT_EQ(::mkdir(shared.c_str(), 01777), 0);
  ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
  ASSERT_EQ(::chmod(host.DriveC().c_str(), 0755), 0);  // the other user may pass through
  const std::string planted = StatusOfSize(UpkeepInstalled + "Upkeep running=No\r\n", 30721);
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (::setgid(54321) != 0 || ::setuid(54321) != 0) ::_exit(2);
    int descriptor = ::open((shared + "/STATUS").c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
    bool written = descriptor >= 0 && ::write(descriptor, planted.data(), planted.size()) ==
                                          static_cast<ssize_t>(planted.size());
    ::_exit(written ? 0 : 3);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  Data::Testing::WriteLocationIndex(host, {"STATUS=C:\\shared\\STATUS"});

  STATUS::LocateStatusDatabank();
  STATUS::RegisterApplication("Verrin");

  EXPECT_TRUE(shownBoxes.empty());
  EXPECT_TRUE(host.StartedPrograms().empty());
  EXPECT_FALSE(STATUS::IsInstalled("Upkeep"));
  std::string hostText;
  if (FILE* file = std::fopen((shared + "/STATUS").c_str(), "rb")) {
    char buffer[65536];
    hostText.assign(buffer, std::fread(buffer, 1, sizeof buffer, file));
    std::fclose(file);
  }
  EXPECT_EQ(hostText, planted);
}

// Without a desktop the warning goes to standard error and the upkeep goes on as if OK was pressed.
TEST_F(LocationTest, DefaultMessageBoxWritesToStandardErrorAndGoesOn) {
  host.WriteFileBytes(StatusPath, StatusOfSize(UpkeepInstalled, 30721));
  SimulateUpkeep({StatusOfSize(UpkeepInstalled + "Upkeep running=No\r\n", 20000)});
  STATUS::SetMessageBox(nullptr);

  testing::internal::CaptureStderr();
  STATUS::LocateStatusDatabank();
  std::string written = testing::internal::GetCapturedStderr();

  EXPECT_NE(written.find("Kelo STATUS subsystem"), std::string::npos);
  EXPECT_NE(written.find("Press OK to begin."), std::string::npos);
  EXPECT_EQ(host.StartedPrograms().size(), 1u);
  EXPECT_TRUE(shownBoxes.empty());
}

}  // namespace
