// The handlers of the configuration, device, display, setting, colour and time events.
#include <gmock/gmock.h>

#include <functional>

#include "agent/tests/AgentFixture.h"
#include "databank/Data.h"
#include "platform/Forms.h"

namespace Agent {
namespace {

using ::testing::ElementsAre;

// Starts the agent and then moves the host clock on a minute, so any stamp equal to Later was
// written by the handler under test.
class SystemEventsTest : public AgentTest {
 protected:
  SystemEventsTest() {
    EXPECT_TRUE(StartAgent());
    // Every later stamp differs from those of the start-up.
    host.Advance(60'000);
  }

  // The host clock's stamp after that one-minute advance, which every handler in these tests
  // writes.
  static inline const std::string Later = "14:04:27 08-15-2003";
};

// One handler under test: key is the SysInfo entry it stamps, and beepsBeforeStamp tells whether
// its beep comes before that stamp is written.
struct StampOrderCase {
  const char* name;
  std::function<void(DesktopEvents&)> deliver;
  std::string key;
  bool beepsBeforeStamp;
  std::optional<std::string> notice;  // text; shown for 3 seconds
};

// Where a handler beeps and where it shows its notice, seen from the files at those moments.
TEST_F(SystemEventsTest, HandlersBeepStampAndNotifyInTheirOrder) {
  // Colours and time write their stamp before beeping; every other handler beeps first. Display,
  // arrival and the other device event show no notice.
  const StampOrderCase cases[] = {
      {"device mode", [](DesktopEvents& logic) { logic.DeviceModeChanged(); },
       "SysDeviceMode last changed TDS", true, "Device mode change detected"},
      {"display", [](DesktopEvents& logic) { logic.DisplayChanged(); },
       "SysDisplay last changed TDS", true, std::nullopt},
      {"colours", [](DesktopEvents& logic) { logic.SystemColorsChanged(); },
       "SysColors last changed TDS", false, "System color change detected"},
      {"time", [](DesktopEvents& logic) { logic.TimeChanged(); }, "SysTime last changed TDS", false,
       "System time change detected"},
      {"configuration", [](DesktopEvents& logic) { logic.ConfigurationChanged(1, 2); },
       "SysConfig last changed TDS", true, "System configuration change detected"},
      {"arrival", [](DesktopEvents& logic) { logic.DeviceArrived(2, 16, "E:", 0); },
       "SysDevice &H10 added TDS", true, std::nullopt},
      {"other device event", [](DesktopEvents& logic) { logic.DeviceOtherEvent(3, "1", 0); },
       "SysDevice &H3 event TDS", true, std::nullopt},
  };
  // The beeper is ticked so that every handler beeps and OnBeep can look at the data at that
  // moment.
  desktop.ClickCheckBox(Control::Beeper);
  for (const StampOrderCase& test : cases) {
    // These stay empty when no beep or notice happens; since an empty optional never equals false,
    // a missing beep fails the check.
    std::optional<bool> stampedAtBeep;
    std::optional<bool> stampedAtNotice;
    // The callbacks are replaced on each pass and compare the key with Later at the moment of the
    // beep or notice.
    desktop.OnBeep([&] { stampedAtBeep = Value(SysInfo, test.key) == Later; });
    desktop.OnNoticeShown(
        [&](const std::string&) { stampedAtNotice = Value(SysInfo, test.key) == Later; });
    // Counted per case, because earlier cases leave their notices in the list.
    const size_t notices = desktop.Notices().size();

    test.deliver(desktop.Logic());

    EXPECT_EQ(Value(SysInfo, test.key), Later) << test.name;
    // A handler that beeps first sees no stamp yet (false), so the expected value is the negation
    // of beepsBeforeStamp.
    EXPECT_EQ(stampedAtBeep, !test.beepsBeforeStamp) << test.name;
    if (test.notice) {
      ASSERT_EQ(desktop.Notices().size(), notices + 1) << test.name;
      EXPECT_EQ(desktop.Notices().back().text, *test.notice) << test.name;
      EXPECT_EQ(stampedAtNotice, true) << test.name;
      // 3000 ms is the notice's three seconds.
      EXPECT_EQ(desktop.NoticeTimerInterval(), 3000) << test.name;
    } else {
      EXPECT_EQ(desktop.Notices().size(), notices) << test.name;
    }
  }
}

// With the beeper clear, the display handler writes its stamp and adds nothing to the journal.
TEST_F(SystemEventsTest, DisplayChangeWithoutBeeperOnlyWritesItsStamp) {
  const std::vector<std::string> journalBefore = desktop.Journal();

  desktop.Logic().DisplayChanged();

  EXPECT_EQ(Value(SysInfo, "SysDisplay last changed TDS"), Later);
  EXPECT_EQ(desktop.Journal(), journalBefore);
}

// Keys are named by the identifier in hex: 16 gives &H10. Negative values show as 32-bit hex, so
// identifier -1 gives &HFFFFFFFF and data -2 gives &HFFFFFFFE. The second device's three entries
// follow the first's.
TEST_F(SystemEventsTest, DeviceArrivalRecordsStampTypeAndDataInHexadecimal) {
  desktop.Logic().DeviceArrived(2, 16, "E:", 0);
  desktop.Logic().DeviceArrived(0x8000, -1, "", -2);

  EXPECT_THAT(
      EntriesContaining(SysInfo, "SysDevice"),
      ElementsAre("SysDevice &H10 added TDS=" + Later, "SysDevice &H10 Type=&H2",
                  "SysDevice &H10 Data=&H0", "SysDevice &HFFFFFFFF added TDS=" + Later,
                  "SysDevice &HFFFFFFFF Type=&H8000", "SysDevice &HFFFFFFFF Data=&HFFFFFFFE"));
  // An arrival starts no program on the host.
  EXPECT_TRUE(host.StartedPrograms().empty());
}

TEST_F(SystemEventsTest, RemovalWithAutoEraseClearStampsTheRemovalAndKeepsTypeAndData) {
  desktop.Logic().DeviceArrived(2, 16, "E:", 0);
  // The one-second advance shows that the removal stamp is written at the removal: it is one
  // second after Later, while the added stamp is gone.
  host.Advance(1000);

  desktop.Logic().DeviceRemoved(2, 16, "E:", 0);

  EXPECT_THAT(EntriesContaining(SysInfo, "SysDevice"),
              ElementsAre("SysDevice &H10 Type=&H2", "SysDevice &H10 Data=&H0",
                          "SysDevice &H10 removed TDS=14:04:28 08-15-2003"));
}

// The first removal, with the box clear, writes a removal stamp. After ticking, the second removal
// erases the added stamp, type and data and writes no stamp of its own, so only the first
// removal's stamp is left.
TEST_F(SystemEventsTest, RemovalWithAutoEraseTickedLeavesOnlyAnEarlierRemovalStamp) {
  desktop.Logic().DeviceArrived(2, 16, "E:", 0);
  desktop.Logic().DeviceRemoved(2, 16, "E:", 0);
  desktop.Logic().DeviceArrived(2, 16, "E:", 0);
  desktop.ClickCheckBox(Control::AutoErase);

  desktop.Logic().DeviceRemoved(2, 16, "E:", 0);

  EXPECT_THAT(EntriesContaining(SysInfo, "SysDevice"),
              ElementsAre("SysDevice &H10 removed TDS=" + Later));
}

// Each case uses its own device number, so entries left by one case never match another case's
// prefix.
struct AutoEraseCase {
  int boxState;  // 0 clear, 1 ticked, 2 greyed (as restored from the settings databank)
  int32_t device;
  std::vector<std::string> entriesAfterRemoval;
};

// Only a clear box keeps the removed device's type and data and stamps the removal.
TEST_F(SystemEventsTest, RemovalKeepsTheDeviceRecordOnlyWhileAutoEraseIsClear) {
  const AutoEraseCase cases[] = {
      {0,
       0x20,
       {"SysDevice &H20 Type=&H2", "SysDevice &H20 Data=&H0",
        "SysDevice &H20 removed TDS=" + Later}},
      {1, 0x21, {}},
      {2, 0x22, {}},
  };
  for (const AutoEraseCase& test : cases) {
    // Sets the state directly, which also reaches the greyed value 2 that clicks are not used for
    // here.
    desktop.SetCheckBoxValue(Control::AutoErase, test.boxState);
    desktop.Logic().DeviceArrived(2, test.device, "E:", 0);

    desktop.Logic().DeviceRemoved(2, test.device, "E:", 0);

    // Filters on the prefix of this case's device, for example "SysDevice &H20".
    EXPECT_EQ(EntriesContaining(SysInfo, "SysDevice &H" + Forms::Hex(test.device)),
              test.entriesAfterRemoval)
        << test.boxState;
  }
}

// Only the low 16 bits are written: -1 gives &HFFFF and 47 gives &H2F.
TEST_F(SystemEventsTest, SettingNumbersAreWrittenAsSixteenBitHexadecimal) {
  desktop.Logic().SettingChanged(-1);
  desktop.Logic().SettingChanged(47);

  EXPECT_EQ(Value(SysInfo, "SysSetting &HFFFF last changed TDS"), Later);
  EXPECT_EQ(Value(SysInfo, "SysSetting &H2F last changed TDS"), Later);
}

// Setting change 5 starts a snapshot. Its notice stays the configuration-change text, with no
// separate detecting notice, and the snapshot hides the notice at its end. The single beep is the
// snapshot's, and the font set beforehand is recorded as Font1.
TEST_F(SystemEventsTest, SettingChangeKeepsItsNoticeUpThroughTheSnapshotItStarts) {
  desktop.ClickCheckBox(Control::Beeper);
  desktop.SetFonts({"Verdana"});

  desktop.Logic().SettingChanged(5);

  EXPECT_EQ(desktop.Notices().back().text, "System configuration change detected");
  EXPECT_EQ(desktop.CountInJournal("ShowNotice Detecting configuration changes"), 0);
  EXPECT_FALSE(desktop.NoticeWindowVisible()) << "the snapshot hides it at its end";
  EXPECT_EQ(desktop.Beeps(), 1) << "the snapshot's beep";
  EXPECT_EQ(Value(SysInfo, "Full store Time Date Stamp"), Later);
  EXPECT_THAT(EntriesContaining(SysInfo, "Font"), ElementsAre("Font1=Verdana"));
}

// The history is one step deep: each change after the first moves the previous SysInfo stamp into
// the Settings databank's OLD entry. After three changes a minute apart, the current stamp is the
// third and OLD holds the second; the first is gone.
TEST_F(SystemEventsTest, ConfigurationChangesKeepAOneStepHistoryThatACancelRestores) {
  const std::string first = Later;
  const std::string second = "14:05:27 08-15-2003";
  const std::string third = "14:06:27 08-15-2003";
  desktop.Logic().ConfigurationChanged(0, 1);
  EXPECT_EQ(Value(SysInfo, "SysConfig last changed TDS"), first);
  EXPECT_EQ(Value(Settings, "OLD SysConfig last changed TDS"), std::nullopt);

  host.Advance(60'000);
  desktop.Logic().ConfigurationChanged(1, 2);
  host.Advance(60'000);
  desktop.Logic().ConfigurationChanged(2, 3);
  EXPECT_EQ(Value(SysInfo, "SysConfig last changed TDS"), third);
  EXPECT_EQ(Value(Settings, "OLD SysConfig last changed TDS"), second);

  // The cancel puts the saved stamp back as the current one and shows the abort notice.
  desktop.Logic().ConfigurationChangeCancelled();
  EXPECT_EQ(Value(SysInfo, "SysConfig last changed TDS"), second);
  EXPECT_EQ(desktop.Notices().back().text, "Configuration change abort detected");
}

TEST_F(SystemEventsTest, CancelWithoutASavedStampRemovesTheCurrentOneWithoutABeep) {
  desktop.ClickCheckBox(Control::Beeper);
  // The stamp is written directly, so no OLD entry has been saved for the cancel to restore.
  Data::Set(SysInfo, "SysConfig last changed TDS", "09:00:00 08-14-2003");

  desktop.Logic().ConfigurationChangeCancelled();

  EXPECT_EQ(Value(SysInfo, "SysConfig last changed TDS"), std::nullopt);
  EXPECT_EQ(desktop.Beeps(), 0);
}

// type is the expected "event Type" entry, and it is empty when the name is not read as a number.
struct OtherEventCase {
  const char* eventName;
  std::optional<std::string> type;
};

// The event's keys carry its device type as their number; its name is taken as a number.
TEST_F(SystemEventsTest, OtherDeviceEventRecordsTheEventNameAsANumber) {
  // "32772" is decimal 0x8004, and "&H8004" is read with its hex prefix. " 2.5 " is read despite
  // its blanks and gives 2, and -1 shows as 32-bit hex. Non-numeric and empty names write no Type
  // entry.
  const OtherEventCase cases[] = {
      {"32772", "&H8004"},
      {"&H8004", "&H8004"},
      {" 2.5 ", "&H2"},
      {"-1", "&HFFFFFFFF"},
      {"DBT_CUSTOMEVENT", std::nullopt},
      {"", std::nullopt},
  };
  for (const OtherEventCase& test : cases) {
    // Removed first, so an empty expectation is not met by a Type entry left over from the
    // previous case.
    Data::RemoveEntry(SysInfo, "SysDevice &H3 event Type");

    desktop.Logic().DeviceOtherEvent(3, test.eventName, 17);

    EXPECT_EQ(Value(SysInfo, "SysDevice &H3 event Type"), test.type) << test.eventName;
    // The data 17 is &H11 in every case, and the keys carry the device type 3 as &H3.
    EXPECT_EQ(Value(SysInfo, "SysDevice &H3 event Data"), "&H11") << test.eventName;
    EXPECT_EQ(Value(SysInfo, "SysDevice &H3 event TDS"), Later) << test.eventName;
  }
}

// With NoSplash ticked the three handlers show no notice but still beep once each and write their
// stamps.
TEST_F(SystemEventsTest, WithNoSplashHandlersShowNothingButStampAndBeep) {
  desktop.ClickCheckBox(Control::Beeper);
  desktop.ClickCheckBox(Control::NoSplash);
  const size_t notices = desktop.Notices().size();

  desktop.Logic().DeviceModeChanged();
  desktop.Logic().TimeChanged();
  desktop.Logic().ConfigurationChanged(0, 1);

  EXPECT_EQ(desktop.Notices().size(), notices);
  EXPECT_EQ(desktop.Beeps(), 3);
  EXPECT_EQ(Value(SysInfo, "SysDeviceMode last changed TDS"), Later);
  EXPECT_EQ(Value(SysInfo, "SysTime last changed TDS"), Later);
  EXPECT_EQ(Value(SysInfo, "SysConfig last changed TDS"), Later);
}

}  // namespace
}  // namespace Agent
