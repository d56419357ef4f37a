// Making sure an application runs: start it by its registered path and wait for it to register.
#include "status/tests/StatusFixture.h"

namespace {

using StatusTesting::StatusPath;

class EnsureRunningTest : public StatusTesting::StatusFixture {
 protected:
  void SetUp() override {
    StatusFixture::SetUp();
    STATUS::LocateStatusDatabank();
    STATUS::StartStatusLog(false);
  }
};

TEST_F(EnsureRunningTest, RegisteredApplicationIsLeftAlone) {
  host.WriteFileBytes(StatusPath, "KeloC path=Z:\\opt\\kelo\\KELOC.EXE\r\nKeloC running= yes \r\n");

  STATUS::EnsureRunning("KeloC", 4);

  EXPECT_TRUE(host.StartedPrograms().empty());
  const std::vector<std::string> expected = {
      "Supposed to make sure [KeloC] is running...",
      "Determined if [KeloC] is installed as [True]",
      "Determined if [KeloC] is running as [True]",
      " App now running!",
  };
  EXPECT_EQ(LogTexts(), expected);
}

TEST_F(EnsureRunningTest, ApplicationWithoutPathIsNotInstalledAndNotStarted) {
  host.WriteFileBytes(StatusPath, "Ghost running=No\r\n");
  for (const char* app : {"", "Absent", "Ghost"}) {
    SCOPED_TRACE(app);
    host.Remove(StatusTesting::StatusLogPath);

    STATUS::EnsureRunning(app, 6);

    const std::vector<std::string> expected = {
        std::string("Supposed to make sure [") + app + "] is running...",
        std::string("Determined if [") + app + "] is installed as [False]",
        " App not installed",
    };
    EXPECT_EQ(LogTexts(), expected);
  }
  EXPECT_TRUE(host.StartedPrograms().empty());
  EXPECT_EQ(host.SleptMilliseconds(), 0);
}

// An application that has registered by the time it is checked after its start is not waited for.
TEST_F(EnsureRunningTest, ApplicationRunningRightAfterItsStartIsNotWaitedFor) {
  host.WriteFileBytes(StatusPath, "App path=Z:\\bin\\app\r\nApp running=No \r\n");
  host.OnStartProgram([this](const platform::testing::StartedProgram&) {
    host.WriteFileBytes(StatusPath, "App path=Z:\\bin\\app\r\nApp running=Yes\r\n");
  });

  STATUS::EnsureRunning("App", 4);

  EXPECT_EQ(host.StartedPrograms().size(), 1u);
  EXPECT_EQ(host.SleptMilliseconds(), 0);
  const std::vector<std::string> expected = {
      "Supposed to make sure [App] is running...",
      "Determined if [App] is installed as [True]",
      "Determined if [App] is running as [False]",
      " App found not to be running",
      "Running application [App] (path is [Z:\\bin\\app]) in state [4]",
      "Determined if [App] is running as [True]",
      " App now running!",
  };
  EXPECT_EQ(LogTexts(), expected);
}

// The application writes its running entry during the third second of the wait, keeping the
// databank's length.
TEST_F(EnsureRunningTest, WaitEndsAtTheFirstCheckAfterTheApplicationRegisters) {
  host.WriteFileBytes(StatusPath, "App path=Z:\\bin\\app\r\nApp running=No \r\n");
  host.OnSleep([this](int) {
    if (host.SleptMilliseconds() == 2500)
      host.WriteFileBytes(StatusPath, "App path=Z:\\bin\\app\r\nApp running=Yes\r\n");
  });

  STATUS::EnsureRunning("App", 6);

  ASSERT_EQ(host.StartedPrograms().size(), 1u);
  EXPECT_EQ(host.StartedPrograms()[0].commandLine, "Z:\\bin\\app");
  EXPECT_EQ(host.StartedPrograms()[0].windowState, 6);
  // The clock starts on a whole second, so each pass lasts one second.
  EXPECT_EQ(host.SleptMilliseconds(), 3000);
  const std::vector<std::string> expected = {
      "Supposed to make sure [App] is running...",
      "Determined if [App] is installed as [True]",
      "Determined if [App] is running as [False]",
      " App found not to be running",
      "Running application [App] (path is [Z:\\bin\\app]) in state [6]",
      "Determined if [App] is running as [False]",
      " App not yet running, waiting...",
      "Determined if [App] is running as [False]",
      "Determined if [App] is running as [False]",
      "Determined if [App] is running as [True]",
      " App now running!",
  };
  EXPECT_EQ(LogTexts(), expected);
}

// A pass ends a second away from the whole second the clock stood nearest to: from 27.4 it lasts
// until 28.0, from 27.6 until 29.0.
TEST_F(EnsureRunningTest, PassEndsOneSecondFromTheNearestWholeSecond) {
  struct Case {
    int startOffsetMilliseconds;
    int64_t firstPassMilliseconds;
  };
  const Case cases[] = {{400, 600}, {600, 1400}};
  for (const Case& item : cases) {
    SCOPED_TRACE(item.startOffsetMilliseconds);
    host.WriteFileBytes(StatusPath, "App path=Z:\\bin\\app\r\n");
    host.SetNow({2003, 8, 15, 14, 3, 27, 0});
    host.Advance(item.startOffsetMilliseconds);
    int64_t sleptBefore = host.SleptMilliseconds();
    host.OnSleep([&](int) {
      if (host.SleptMilliseconds() - sleptBefore == item.firstPassMilliseconds)
        host.WriteFileBytes(StatusPath, "App path=Z:\\bin\\app\r\nApp running=Yes\r\n");
    });

    STATUS::EnsureRunning("App", 6);

    EXPECT_EQ(host.SleptMilliseconds() - sleptBefore, item.firstPassMilliseconds);
  }
}

TEST_F(EnsureRunningTest, WaitForAnApplicationThatNeverRegistersStopsAtItsBound) {
  host.WriteFileBytes(StatusPath, "App path=Z:\\bin\\missing\r\n");
  host.SetStartResult(false);
  CountDatabankOpens();

  STATUS::EnsureRunning("App", 4);

  EXPECT_EQ(host.StartedPrograms().size(), 1u);
  // Every check reads the unchanged databank itself instead of the cached entry: the started
  // program writes it, and a file system that keeps coarse times would hide its change.
  EXPECT_GE(databankOpens, STATUS::EnsureRunningLimitSeconds);
  EXPECT_EQ(host.SleptMilliseconds(), int64_t(STATUS::EnsureRunningLimitSeconds) * 1000);
  EXPECT_EQ(CountLogTexts("Determined if [App] is running as [False]"),
            size_t(STATUS::EnsureRunningLimitSeconds + 2));
  EXPECT_EQ(LogTexts().back(), " App did not register within 60 seconds, stopped waiting");
  EXPECT_EQ(CountLogTexts(" App now running!"), 0u);
}

// The local clock jumping an hour (daylight saving, the user setting it) during every pass neither
// ends the passes early nor stretches them: the wait still lasts its bound on the monotonic clock.
TEST_F(EnsureRunningTest, ClockJumpsDoNotShortenTheWait) {
  for (int jumpHours : {1, -1}) {
    SCOPED_TRACE(jumpHours);
    host.WriteFileBytes(StatusPath, "App path=Z:\\bin\\missing\r\n");
    host.SetStartResult(false);
    STATUS::SetEventPump([&] {
      host.Advance(250);
      platform::LocalTime now = host.Now();
      now.hour = (now.hour + 24 + jumpHours) % 24;
      host.SetNow(now);
    });
    const int64_t start = host.MonotonicNanoseconds();

    STATUS::EnsureRunning("App", 4);

    const int64_t waited = (host.MonotonicNanoseconds() - start) / 1'000'000;
    EXPECT_GE(waited, int64_t(STATUS::EnsureRunningLimitSeconds) * 1000 - 500);
    EXPECT_LE(waited, int64_t(STATUS::EnsureRunningLimitSeconds) * 1000 + 1000);
  }
}

TEST_F(EnsureRunningTest, EventPumpRunsWhileWaiting) {
  host.WriteFileBytes(StatusPath, "App path=Z:\\bin\\app\r\n");
  int pumped = 0;
  STATUS::SetEventPump([&] {
    ++pumped;
    host.Advance(250);
    if (pumped == 6)
      host.WriteFileBytes(StatusPath, "App path=Z:\\bin\\app\r\nApp running=Yes\r\n");
  });

  STATUS::EnsureRunning("App", 6);

  EXPECT_EQ(pumped, 8);  // two passes of four quarter seconds
  EXPECT_EQ(host.SleptMilliseconds(), 0);
}

// A program that is told to end (EndWaits from inside a pump pass) stops waiting at once; a wait
// begun afterwards starts the application but does not wait for it.
TEST_F(EnsureRunningTest, EndingProgramEndsTheWaitInProgressAndLaterOnes) {
  host.WriteFileBytes(StatusPath, "App path=Z:\\bin\\app\r\n");
  int pumped = 0;
  STATUS::SetEventPump([&] {
    ++pumped;
    host.Advance(250);
    if (pumped == 2) STATUS::EndWaits();
  });

  STATUS::EnsureRunning("App", 6);
  EXPECT_EQ(pumped, 2);
  EXPECT_EQ(CountLogTexts(" App now running!"), 0u);

  STATUS::EnsureRunning("App", 6);
  EXPECT_EQ(pumped, 2);
  EXPECT_EQ(host.StartedPrograms().size(), 2u);
}

// A real program, started through the platform layer, registers itself in the same STATUS
// databank; the wait runs on the real clock and ends once the program's entry reads as running.
TEST_F(EnsureRunningTest, StartedProgramRegistersItselfAndEndsTheWait) {
  const std::string registrar = host.WindowsPath(KELO_STATUS_REGISTRAR);
  host.WriteFileBytes(StatusPath,
                      "Helper path=" + registrar + " \"" + host.DriveC() + "\" Helper\r\n");
  host.UseRealClock(true);
  host.StartProgramsForReal(true);

  STATUS::EnsureRunning("Helper", 6);

  EXPECT_EQ(host.StartedPrograms().size(), 1u);
  EXPECT_EQ(LogTexts().back(), " App now running!");
  EXPECT_TRUE(STATUS::IsRunning("Helper"));
  // The program writes its path after its running entry; each write reaches the disk first, so
  // the path may follow a moment later.
  std::string path;
  for (int pass = 0; pass < 500 && !path.ends_with("\\kelo_status_registrar.EXE"); ++pass) {
    if (pass > 0) host.Sleep(10);
    std::string key = "Helper path";
    Data::ForgetCached(key);
    path = STATUS::GetRunPath("Helper");
  }
  EXPECT_TRUE(path.ends_with("\\kelo_status_registrar.EXE")) << path;
}

}  // namespace
