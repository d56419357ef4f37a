// The AutoStart reactions of the device handlers and the power handlers.
#include <gmock/gmock.h>

#include "agent/tests/AgentFixture.h"
#include "databank/Data.h"

namespace Agent {
namespace {

using platform::testing::StartedProgram;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

class DevicesAndPowerTest : public AgentTest {
 protected:
  // The console's input file. The index below names it, and it is created only when a command is
  // sent.
  static inline const std::string ConsoleInput = "C:\\Kelo\\KeloC.in";

  DevicesAndPowerTest() {
    host.CreateFolder("C:\\Kelo");  // the console's folder, where it keeps its input file
    // Written before StartAgent, so the agent's start-up reads this index and this STATUS.
    WriteLines(LocationIndex, {"Temporary path=C:\\Prog", "KeloC PO Input=" + ConsoleInput});
    WriteLines(Status, {"Local ID=7", "KeloC running=Yes", "KeloC path=C:\\Kelo\\KELOC.EXE",
                        "MyApp running=No", "MyApp path=C:\\Apps\\MyApp.EXE"});
    EXPECT_TRUE(StartAgent());
  }

  // The console's input file as text lines, without the entries' header lines.
  std::vector<std::string> ConsoleTexts() {
    std::vector<std::string> texts;
    for (const std::string& line : Lines(ConsoleInput))
      if (line.rfind("--- Entry by CFP Default on ", 0) != 0) texts.push_back(line);
    return texts;
  }

