// The main window's check boxes, buttons and resize handler.
#include <gmock/gmock.h>

#include "agent/tests/AgentFixture.h"

namespace Agent {
namespace {

using ::testing::ElementsAre;

class ControlsTest : public AgentTest {
 protected:
  // Every test in this fixture starts with the agent running. A failed start is reported but does
  // not stop the test.
  ControlsTest() { EXPECT_TRUE(StartAgent()); }
};

TEST_F(ControlsTest, CheckBoxClicksStoreTheirStateWithALeadingBlank) {
  desktop.ClickCheckBox(Control::Beeper);
  // EntriesContaining trims, which hides the blank; the raw last line below shows it.
  EXPECT_EQ(EntriesContaining(Settings, "Beeper"), std::vector<std::string>{"Beeper=1"});
  EXPECT_EQ(Lines(Settings).back(), "Beeper= 1");

  // The box was ticked by the first click, so this click clears it.
  desktop.ClickCheckBox(Control::Beeper);
  EXPECT_EQ(Lines(Settings).back(), "Beeper= 0");

  desktop.ClickCheckBox(Control::NoSplash);
  desktop.ClickCheckBox(Control::AutoErase);
  EXPECT_EQ(Value(Settings, "NoSplash"), "1");
  EXPECT_EQ(Value(Settings, "AutoErase"), "1");
}

TEST_F(ControlsTest, EveryResizeStoresTheWindowState) {
  desktop.ClickButton(Control::Minimize);
  EXPECT_EQ(Value(Settings, "Minimized"), "1");

  // A direct state change also fires a resize, and the logic stores that state as well.
  desktop.SetMainWindowState(WindowState::Maximized);
  EXPECT_EQ(Value(Settings, "Minimized"), "2");

  desktop.ReleaseLeftButtonOnTrayIcon();
  EXPECT_EQ(Value(Settings, "Minimized"), "0");
  // One entry after three writes: each write replaces the stored state instead of adding a line.
  EXPECT_EQ(EntriesContaining(Settings, "Minimized").size(), 1u);
}

TEST_F(ControlsTest, BackgroundModeMinimisesAndSendsTheWindowToTheTray) {
  // Shows the window first, so that Minimize starts from a visible window.
  desktop.ReleaseLeftButtonOnTrayIcon();
  ASSERT_TRUE(desktop.MainWindowVisible());

  desktop.ClickButton(Control::Minimize);

  EXPECT_EQ(desktop.MainWindowState(), WindowState::Minimized);
  EXPECT_FALSE(desktop.MainWindowVisible());
  EXPECT_TRUE(desktop.TrayIconShowing());
}

TEST_F(ControlsTest, RefreshWritesANewSnapshot) {
  // The stamp below is the start stamp plus 65 seconds: 14:03:27 becomes 14:04:32.
  host.Advance(65'000);
  // The font list is replaced, so the snapshot must read the fonts again; only Font1 is expected.
  desktop.SetFonts({"Verdana"});

  desktop.ClickButton(Control::Refresh);

  EXPECT_EQ(Value(SysInfo, "Full store Time Date Stamp"), "14:04:32 08-15-2003");
  EXPECT_THAT(EntriesContaining(SysInfo, "Font"), ElementsAre("Font1=Verdana"));
}

TEST_F(ControlsTest, ExitRunsTheShutdown) {
  desktop.ClickButton(Control::Exit);

  EXPECT_TRUE(desktop.ProgramEnded());
  EXPECT_EQ(Value(Status, "Verrin running"), "No");
}

struct ShowInfoCase {
  std::vector<std::string> indexLines;
  std::string command;
};

TEST_F(AgentTest, ShowInfoStartsTheStoredCommandOrStartWithTheQuotedPath) {
  // An index with no Start entry, or with a blank one, falls back to "Start". Any other value is
  // trimmed and followed by the quoted path.
  const ShowInfoCase cases[] = {
      {{}, "Start \"" + SysInfo + "\""},
      {{"Start=   "}, "Start \"" + SysInfo + "\""},
      {{"Start=notepad"}, "notepad \"" + SysInfo + "\""},
      {{"Start= C:\\Tools\\view.exe /r "}, "C:\\Tools\\view.exe /r \"" + SysInfo + "\""},
  };
  ASSERT_TRUE(StartAgent());
  const std::string index = host.ReadFileBytes(LocationIndex);
  for (const ShowInfoCase& test : cases) {
    std::string bytes = index;
    for (const std::string& line : test.indexLines) bytes += line + "\r\n";
    host.WriteFileBytes(LocationIndex, bytes);
    host.Advance(2000);  // a new stamp for the index file
    const size_t before = host.StartedPrograms().size();

    desktop.ClickButton(Control::NotepadTime);

    ASSERT_EQ(host.StartedPrograms().size(), before + 1);
    EXPECT_EQ(host.StartedPrograms().back().commandLine, test.command);
    EXPECT_EQ(host.StartedPrograms().back().windowState, 6) << "minimised without the focus";
  }
}

TEST_F(AgentTest, AFailingShowInfoCommandIsIgnored) {
  host.SetStartResult(false);
  ASSERT_TRUE(StartAgent());

  desktop.ClickButton(Control::NotepadTime);

  // The failed start is still recorded by the host as one attempt, and no message box reports it.
  EXPECT_EQ(host.StartedPrograms().size(), 1u);
  EXPECT_TRUE(desktop.MessageBoxes().empty());
}

}  // namespace
}  // namespace Agent
