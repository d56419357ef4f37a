// Shutdown, and handlers that run to their end inside others.
#include <gmock/gmock.h>

#include "agent/tests/AgentFixture.h"
#include "databank/Data.h"

namespace Agent {
namespace {

using ::testing::ElementsAre;

class ShutdownTest : public AgentTest {
 protected:
  // The agent is started for every test here, so Exit and close act on a fully loaded agent.
  ShutdownTest() { EXPECT_TRUE(StartAgent()); }
};

TEST_F(ShutdownTest, ExitShowsItsNoticeUnregistersRemovesTheIconAndEndsAfterAboutTwoSeconds) {
  std::optional<std::string> runningDuringWait;
  // This runs 1 s into the shutdown wait. It records "Verrin running" to show the agent is already
  // unregistered, and it fires a display change to show that events are handled during the wait.
  desktop.PostAfter(1000, [&](DesktopEvents& logic) {
    runningDuringWait = Value(Status, "Verrin running");
    logic.DisplayChanged();
  });
  const int64_t before = desktop.Clock();

  desktop.ClickButton(Control::Exit);

  // ClickButton returns only when the shutdown is over, so the clock difference is the whole wait:
  // more than 2000 ms and at most 3100.
  const int64_t waited = desktop.Clock() - before;
  EXPECT_GT(waited, 2000);
  EXPECT_LE(waited, 3100);
  EXPECT_EQ(desktop.Notices().back().text, "Shutting down...");
  EXPECT_EQ(runningDuringWait, "No") << "unregistered before the events of the wait";
  // The display change is stamped one second after start, which proves its handler ran inside the
  // wait.
  EXPECT_EQ(Value(SysInfo, "SysDisplay last changed TDS"), "14:03:28 08-15-2003");
  EXPECT_FALSE(desktop.TrayIconShowing());
  EXPECT_EQ(desktop.TrayCalls().back().operation, Declarations::NotifyIconDelete);
  EXPECT_TRUE(desktop.NoticeUnloaded());
  EXPECT_TRUE(desktop.MainWindowUnloaded());
  EXPECT_TRUE(desktop.ProgramEnded());
  // The notice stays up until its window is unloaded.
  EXPECT_EQ(desktop.Notices().back().Duration(), waited);
  // The last three journal entries fix the end order: the notice window unloads first, then the
  // main window, then the program ends.
  const std::vector<std::string>& journal = desktop.Journal();
  EXPECT_THAT(std::vector<std::string>(journal.end() - 3, journal.end()),
              ElementsAre("UnloadNotice", "UnloadMainWindow", "EndProgram"));
}

// Closing the main window runs the same shutdown. The Exit click posted at 500 ms falls inside its
// wait and must not add a second notice or a second end.
TEST_F(ShutdownTest, ClosingTheWindowRunsTheSameShutdownOnce) {
  // An Exit clicked while the shutdown lets events run is part of the same unload.
  desktop.PostAfter(500, [this](DesktopEvents&) { desktop.ClickButton(Control::Exit); });

  desktop.CloseMainWindow();

  EXPECT_EQ(desktop.CountInJournal("ShowNotice Shutting down..."), 1);
  EXPECT_EQ(desktop.CountInJournal("EndProgram"), 1);
  EXPECT_EQ(Value(Status, "Verrin running"), "No");
}

TEST_F(ShutdownTest, NoFileStaysOpenAfterTheShutdown) {
  // Files opened by the agent must all be closed by the time Exit returns; the number given to the
  // next opened file shows this.
  desktop.ClickButton(Control::Exit);

  // A file opened now takes number 1 only when no other file is open.
  const std::unique_ptr<platform::File> file =
      platform::Open("C:\\Prog\\probe.txt", platform::OpenMode::Truncate);
  ASSERT_TRUE(file);
  EXPECT_EQ(file->Number(), 1);
}

// ---- Handlers inside handlers ----

TEST_F(AgentTest, AnEventRunsToItsEndInsideTheNoticeOfAnother) {
  ASSERT_TRUE(StartAgent());
  // Moving the host clock 60 s lets stamps written by later handlers be told apart from the start
  // stamp.
  host.Advance(60'000);
  // The posted display change can run only when something lets events in. Here only the
  // device-mode handler's notice does, so its stamp is 60 s after start.
  desktop.Post([](DesktopEvents& logic) { logic.DisplayChanged(); });

  desktop.Logic().DeviceModeChanged();

  // Nothing but the notice of the device-mode handler let events run.
  EXPECT_EQ(Value(SysInfo, "SysDisplay last changed TDS"), "14:04:27 08-15-2003");
}

// The Refresh snapshot's notice lets SettingChanged(5) in. That handler runs its own snapshot to
// the end and stamps the &H5 key, and the notice left last is the setting change's, hidden.
TEST_F(AgentTest, ASettingChangeRunsItsOwnSnapshotInsideTheNoticeOfASnapshot) {
  ASSERT_TRUE(StartAgent());
  host.Advance(60'000);
  desktop.Post([](DesktopEvents& logic) { logic.SettingChanged(5); });

  desktop.ClickButton(Control::Refresh);

  EXPECT_EQ(Value(SysInfo, "SysSetting &H5 last changed TDS"), "14:04:27 08-15-2003");
  EXPECT_EQ(desktop.Notices().back().text, "System configuration change detected");
  EXPECT_FALSE(desktop.NoticeWindowVisible());
  EXPECT_THAT(EntriesContaining(SysInfo, "Font"),
              ElementsAre("Font1=Arial", "Font2=Courier New", "Font3=Tahoma"));
}

TEST_F(AgentTest, AnEventRunsToItsEndWhileAnArrivalWaitsForItsApplication) {
  // The index names the temporary path and KeloC's input file, STATUS marks KeloC running, and
  // AutoStart maps an &H10 arrival to a command for MyApp.
  WriteLines(LocationIndex, {"Temporary path=C:\\Prog", "KeloC PO Input=C:\\Prog\\KeloC.in"});
  WriteLines(Status, {"KeloC running=Yes", "KeloC path=C:\\Kelo\\KELOC.EXE",
                      "MyApp path=C:\\Apps\\MyApp.EXE"});
  WriteLines(AutoStart, {"&H10 arrived=MyApp:open E:"});
  ASSERT_TRUE(StartAgent());
  // MyApp registers 2.5 s after it is started, so the arrival handler must wait that long.
  host.OnStartProgram([this](const platform::testing::StartedProgram&) {
    desktop.PostAfter(2500, [this](DesktopEvents&) { RegisterAsRunning("MyApp"); });
  });
  std::optional<bool> commandSentBeforeTimeEvent;
  // Runs 500 ms into that wait: it checks that KeloC's command file is not yet written, then fires
  // a time change.
  desktop.PostAfter(500, [&](DesktopEvents& logic) {
    commandSentBeforeTimeEvent = FileExists("C:\\Prog\\KeloC.in");
    logic.TimeChanged();
  });

  // Type 16 is &H10, the arrival key named in AutoStart.
  desktop.Logic().DeviceArrived(2, 16, "E:", 0);

  // The time change ran to its end inside the wait, and the command for KeloC was written only
  // after MyApp registered.
  EXPECT_EQ(commandSentBeforeTimeEvent, false);
  EXPECT_EQ(Value(SysInfo, "SysTime last changed TDS"), "14:03:27 08-15-2003");
  EXPECT_TRUE(FileExists("C:\\Prog\\KeloC.in"));
}

}  // namespace
}  // namespace Agent
