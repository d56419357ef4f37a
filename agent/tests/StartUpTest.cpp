// Start-up: the databanks found or created, the settings restored, the agent registered, the
// first snapshot written, the window sent to the tray; and the question before a second copy.
#include <gmock/gmock.h>

#include "agent/Min2Tray.h"
#include "agent/tests/AgentFixture.h"
#include "databank/Data.h"

namespace Agent {
namespace {

using ::testing::ElementsAre;
using ::testing::IsSupersetOf;

TEST_F(AgentTest, FirstStartOnAnEmptyDriveCreatesTheDatabanksAndRecordsThem) {
  ASSERT_TRUE(StartAgent());

  EXPECT_THAT(Lines(LocationIndex),
              IsSupersetOf({"System information=" + SysInfo, "Verrin settings=" + Settings,
                            "Kelo AutoStart databank=" + AutoStart}));
  // Each databank begins with its header; AutoStart is never written by the agent.
  for (const std::string& path : {SysInfo, Settings, AutoStart}) {
    const std::vector<std::string> lines = Lines(path);
    ASSERT_GE(lines.size(), 2u) << path;
    EXPECT_EQ(lines[0], "INTERNAL FLAG = EXISTS!") << path;
    EXPECT_EQ(lines[1], "TDS = " + StartStamp) << path;
  }
  EXPECT_EQ(Lines(AutoStart).size(), 2u);
  // The first showing is a resize: the window state is stored and the window goes to the tray.
  EXPECT_EQ(Value(Settings, "Minimized"), "0");
  EXPECT_EQ(window->SysInfoPath(), SysInfo);
  EXPECT_EQ(window->SettingsPath(), Settings);
  EXPECT_EQ(window->AutoStartPath(), AutoStart);
}

TEST_F(AgentTest, FirstStartWritesTheWholeSnapshotAfterTheHeader) {
  ASSERT_TRUE(StartAgent());

  EXPECT_THAT(
      Lines(SysInfo),
      ElementsAre("INTERNAL FLAG = EXISTS!", "TDS = " + StartStamp,
                  "Full store Time Date Stamp=" + StartStamp, "AC Status=1",
                  "Battery full time=7200", "Battery life precent= 39.2156862745098",
                  "Battery life time=-1", "Battery status=9", "OS Build=2600", "OS Platform=2",
                  "OS Version=5.1", "Scrollbar size=240", "Desktop height=11040",
                  "Desktop width=15360", "Desktop top edge=0", "Desktop left edge=0",
                  "Screen height=11520", "Screen width=15360", "Horizontal twips per pixel=15",
                  "Vertical per pixel=15", "Font1=Arial", "Font2=Courier New", "Font3=Tahoma"));
}

TEST_F(AgentTest, FirstStartShowsReadyUntilTheSnapshotIsDoneAndEndsInTheTray) {
  ASSERT_TRUE(StartAgent());

  ASSERT_FALSE(desktop.Notices().empty());
  EXPECT_EQ(desktop.Notices().front().text, "Ready");
  EXPECT_EQ(desktop.Notices().size(), 1u) << "the snapshot shows no notice of its own";
  EXPECT_FALSE(desktop.NoticeWindowVisible());
  EXPECT_TRUE(desktop.NoticeLoaded());

  EXPECT_TRUE(desktop.TrayIconShowing());
  EXPECT_FALSE(desktop.MainWindowVisible());
  EXPECT_EQ(desktop.MainWindowState(), WindowState::Normal);
  EXPECT_EQ(desktop.CountInJournal("ShowMainWindow"), 1);
  EXPECT_FALSE(desktop.ProgramEnded());
  // The load order: the window and tray first, then the notice window and its "Ready".
  const std::vector<std::string>& journal = desktop.Journal();
  auto position = [&journal](const std::string& line) {
    return std::find(journal.begin(), journal.end(), line) - journal.begin();
  };
  EXPECT_LT(position("ShowMainWindow"), position("HideMainWindow"));
  EXPECT_LT(position("HideMainWindow"), position("LoadNotice"));
  EXPECT_LT(position("LoadNotice"), position("ShowNotice Ready"));
}

TEST_F(AgentTest, StartRegistersTheAgentWithItsInformation) {
  ASSERT_TRUE(StartAgent());

  EXPECT_EQ(Value(LocationIndex, "STATUS"), Status);
  EXPECT_EQ(Value(Status, "Verrin running"), "Yes");
  EXPECT_EQ(Value(Status, "Verrin ID"), "Windows-to-Kelo system information bridge v110");
  EXPECT_EQ(Value(Status, "Verrin Author"), AuthorCredit);
  EXPECT_EQ(Value(Status, "Verrin path"), "C:\\Prog\\Verrin.EXE");
  EXPECT_EQ(Value(Status, "Verrin last login date"), "08-15-2003");
}

TEST_F(AgentTest, SecondStartUsesTheIndexedDatabanksAsTheyAre) {
  const std::string elsewhere = "C:\\Data\\Info.txt";
  WriteLines(LocationIndex,
             {"Temporary path=C:\\Prog", "System information=" + elsewhere,
              "Verrin settings=" + Settings, "Kelo AutoStart databank=" + AutoStart});
  WriteLines(elsewhere, {"Kept=yes"});
  WriteLines(Settings, {"Minimized= 0"});
  const std::string indexBefore = host.ReadFileBytes(LocationIndex);

  ASSERT_TRUE(StartAgent());

  EXPECT_EQ(window->SysInfoPath(), elsewhere);
  // No header is added to a databank the index names, and nothing is created for AutoStart.
  EXPECT_EQ(Lines(elsewhere).front(), "Kept=yes");
  EXPECT_EQ(Value(elsewhere, "INTERNAL FLAG"), std::nullopt);
  EXPECT_EQ(Lines(Settings).front(), "Minimized= 0");
  EXPECT_FALSE(FileExists(AutoStart));
  EXPECT_EQ(host.ReadFileBytes(LocationIndex).substr(0, indexBefore.size()), indexBefore);
  EXPECT_THAT(EntriesContaining(LocationIndex, "System information"),
              ElementsAre("System information=" + elsewhere));
}

TEST_F(AgentTest, AnIndexedSettingsFileThatIsMissingIsCreatedOnlyByItsFirstWrite) {
  WriteLines(LocationIndex, {"Verrin settings=" + Settings});

  ASSERT_TRUE(StartAgent());

  // The first resize writes the window state; no header was made for it.
  EXPECT_THAT(Lines(Settings), ElementsAre("Minimized= 0"));
}

TEST_F(AgentTest, StoredSettingsTickTheBoxesAndAreWrittenBackUnchanged) {
  WriteLines(Settings, {"NoSplash= 0", "Beeper= 1", "AutoErase=2", "Minimized= 7"});
  WriteLines(LocationIndex, {"Verrin settings=" + Settings});

  ASSERT_TRUE(StartAgent());

  EXPECT_EQ(desktop.CheckBoxValue(Control::NoSplash), 0);
  EXPECT_EQ(desktop.CheckBoxValue(Control::Beeper), 1);
  EXPECT_EQ(desktop.CheckBoxValue(Control::AutoErase), 2);
  // The click handlers store " 1" and " 2", which are found already recorded; a state of 7 is
  // ignored, so the window was normal, shown, and stored 0 on its first resize.
  EXPECT_THAT(Lines(Settings),
              ElementsAre("NoSplash= 0", "Beeper= 1", "AutoErase=2", "Minimized= 0"));
  EXPECT_EQ(desktop.CountInJournal("ShowMainWindow"), 1);
}

TEST_F(AgentTest, ValuesTheBoxesCannotTakeLeaveThemClear) {
  WriteLines(Settings, {"NoSplash=3", "Beeper=-1", "AutoErase=abc"});
  WriteLines(LocationIndex, {"Verrin settings=" + Settings});

  ASSERT_TRUE(StartAgent());

  for (Control box : {Control::NoSplash, Control::Beeper, Control::AutoErase})
    EXPECT_EQ(desktop.CheckBoxValue(box), 0);
}

TEST_F(AgentTest, MinimizedStartIsShownByThePlatformAndGoesToTheTray) {
  WriteLines(Settings, {"Minimized= 1"});
  WriteLines(LocationIndex, {"Verrin settings=" + Settings});

  ASSERT_TRUE(StartAgent());

  EXPECT_EQ(desktop.MainWindowState(), WindowState::Minimized);
  EXPECT_FALSE(desktop.MainWindowVisible());
  EXPECT_TRUE(desktop.TrayIconShowing());
  EXPECT_EQ(Value(Settings, "Minimized"), "1");
  // Start-up left the window unshown; the platform showed it after the load handler.
  const std::vector<std::string>& journal = desktop.Journal();
  const auto shown = std::find(journal.begin(), journal.end(), "ShowMainWindow");
  const auto loaded = std::find(journal.begin(), journal.end(), "LoadNotice");
  EXPECT_LT(loaded, shown);
}

// The STATUS registry asks through the agent's desktop: an oversized STATUS databank brings the
// upkeep warning up as a warning box with one OK button before the upkeep program runs.
TEST_F(AgentTest, TheStatusRegistryWarnsThroughTheDesktopsMessageBox) {
  WriteLines(LocationIndex, {"Temporary path=C:\\Prog", "STATUS=" + Status});
  std::vector<std::string> statusLines = {"Upkeep path=C:\\Kelo\\UPKEEP.EXE"};
  statusLines.resize(2000, "Padding of an oversized databank=0123456789");
  WriteLines(Status, statusLines);
  // The upkeep program registers when started and is done a few seconds later.
  host.OnStartProgram(
      [this](const platform::testing::StartedProgram&) { RegisterAsRunning("Upkeep"); });
  int sleepsAfterStart = 0;
  host.OnSleep([&](int) {
    if (!host.StartedPrograms().empty() && ++sleepsAfterStart == 3)
      Data::Set(Status, "Upkeep running", "No");
  });

  ASSERT_TRUE(StartAgent());

  ASSERT_EQ(desktop.MessageBoxes().size(), 1u);
  const MessageBoxRequest& box = desktop.MessageBoxes().front();
  EXPECT_EQ(box.title, "Kelo STATUS subsystem");
  EXPECT_EQ(box.icon, MessageBoxIcon::Warning);
  EXPECT_EQ(box.buttons, MessageBoxButtons::Ok);
  EXPECT_EQ(box.defaultButton, MessageBoxAnswer::Ok);
  ASSERT_EQ(host.StartedPrograms().size(), 1u);
  EXPECT_EQ(host.StartedPrograms().front().commandLine, "C:\\Kelo\\UPKEEP.EXE");
  EXPECT_EQ(Value(Status, "Verrin running"), "Yes");
}

// ---- A second copy ----

class SecondCopyTest : public AgentTest {
 protected:
  SecondCopyTest() {
    WriteLines(LocationIndex, {"Temporary path=C:\\Prog", "STATUS=" + Status});
    WriteLines(Status, {"Verrin running=Yes", "Verrin path=C:\\Prog\\Verrin.EXE"});
  }
};

TEST_F(SecondCopyTest, AsksWithTheWarningBoxWhenTheAgentIsRegisteredAsRunning) {
  desktop.QueueMessageBoxAnswer(MessageBoxAnswer::Yes);
  ASSERT_TRUE(StartAgent());

  ASSERT_EQ(desktop.MessageBoxes().size(), 1u);
  const MessageBoxRequest& box = desktop.MessageBoxes().front();
  EXPECT_EQ(box.title, "Verrin already running!");
  EXPECT_EQ(box.text,
            "Another instance of Verrin is registered to be running (this is normal if you "
            "force-restarted the computer previously). It is not recomended nor usefull to run "
            "Verrin in multiple instnces.\r\n\r\nAre you sure you want to run Verrin anyway?");
  EXPECT_EQ(box.icon, MessageBoxIcon::Warning);
  EXPECT_EQ(box.buttons, MessageBoxButtons::YesNo);
  EXPECT_EQ(box.defaultButton, MessageBoxAnswer::No);
}

// The system events begin only once the double-start question is passed: an event during the
// question could otherwise write to STATUS (the pulse) although No must leave it untouched.
TEST_F(SecondCopyTest, SystemEventsStartOnlyAfterTheQuestion) {
  desktop.QueueMessageBoxAnswer(MessageBoxAnswer::No);
  EXPECT_FALSE(StartAgent());
  EXPECT_EQ(desktop.CountInJournal("StartSystemEvents"), 0);
}

TEST_F(SecondCopyTest, AnUnloadAskedDuringTheQuestionEndsTheProgramAsNoDoes) {
  const std::string statusBefore = host.ReadFileBytes(Status);
  desktop.Post([](DesktopEvents& logic) { logic.MainWindowUnloadRequested(); });
  // The box lets the posted request in while it is open, as a real one does.
  desktop.QueueMessageBoxAnswer(MessageBoxAnswer::Yes);
  desktop.OnMessageBox([this] { desktop.RunPendingEvents(); });

  EXPECT_FALSE(StartAgent());

  EXPECT_TRUE(desktop.ProgramEnded());
  EXPECT_EQ(host.ReadFileBytes(Status), statusBefore);
  EXPECT_EQ(desktop.CountInJournal("StartSystemEvents"), 0);
}

TEST_F(SecondCopyTest, NoEndsTheProgramWithoutWritingMoreToTheStatusDatabank) {
  const std::string statusBefore = host.ReadFileBytes(Status);
  desktop.QueueMessageBoxAnswer(MessageBoxAnswer::No);

  EXPECT_FALSE(StartAgent());

  EXPECT_TRUE(desktop.ProgramEnded());
  EXPECT_EQ(host.ReadFileBytes(Status), statusBefore);
  EXPECT_FALSE(FileExists(SysInfo));
  EXPECT_EQ(desktop.CountInJournal("ShowMainWindow"), 0);
  EXPECT_TRUE(desktop.TrayCalls().empty());
  EXPECT_TRUE(desktop.Notices().empty());
}

TEST_F(SecondCopyTest, YesGoesOnWithTheStartUp) {
  desktop.QueueMessageBoxAnswer(MessageBoxAnswer::Yes);

  ASSERT_TRUE(StartAgent());

  EXPECT_FALSE(desktop.ProgramEnded());
  EXPECT_EQ(Value(Status, "Verrin ID"), "Windows-to-Kelo system information bridge v110");
  EXPECT_EQ(Value(SysInfo, "Full store Time Date Stamp"), StartStamp);
  EXPECT_EQ(Value(Status, "Verrin last login time"), "14:03:27");
}

}  // namespace
}  // namespace Agent
