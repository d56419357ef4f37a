// Notices: SplashMe, the notification window's timer and its background click.
#include <gmock/gmock.h>

#include "agent/tests/AgentFixture.h"

namespace Agent {
namespace {

// The constructor starts the agent, so every test begins after the start-up "Ready" notice has
// been shown.
class NoticeTest : public AgentTest {
 protected:
  NoticeTest() { EXPECT_TRUE(StartAgent()); }

  // Takes the text by value so SplashMe can rewrite it without the test keeping a variable; tests
  // that check the rewrite call SplashMe directly.
  void Splash(std::string text, uint8_t seconds) { window->SplashMe(text, seconds); }
};

// Text of only spaces counts as blank. SplashMe writes "Ready" back into the caller's string and
// shows it, and 3 seconds give a notice that lasts 3000 ms of desktop time.
TEST_F(NoticeTest, BlankTextShowsReadyAndChangesTheCallersVariable) {
  std::string text = "   ";

  window->SplashMe(text, 3);

  EXPECT_EQ(text, "Ready");
  EXPECT_EQ(desktop.NoticeText(), "Ready");
  EXPECT_TRUE(desktop.NoticeWindowVisible());
  desktop.RunFor(5000);
  EXPECT_EQ(desktop.Notices().back().Duration(), 3000);
}

// A 0-second notice shown 1 s into a 3-second one stops that countdown, so 10 s later it is still
// up.
TEST_F(NoticeTest, ANoticeWithoutDurationReplacesTheCountdownOfAnEarlierOne) {
  Splash("Detected", 3);
  desktop.RunFor(1000);
  Splash("Suspending...", 0);

  desktop.RunFor(10'000);

  EXPECT_TRUE(desktop.NoticeWindowVisible());
  EXPECT_EQ(desktop.NoticeText(), "Suspending...");
}

// The second notice at 1 s restarts the full 3 s. At 3.5 s it is still up, at 4.5 s it is gone,
// and the first notice's record is marked replaced.
TEST_F(NoticeTest, ASecondNoticeReplacesTheTextAndTheRemainingTime) {
  Splash("First", 3);
  desktop.RunFor(1000);
  Splash("Second", 3);

  desktop.RunFor(2500);
  EXPECT_TRUE(desktop.NoticeWindowVisible()) << "3.5 s after the first notice";
  desktop.RunFor(1000);

  ASSERT_GE(desktop.Notices().size(), 2u);
  const auto& notices = desktop.Notices();
  EXPECT_TRUE(notices[notices.size() - 2].replaced);
  EXPECT_EQ(notices.back().text, "Second");
  EXPECT_EQ(notices.back().Duration(), 3000);
}

// With NoSplash ticked, SplashMe returns before doing anything, and the notice already up still
// ends 3000 ms after it began.
TEST_F(NoticeTest, WithNoSplashANoticeThatIsUpKeepsItsTextAndItsCountdown) {
  Splash("Shown", 3);
  desktop.ClickCheckBox(Control::NoSplash);
  desktop.RunFor(1000);
  const size_t journalLength = desktop.Journal().size();
  std::string text = "   ";

  window->SplashMe(text, 0);

  EXPECT_EQ(text, "   ") << "returns before touching the text";
  EXPECT_EQ(desktop.Journal().size(), journalLength);
  desktop.RunFor(3000);
  EXPECT_EQ(desktop.Notices().back().text, "Shown");
  EXPECT_EQ(desktop.Notices().back().Duration(), 3000);
}

struct DurationCase {
  uint8_t seconds;
  int interval;  // the timer's interval after the notice, set by an earlier 3-second notice
};

// The interval is computed in 16 bits: 32 seconds is the longest that takes effect.
TEST_F(NoticeTest, DurationsAbove32SecondsKeepTheIntervalSetBefore) {
  // Each round first shows a 3-second notice, so an interval that is not applied reads 3000. For
  // example, 33 s is 33000 ms, past 32767, so the interval stays 3000 while the text still
  // changes.
  const DurationCase cases[] = {{0, 0},     {5, 5000},  {32, 32000},
                                {33, 3000}, {40, 3000}, {255, 3000}};
  for (const DurationCase& test : cases) {
    Splash("Earlier", 3);
    Splash("Text", test.seconds);
    EXPECT_EQ(desktop.NoticeText(), "Text") << int(test.seconds);
    EXPECT_EQ(desktop.NoticeTimerInterval(), test.interval) << int(test.seconds);
    // Waiting 40 s lets every countdown finish before the next round.
    desktop.RunFor(40'000);
  }
}

TEST_F(NoticeTest, ThirtyTwoSecondsHideTheNoticeAfterThirtyTwoSeconds) {
  Splash("Long", 32);
  desktop.RunFor(40'000);
  EXPECT_EQ(desktop.Notices().back().Duration(), 32'000);
}

// The 0-second notice leaves no countdown, and the 40-second interval is never applied, so nothing
// hides the notice.
TEST_F(NoticeTest, FortySecondsLeaveTheNoticeUpWhenNoCountdownRuns) {
  Splash("Until hidden", 0);
  Splash("Forty", 40);
  desktop.RunFor(60'000);
  EXPECT_TRUE(desktop.NoticeWindowVisible());
}

// Hiding the window does not stop the timer: 10 s at 3000 ms gives three ticks, and the interval
// stays 3000.
TEST_F(NoticeTest, TheTimerKeepsTickingAfterItHidTheWindow) {
  Splash("Brief", 3);
  desktop.RunFor(10'000);

  EXPECT_EQ(desktop.CountInJournal("NoticeTimerTick"), 3);
  EXPECT_EQ(desktop.NoticeTimerInterval(), 3000);
  EXPECT_FALSE(desktop.NoticeWindowVisible());
}

TEST_F(NoticeTest, AClickOnTheBackgroundHidesTheNotice) {
  Splash("Click me", 0);

  desktop.Logic().NoticeBackgroundClicked();

  EXPECT_FALSE(desktop.NoticeWindowVisible());
}

// SplashMe processes events that are already posted, so the posted callback runs during the call.
TEST_F(NoticeTest, SplashMeLetsPendingEventsRunOnce) {
  bool ran = false;
  desktop.Post([&ran](DesktopEvents&) { ran = true; });

  Splash("Paint", 3);

  EXPECT_TRUE(ran);
}

}  // namespace
}  // namespace Agent
