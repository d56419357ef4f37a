// The system snapshot: forms and widths of the facts, the font list, the notice and the beep.
#include <gmock/gmock.h>

#include "agent/tests/AgentFixture.h"
#include "databank/Data.h"

namespace Agent {
namespace {

using ::testing::ElementsAre;

class SnapshotTest : public AgentTest {
 protected:
  // Every test starts from a loaded agent whose first snapshot has already been written.
  SnapshotTest() { EXPECT_TRUE(StartAgent()); }

  // Clicking Refresh takes a new snapshot on demand.
  void Refresh() { desktop.ClickButton(Control::Refresh); }
};

TEST_F(SnapshotTest, BatteryReadingIsScaledBy100Over255InSignedForm) {
  // Each reading r is written as r * 100 / 255: 255 gives 100 and 100 gives 39.2156862745098.
  const std::pair<double, std::string> cases[] = {
      {255, "100"},
      {0, "0"},
      {100, "39.2156862745098"},
      {254, "99.6078431372549"},
      {99.5, "39.2156862745098"},  // the reading is a 16-bit number first: 99.5 rounds to 100
  };
  for (const auto& [reading, expected] : cases) {
    desktop.SetSystemProperty(SystemProperty::BatteryLifePercent, reading);
    Refresh();
    EXPECT_EQ(Value(SysInfo, "Battery life precent"), expected) << reading;
  }
}

struct WidthCase {
  SystemProperty property;
  std::optional<double> value;
  const char* key;
  const char* expected;  // the value after the snapshot
};

// A value that does not fit its reading, or that the desktop cannot supply, leaves the key with
// the previous snapshot's value.
TEST_F(SnapshotTest, FactsThatDoNotFitTheirWidthKeepThePreviousValue) {
  // The cases run in order on one agent, so "previous" means the last value that fit. 32768 is
  // past the signed 16-bit range and keeps 2600 from start, 70000 keeps the 255 of the case
  // before, 3e9 is past the signed 32-bit range, 1e40 is past the single range, and 12345678 is
  // written in single form.
  const WidthCase cases[] = {
      {SystemProperty::OSBuild, 32768, "OS Build", "2600"},
      {SystemProperty::OSBuild, 32767, "OS Build", "32767"},
      {SystemProperty::OSBuild, -32768, "OS Build", "-32768"},
      {SystemProperty::ACStatus, 255, "AC Status", "255"},
      {SystemProperty::ACStatus, 70000, "AC Status", "255"},
      {SystemProperty::BatteryFullTime, 3e9, "Battery full time", "7200"},
      {SystemProperty::BatteryLifeTime, 5400.5, "Battery life time", "5400"},
      {SystemProperty::OSPlatform, std::nullopt, "OS Platform", "2"},
      {SystemProperty::ScrollBarSize, 1e40, "Scrollbar size", "240"},
      {SystemProperty::OSVersion, 12345678, "OS Version", "1.234568E+07"},
  };
  for (const WidthCase& test : cases) {
    desktop.SetSystemProperty(test.property, test.value);
    Refresh();
    EXPECT_EQ(Value(SysInfo, test.key), test.expected) << test.key;
  }
}

TEST_F(SnapshotTest, SinglesUseTheUsersDecimalSeparator) {
  // With ',' as the user's separator, the single values 5.1 and 13.5 are written with a comma.
  host.SetDecimalSeparator(',');
  desktop.SetScreen({15360, 11520, 13.5, 15});

  Refresh();

  EXPECT_EQ(Value(SysInfo, "OS Version"), "5,1");
  EXPECT_EQ(Value(SysInfo, "Horizontal twips per pixel"), "13,5");
}

// The lowercase search also matches Font1 and OldFontName, so it checks both that the old key was
// removed and that only the current list was written, while unrelated keys such as Kept stay.
TEST_F(SnapshotTest, FontsAreReplacedAsAWholeAndOtherFontKeysRemoved) {
  Data::Set(SysInfo, "OldFontName", "Wingdings");
  Data::Set(SysInfo, "Kept", "yes");
  desktop.SetFonts({"Verdana", "Georgia"});

  Refresh();

  EXPECT_THAT(EntriesContaining(SysInfo, "font"), ElementsAre("Font1=Verdana", "Font2=Georgia"));
  EXPECT_EQ(Value(SysInfo, "Kept"), "yes");
}

TEST_F(SnapshotTest, AFontWhoseNameCannotBeReadLeavesItsNumberOut) {
  // Numbers follow list position, so the unreadable second name leaves out Font2 and Georgia stays
  // Font3.
  desktop.SetFonts({"Verdana", std::nullopt, "Georgia"});

  Refresh();

  EXPECT_THAT(EntriesContaining(SysInfo, "Font"), ElementsAre("Font1=Verdana", "Font3=Georgia"));
}

TEST_F(SnapshotTest, ShowsItsOwnNoticeUntilDoneWhenNoneIsUp) {
  std::optional<std::string> stampWhenShown;
  // After 5 s any stamp the snapshot writes would differ from StartStamp, so the value read when
  // the notice appears tells whether anything was written before it.
  host.Advance(5000);
  desktop.OnNoticeShown(
      [&](const std::string&) { stampWhenShown = Value(SysInfo, "Full store Time Date Stamp"); });

  Refresh();

  // Two notices exist: start-up's "Ready" and the snapshot's own, which is hidden at the end with
  // the timer interval left at 0.
  ASSERT_EQ(desktop.Notices().size(), 2u);
  EXPECT_EQ(desktop.Notices().back().text, "Detecting configuration changes");
  EXPECT_EQ(stampWhenShown, StartStamp) << "the notice comes before anything is written";
  EXPECT_FALSE(desktop.NoticeWindowVisible());
  EXPECT_EQ(desktop.NoticeTimerInterval(), 0);
}

TEST_F(SnapshotTest, KeepsANoticeThatIsUpAndHidesItAtTheEnd) {
  std::string busy = "Busy";
  // A 0-second notice is up, so the snapshot shows no notice of its own and hides this one when
  // done.
  window->SplashMe(busy, 0);

  Refresh();

  EXPECT_EQ(desktop.Notices().back().text, "Busy");
  EXPECT_EQ(desktop.CountInJournal("ShowNotice Detecting configuration changes"), 0);
  EXPECT_FALSE(desktop.NoticeWindowVisible());
}

TEST_F(SnapshotTest, WithNoSplashShowsNoNoticeAndWritesTheSame) {
  desktop.ClickCheckBox(Control::NoSplash);
  // Advancing 1 s makes the stamp below show that the snapshot still wrote with NoSplash on.
  host.Advance(1000);
  const size_t noticesBefore = desktop.Notices().size();

  Refresh();

  EXPECT_EQ(desktop.Notices().size(), noticesBefore);
  EXPECT_EQ(Value(SysInfo, "Full store Time Date Stamp"), "14:03:28 08-15-2003");
}

TEST_F(SnapshotTest, BeepsOnlyWhenBeeperIsTicked) {
  // Beeper is clear after start, so the first refresh is silent; after ticking it, one refresh
  // gives exactly one beep.
  Refresh();
  EXPECT_EQ(desktop.Beeps(), 0);

  desktop.ClickCheckBox(Control::Beeper);
  Refresh();
  EXPECT_EQ(desktop.Beeps(), 1);
}

}  // namespace
}  // namespace Agent
