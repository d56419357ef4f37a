// The tray icon: its record, the trip to the tray and back, and its tip.
#include <gmock/gmock.h>

#include <cstring>

#include "agent/Min2Tray.h"
#include "agent/tests/AgentFixture.h"

namespace Agent {
namespace {

class TrayTest : public AgentTest {
 protected:
  // The start-up already adds the tray icon, so the first tray call is an add.
  TrayTest() { EXPECT_TRUE(StartAgent()); }

  // The tip as the record holds it: the text up to its NUL.
  static std::string Tip(const Declarations::NotifyIconData& record) { return record.tip; }
  // The record sent with the latest tray call.
  const Declarations::NotifyIconData& LastRecord() { return desktop.TrayCalls().back().record; }
};

TEST_F(TrayTest, TheRecordDescribesTheMainWindowsIconWithItsTip) {
  const Declarations::NotifyIconData& record = desktop.TrayCalls().front().record;
  EXPECT_EQ(desktop.TrayCalls().front().operation, Declarations::NotifyIconAdd);
  EXPECT_EQ(record.recordSize, 88u);
  EXPECT_EQ(record.window, desktop.MainWindowHandle());
  EXPECT_EQ(record.identifier, 1u);
  EXPECT_EQ(record.flags, 7u);
  // 512 is WM_MOUSEMOVE, so the icon's messages reach the window's mouse-move handling, with x
  // carrying the mouse message's number.
  EXPECT_EQ(record.callbackMessage, 512u);
  EXPECT_EQ(record.icon, desktop.MainWindowIconHandle());
  // The text, a NUL, then blanks to the end of the 64 characters.
  const std::string tip(record.tip, sizeof record.tip);
  EXPECT_EQ(tip, std::string("Kelo Verrin") + '\0' + std::string(52, ' '));
  EXPECT_EQ(Min2Tray::TrayTipBase(), "Kelo Verrin");
}

// The release restores the window and removes the icon; Minimize adds the icon again. Setting the
// state to Normal is a second resize, whose add fails because the icon is already there.
TEST_F(TrayTest, TwoResizesInARowLeaveOneIcon) {
  desktop.ReleaseLeftButtonOnTrayIcon();
  desktop.ClickButton(Control::Minimize);
  desktop.SetMainWindowState(WindowState::Normal);

  const auto& calls = desktop.TrayCalls();
  ASSERT_GE(calls.size(), 2u);
  EXPECT_TRUE(calls[calls.size() - 2].succeeded);
  EXPECT_FALSE(calls.back().succeeded) << "the second add fails without effect";
  EXPECT_TRUE(desktop.TrayIconShowing());
  EXPECT_FALSE(desktop.MainWindowVisible());
  EXPECT_EQ(Min2Tray::TrayIconRemoved(), 0);
}

// One release restores and shows the window, removes the icon, focuses the window once and counts
// one removal.
TEST_F(TrayTest, ReleasingTheLeftButtonRestoresShowsAndFocusesTheWindow) {
  desktop.ReleaseLeftButtonOnTrayIcon();

  EXPECT_TRUE(desktop.MainWindowVisible());
  EXPECT_FALSE(desktop.TrayIconShowing());
  EXPECT_EQ(desktop.FocusCount(), 1);
  EXPECT_EQ(Min2Tray::TrayIconRemoved(), 1);
}

// Restoring a minimised window is itself a resize, which sends it to the tray once more before
// it is shown: the window ends visible with the icon present, and the next click removes it.
TEST_F(TrayTest, RestoringFromMinimisedLeavesTheIconForTheNextClick) {
  desktop.ReleaseLeftButtonOnTrayIcon();
  desktop.ClickButton(Control::Minimize);

  desktop.ReleaseLeftButtonOnTrayIcon();
  EXPECT_EQ(desktop.MainWindowState(), WindowState::Normal);
  EXPECT_TRUE(desktop.MainWindowVisible());
  EXPECT_TRUE(desktop.TrayIconShowing());

  desktop.ReleaseLeftButtonOnTrayIcon();
  EXPECT_TRUE(desktop.MainWindowVisible());
  EXPECT_FALSE(desktop.TrayIconShowing());
}

TEST_F(TrayTest, OnlyTheLeftButtonsReleaseRestoresTheWindow) {
  // 514 is WM_LBUTTONUP; the float x is rounded to the nearest integer with halves going to even,
  // so only 514.5 and 513.5 count as a release of the left button.
  const std::pair<float, bool> cases[] = {
      {513, false},    {515, false}, {517, false},
      {516, false},    {100, false}, {514.5f, true},  // rounds half to even, to 514
      {513.5f, true},                                 // rounds to 514
      {514.6f, false},                                // rounds to 515
  };
  for (const auto& [x, restores] : cases) {
    // Each pass leaves the window hidden in the Normal state, so a restore shows up as visibility
    // alone.
    desktop.ClickButton(Control::Minimize);
    desktop.SetMainWindowState(WindowState::Normal);
    desktop.HideMainWindow();
    ASSERT_FALSE(desktop.MainWindowVisible());

    // Icon messages arrive as a mouse move whose x is the message's number.
    desktop.MouseMove(x);

    EXPECT_EQ(desktop.MainWindowVisible(), restores) << x;
  }
}

TEST_F(TrayTest, SetTrayTipReaddsTheIconOnlyWhileItShows) {
  // While the icon shows, a new tip deletes and re-adds it, with the text appended to the base
  // after " -- ".
  Min2Tray::SetTrayTip(desktop, "busy");
  ASSERT_GE(desktop.TrayCalls().size(), 2u);
  const auto& calls = desktop.TrayCalls();
  EXPECT_EQ(calls[calls.size() - 2].operation, Declarations::NotifyIconDelete);
  EXPECT_EQ(calls.back().operation, Declarations::NotifyIconAdd);
  EXPECT_EQ(Tip(LastRecord()), "Kelo Verrin -- busy");
  EXPECT_TRUE(desktop.TrayIconShowing());

  const size_t callCount = desktop.TrayCalls().size();
  Min2Tray::SetTrayTip(desktop, "busy");
  EXPECT_EQ(desktop.TrayCalls().size(), callCount) << "an unchanged text does nothing";

  // After the restore no icon shows, so the next SetTrayTip makes no tray call; the next Minimize
  // adds the icon with the stored tip.
  desktop.ReleaseLeftButtonOnTrayIcon();
  const size_t afterRestore = desktop.TrayCalls().size();
  Min2Tray::SetTrayTip(desktop, "idle");
  EXPECT_EQ(desktop.TrayCalls().size(), afterRestore) << "no icon shows: only the record changes";
  EXPECT_EQ(Tip(Min2Tray::TrayIconData()), "Kelo Verrin -- idle");

  desktop.ClickButton(Control::Minimize);
  EXPECT_EQ(Tip(LastRecord()), "Kelo Verrin -- idle");
}

TEST_F(TrayTest, ATipOfSeventyCharactersKeepsItsFirstSixtyThree) {
  const std::string longText(70, 'x');
  // The text is given to PrepareTrayIcon directly, so the tip holds it without the base. The
  // 64-character field keeps 63 characters and puts the NUL at index 63.
  Min2Tray::PrepareTrayIcon(desktop, longText);

  EXPECT_EQ(Tip(Min2Tray::TrayIconData()), longText.substr(0, 63));
  EXPECT_EQ(Min2Tray::TrayIconData().tip[63], '\0');
}

// Built on AgentTest, so the notification area can be turned off before the start. Minimize then
// leaves the window visible and minimised, with no icon and no hide.
TEST_F(AgentTest, WithoutANotificationAreaTheWindowStaysReachable) {
  desktop.SetNotificationAreaAvailable(false);

  ASSERT_TRUE(StartAgent());
  desktop.ClickButton(Control::Minimize);

  EXPECT_FALSE(desktop.TrayIconShowing());
  EXPECT_EQ(desktop.CountInJournal("HideMainWindow"), 0);
  EXPECT_TRUE(desktop.MainWindowVisible());
  EXPECT_EQ(desktop.MainWindowState(), WindowState::Minimized);
}

}  // namespace
}  // namespace Agent