  // A started program registers itself this many milliseconds after its start.
  void RegisterStartedProgramsAfter(int64_t milliseconds) {
    // Each start schedules its registration through the desktop's timed queue. It takes effect
    // only if the logic runs events while the clock moves on. A command line containing "KELOC"
    // registers the console, and any other registers MyApp.
    host.OnStartProgram([this, milliseconds](const StartedProgram& started) {
      const std::string app =
          started.commandLine.find("KELOC") != std::string::npos ? "KeloC" : "MyApp";
      desktop.PostAfter(milliseconds, [this, app](DesktopEvents&) { RegisterAsRunning(app); });
    });
  }
};

std::vector<std::pair<std::string, int>> Starts(const std::vector<StartedProgram>& programs) {
  // Pairs each started command line with its window state, in start order.
  std::vector<std::pair<std::string, int>> starts;
  for (const StartedProgram& program : programs)
    starts.emplace_back(program.commandLine, program.windowState);
  return starts;
}

TEST_F(DevicesAndPowerTest, ArrivalShowsItsTextStartsTheApplicationWaitsAndSendsTheCommand) {
  WriteLines(AutoStart, {"&H10 arrived Display=Camera connected", "&H10 arrived=MyApp:open E:"});
  RegisterStartedProgramsAfter(1500);
  const int64_t before = desktop.Clock();

  // The 16 here and the "&H10" of the AutoStart keys are the same number in decimal and in hex.
  desktop.Logic().DeviceArrived(2, 16, "E:", 0);

  EXPECT_EQ(desktop.Notices().back().text, "Camera connected");
  EXPECT_EQ(desktop.NoticeTimerInterval(), 3000);
  // The console runs and is left alone; MyApp starts minimised without the focus.
  EXPECT_THAT(Starts(host.StartedPrograms()), ElementsAre(std::pair("C:\\Apps\\MyApp.EXE", 6)));
  EXPECT_GE(desktop.Clock() - before, 1500) << "the handler waited for the registration";
  EXPECT_EQ(Value(Status, "MyApp running"), "Yes");
  // The console first gets the source, from the Local ID in STATUS, and then the command after "DO
  // ".
  EXPECT_THAT(ConsoleTexts(), ElementsAre("SET SOURCE = 7", "DO MyApp:open E:"));
}

// Exit while the arrival waits for an application that never registers: the wait ends at once,
// nothing is started or sent after it, the shutdown runs once the handler has returned, and the
// "No" of the shutdown is the last thing written to STATUS.
TEST_F(DevicesAndPowerTest, ExitDuringTheWaitOfAnArrivalEndsTheWaitBeforeTheShutdown) {
  // No OnStartProgram hook is set, so MyApp never registers and the handler can only end its wait
  // through the unload posted below.
  WriteLines(AutoStart, {"&H10 arrived=MyApp:open E:"});
  desktop.PostAfter(1500, [](DesktopEvents& logic) { logic.MainWindowUnloadRequested(); });
  const int64_t before = desktop.Clock();

  desktop.Logic().DeviceArrived(2, 16, "E:", 0);

  // 5000 ms is the bound the wait must stay under once the unload arrives at 1500 ms.
  EXPECT_LT(desktop.Clock() - before, 5000) << "the wait went on after the unload";
  EXPECT_EQ(desktop.CountInJournal("ShowNotice Shutting down..."), 0)
      << "the shutdown ran inside the wait";
  EXPECT_FALSE(desktop.SystemEventsOn());
  // The wait ended without a registration, so no command reached the console.
  EXPECT_FALSE(FileExists(ConsoleInput));

  desktop.RunFor(5000);  // the desktop asks again from its loop

  EXPECT_TRUE(desktop.ProgramEnded());
  EXPECT_EQ(desktop.CountInJournal("ShowNotice Shutting down..."), 1);
  EXPECT_EQ(Value(Status, "Verrin running"), "No");
  EXPECT_THAT(Starts(host.StartedPrograms()), ElementsAre(std::pair("C:\\Apps\\MyApp.EXE", 6)));
  EXPECT_FALSE(FileExists(ConsoleInput));
}

// The desktop may ask ahead whether a suspension would be refused: only a pulse that reads as 1.
// Asking writes nothing, not even the default pulse.
TEST_F(DevicesAndPowerTest, SuspensionWouldBeRefusedOnlyAtAPulseOfOne) {
  const std::pair<const char*, bool> cases[] = {{"1", true},     {" 1.4", true}, {"1.5", false},
                                                {"1000", false}, {"", false},    {"x", false}};
  for (const auto& [pulse, refused] : cases) {
    SCOPED_TRACE(pulse);
    // Each case writes its pulse through the store before the snapshot, so the snapshot already
    // holds it.
    Data::Set(Status, "Pulse", pulse);
    const std::string statusBefore = host.ReadFileBytes(Status);
    EXPECT_EQ(desktop.Logic().SuspensionWouldBeRefused(), refused);
    // Comparing the bytes shows that asking wrote nothing to STATUS.
    EXPECT_EQ(host.ReadFileBytes(Status), statusBefore);
  }
}

TEST_F(DevicesAndPowerTest, ArrivalStartsAConsoleThatIsNotRunningFirst) {
  // With the console marked as not running, it must be started before MyApp, which is why two
  // starts are expected in that order.
  Data::Set(Status, "KeloC running", "No");
  WriteLines(AutoStart, {"&H10 arrived=MyApp:open E:"});
  // Both started programs register 200 ms after their starts.
  RegisterStartedProgramsAfter(200);

  desktop.Logic().DeviceArrived(2, 16, "E:", 0);

  EXPECT_THAT(Starts(host.StartedPrograms()), ElementsAre(std::pair("C:\\Kelo\\KELOC.EXE", 4),
                                                          std::pair("C:\\Apps\\MyApp.EXE", 6)));
  EXPECT_THAT(ConsoleTexts(), ElementsAre("SET SOURCE = 7", "DO MyApp:open E:"));
}

TEST_F(DevicesAndPowerTest, ACommandWithoutAColonStartsNothingAndIsSentAllTheSame) {
  // Without a colon there is no application name to start, yet the whole line is still passed on
  // as the command.
  WriteLines(AutoStart, {"&H10 arrived=MyApp open E"});

  desktop.Logic().DeviceArrived(2, 16, "E:", 0);

  EXPECT_THAT(host.StartedPrograms(), IsEmpty());
  EXPECT_THAT(ConsoleTexts(), ElementsAre("SET SOURCE = 7", "DO MyApp open E"));
}

TEST_F(DevicesAndPowerTest, ArrivalWithoutAutoStartEntriesOnlyRecords) {
  desktop.Logic().DeviceArrived(2, 16, "E:", 0);

  EXPECT_EQ(desktop.Notices().size(), 1u) << "only the start-up's Ready";
  EXPECT_THAT(host.StartedPrograms(), IsEmpty());
  EXPECT_FALSE(FileExists(ConsoleInput));
}

TEST_F(DevicesAndPowerTest, RemovalShowsItsTextAndSendsItsCommandWithoutStartingAnything) {
  WriteLines(AutoStart, {"&H10 removed Display=Camera gone", "&H10 removed=MyApp:close E:"});

  desktop.Logic().DeviceRemoved(2, 16, "E:", 0);

  EXPECT_EQ(desktop.Notices().back().text, "Camera gone");
  EXPECT_EQ(desktop.NoticeTimerInterval(), 3000);
  EXPECT_THAT(host.StartedPrograms(), IsEmpty());
  EXPECT_THAT(ConsoleTexts(), ElementsAre("SET SOURCE = 7", "DO MyApp:close E:"));
}

TEST_F(DevicesAndPowerTest, OtherDeviceEventShowsTheTextOfItsDeviceType) {
  WriteLines(AutoStart, {"&H3 changed Display=Volume changed"});

  // Device type 3 matches the "&H3" key; the entry has no command, so the console gets nothing.
  desktop.Logic().DeviceOtherEvent(3, "32772", 0);

  EXPECT_EQ(desktop.Notices().back().text, "Volume changed");
  EXPECT_THAT(ConsoleTexts(), IsEmpty());
}

TEST_F(DevicesAndPowerTest, WithNoSplashReactionsRunWithoutNotices) {
  WriteLines(AutoStart, {"&H10 arrived Display=Camera connected",
                         "&H10 arrived=MyApp:open E:", "&H10 removed Display=Camera gone"});
  RegisterStartedProgramsAfter(100);
  // NoSplash is ticked before either event, so both reactions run without showing notices.
  desktop.ClickCheckBox(Control::NoSplash);

  desktop.Logic().DeviceArrived(2, 16, "E:", 0);
  desktop.Logic().DeviceRemoved(2, 16, "E:", 0);

  // Only the start-up notice exists, MyApp started once, and only the arrival sends a command
  // because no removal command is listed.
  EXPECT_EQ(desktop.Notices().size(), 1u);
  EXPECT_EQ(host.StartedPrograms().size(), 1u);
  EXPECT_THAT(ConsoleTexts(), ElementsAre("SET SOURCE = 7", "DO MyApp:open E:"));
}

// ---- Power ----

struct SuspendCase {
  // The Pulse written to STATUS before the request.
  const char* pulse;
  // The value the handler must leave in its out argument.
  int16_t refusal;
  // Whether the "Suspending..." notice is still visible afterwards.
  bool noticeStays;
  // The value expected in the settings' "Pre-suspend pulse" entry.
  const char* savedPulse;
};

TEST_F(DevicesAndPowerTest, SuspendRequestIsRefusedOnlyWhenThePulseIsOne) {
  const SuspendCase cases[] = {
      {"1", -1, false, "1"},
      {"250", 0, true, "250"},
      {"", 0, true, "1000"},  // a missing pulse reads as 1000
  };
  // With the beeper on, each of the three requests beeps once, which gives the count of 3 checked
  // at the end.
  desktop.ClickCheckBox(Control::Beeper);
  for (const SuspendCase& test : cases) {
    Data::Set(Status, "Pulse", test.pulse);
    // Cleared in each round, so the "5000" checked below is written anew by each request.
    Data::Set(Status, "Kelo Pulse", "");
    // A value no case expects, so the check shows that the handler set the out argument.
    int16_t refusal = 99;

    desktop.Logic().SuspendRequested(refusal);

    EXPECT_EQ(refusal, test.refusal) << test.pulse;
    EXPECT_EQ(desktop.Notices().back().text, "Suspending...");
    EXPECT_EQ(desktop.NoticeWindowVisible(), test.noticeStays) << test.pulse;
    EXPECT_EQ(Value(Settings, "Pre-suspend pulse"), test.savedPulse) << test.pulse;
    EXPECT_EQ(Value(Status, "Kelo Pulse"), "5000") << test.pulse;
    // The clock never moves in this test, so every stamp equals the fixture's start stamp.
    EXPECT_EQ(Value(SysInfo, "System about to suspend TDS"), StartStamp);
  }
  EXPECT_EQ(desktop.Beeps(), 3);
}

TEST_F(DevicesAndPowerTest, AnAllowedSuspensionKeepsItsNoticeUntilSuspending) {
  int16_t refusal = 0;
  desktop.Logic().SuspendRequested(refusal);
  // Ten seconds of the idle loop do not hide the notice of an allowed suspension.
  desktop.RunFor(10'000);
  EXPECT_TRUE(desktop.NoticeWindowVisible());

  desktop.Logic().Suspending();

  EXPECT_FALSE(desktop.NoticeWindowVisible());
  EXPECT_EQ(Value(SysInfo, "System power mode"), "Suspended");
}

TEST_F(DevicesAndPowerTest, ResumingRestoresThePulseSavedBeforeTheSuspension) {
  Data::Set(Status, "Pulse", "250");
  int16_t refusal = 0;
  desktop.Logic().SuspendRequested(refusal);
  desktop.Logic().Suspending();

  // The request saved the pulse 250 before the suspension, and resuming restores it as the
  // console's pulse.
  desktop.Logic().Resumed();

  EXPECT_EQ(Value(Status, "Kelo Pulse"), "250");
  EXPECT_EQ(Value(SysInfo, "System power mode"), "Normal");
  EXPECT_EQ(desktop.Notices().back().text, "Resuming operation");
  EXPECT_EQ(desktop.NoticeTimerInterval(), 5000);
}

TEST_F(DevicesAndPowerTest, ResumingWithoutASavedPulseRemovesTheOverride) {
  Data::Set(Status, "Kelo Pulse", "5000");

  desktop.Logic().Resumed();

  // With no pulse saved before a suspension, the override entry is removed rather than set.
  EXPECT_EQ(Value(Status, "Kelo Pulse"), std::nullopt);
}

TEST_F(DevicesAndPowerTest, PowerStatusChangeRestoresTheSavedPulseOnlyWhileThePulseIs5000) {
  Data::Set(Settings, "Pre-suspend pulse", "250");
  Data::Set(Status, "Kelo Pulse", "5000");
  Data::Set(Status, "Pulse", "1000");

  // The pulse is 1000, not 5000, so the override stays as it is.
  desktop.Logic().PowerStatusChanged();
  EXPECT_EQ(Value(Status, "Kelo Pulse"), "5000");

  Data::Set(Status, "Pulse", "5000");
  // Now the pulse is 5000, so the saved 250 replaces the override.
  desktop.Logic().PowerStatusChanged();
  EXPECT_EQ(Value(Status, "Kelo Pulse"), "250");
  EXPECT_EQ(Value(SysInfo, "SysPowerStatus last changed TDS"), StartStamp);
  EXPECT_EQ(desktop.Notices().back().text, "Power status change detected");
}

TEST_F(DevicesAndPowerTest, WithNoSplashPowerHandlersChangeOnlyTheNotices) {
  desktop.ClickCheckBox(Control::NoSplash);
  Data::Set(Status, "Pulse", "1");
  int16_t refusal = 0;

  desktop.Logic().SuspendRequested(refusal);
  desktop.Logic().Resumed();

  // The refusal is still decided with NoSplash ticked: a pulse of 1 gives -1.
  EXPECT_EQ(refusal, -1);
  EXPECT_EQ(desktop.Notices().size(), 1u);
  // The pulse still goes through saving and restoring: 1 was saved at the request and comes back
  // on resume.
  EXPECT_EQ(Value(Status, "Kelo Pulse"), "1");
  EXPECT_EQ(Value(SysInfo, "System power mode"), "Normal");
}

}  // namespace
}  // namespace Agent
