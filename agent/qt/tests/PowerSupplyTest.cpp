/*
 * Tests ReadPowerSupply against fake sysfs power-supply trees, one fresh temporary root per case,
 * and tests PowerStatusChanged against pairs of readings. Each parameterised case names its supply
 * folders and their one-line attribute files. SetUp makes the root, the test body lays the files
 * and reads them back, and TearDown removes the tree. A reading that tells nothing comes back as
 * 255 for the codes and -1 for the times.
 */
#include "agent/qt/PowerSupply.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace qtdesktop {
namespace {

namespace fs = std::filesystem;

// One supply folder as the kernel lays it out: attribute files holding one line each.
struct Supply {
  std::string folder;
  std::map<std::string, std::string> attributes;
};

struct PowerCase {
  std::string name;
  std::vector<Supply> supplies;
  PowerFacts expected;
};

class PowerSupplyTest : public testing::TestWithParam<PowerCase> {
 protected:
  void SetUp() override {
    // The process id and the case name keep concurrent runs and cases apart; removing first clears
    // any tree left by a run that never reached TearDown.
    root_ = fs::temp_directory_path() /
            ("verrin-power-" + std::to_string(getpid()) + "-" + GetParam().name);
    fs::remove_all(root_);
    fs::create_directories(root_);
  }
  void TearDown() override { fs::remove_all(root_); }

  void Lay(const std::vector<Supply>& supplies) {
    for (const Supply& supply : supplies) {
      fs::create_directories(root_ / supply.folder);
      // Each value gets a trailing newline, as sysfs attribute files have, so the reader must cope
      // with one.
      for (const auto& [name, value] : supply.attributes)
        std::ofstream(root_ / supply.folder / name) << value << '\n';
    }
  }

  fs::path root_;
};

// Both mains supplies use the folder "AC", so a case lists at most one of them.
const Supply MainsOnline{"AC", {{"type", "Mains"}, {"online", "1"}}};
const Supply MainsOffline{"AC", {{"type", "Mains"}, {"online", "0"}}};

// energy in microwatt-hours, power in microwatts; charge in microampere-hours, current in
// microamperes.
const std::vector<PowerCase> Cases = {
    {"NoSupplyTellsNothing", {}, {255, 255, 255, -1, -1}},
    {"MainsWithoutBatteryIsNoBattery", {MainsOnline}, {1, 128, 255, -1, -1}},
    {"DischargingByEnergy",
     {MainsOffline,
      {"BAT0",
       {{"type", "Battery"},
        {"status", "Discharging"},
        {"energy_now", "30000000"},
        {"energy_full", "50000000"},
        {"power_now", "10000000"}}}},
     {0, 0, 60, 3 * 3600, 5 * 3600}},
    {"ChargingHighHasNoLifeTimes",
     {MainsOnline,
      {"BAT0",
       {{"type", "Battery"},
        {"status", "Charging"},
        {"energy_now", "40000000"},
        {"energy_full", "50000000"},
        {"power_now", "20000000"}}}},
     {1, 1 + 8, 80, -1, -1}},
    {"CriticalIsAlsoLowByCharge",
     {{"BAT1",
       {{"type", "Battery"},
        {"status", "Discharging"},
        {"charge_now", "150000"},
        {"charge_full", "5000000"},
        {"current_now", "-1000000"}}}},
     {0, 2 + 4, 3, 540, 5 * 3600}},
    {"CapacityAloneWithoutMainsEntry",
     {{"BAT0", {{"type", "Battery"}, {"status", "Full"}, {"capacity", "100"}}}},
     {1, 1, 100, -1, -1}},
    {"MiddleChargeHasNoLevelFlag",
     {MainsOffline,
      {"BAT0",
       {{"type", "Battery"},
        {"status", "Discharging"},
        {"capacity", "50"},
        {"time_to_empty_now", "7200"}}}},
     {0, 0, 50, 7200, -1}},
    {"TwoBatteriesCountTogether",
     {MainsOffline,
      {"BAT0",
       {{"type", "Battery"},
        {"status", "Discharging"},
        {"energy_now", "10000000"},
        {"energy_full", "40000000"},
        {"power_now", "5000000"}}},
      {"BAT1",
       {{"type", "Battery"},
        {"status", "Unknown"},
        {"energy_now", "10000000"},
        {"energy_full", "40000000"},
        {"power_now", "0"}}}},
     {0, 2, 25, 4 * 3600, 16 * 3600}},
    {"PeripheralBatteryIsNotTheSystems",
     {MainsOnline,
      {"hid-mouse-battery",
       {{"type", "Battery"}, {"scope", "Device"}, {"status", "Discharging"}, {"capacity", "5"}}}},
     {1, 128, 255, -1, -1}},
    {"EmptyBatterySlotIsNoBattery",
     {MainsOnline, {"BAT0", {{"type", "Battery"}, {"present", "0"}}}},
     {1, 128, 255, -1, -1}},
    {"UsbChargerCountsAsMains",
     {{"ucsi-source-psy", {{"type", "USB"}, {"online", "1"}}},
      {"BAT0", {{"type", "Battery"}, {"status", "Charging"}, {"capacity", "20"}}}},
     {1, 2 + 8, 20, -1, -1}},
};

TEST_P(PowerSupplyTest, ReadsFactsOfTheFolder) {
  Lay(GetParam().supplies);
  PowerFacts facts = ReadPowerSupply(root_);
  const PowerFacts& expected = GetParam().expected;
  // Mains or a USB supply online gives 1 and offline gives 0; with no mains entry, a Full battery
  // still gives 1 and a discharging one gives 0.
  EXPECT_EQ(facts.acStatus, expected.acStatus);
  // Flags add up: 1 at 80 and 100 percent, 0 at 50 and 60, 2 at 20 and 25, 2 + 4 at 3, 8 more
  // while charging, and 128 when only mains or an absent or Device-scoped battery is seen.
  EXPECT_EQ(facts.batteryFlags, expected.batteryFlags);
  // Percent is charge now over charge full, summed across batteries: 30000000 / 50000000 gives 60,
  // two batteries at 10000000 / 40000000 give 25, and a lone capacity file is used as it stands.
  EXPECT_EQ(facts.batteryPercent, expected.batteryPercent);
  // Life is the stored amount over the draw: 30000000 at 10000000 is 3 hours; 150000 at a current
  // of -1000000 still gives 540 s, so the sign is dropped. When charging it is -1, and
  // time_to_empty_now of 7200 is taken directly.
  EXPECT_EQ(facts.lifeSeconds, expected.lifeSeconds);
  // Full life is the full store over the same draw: 50000000 / 10000000 is 5 hours; two batteries
  // drawing 5000000 and 0 give 80000000 / 5000000, which is 16 hours.
  EXPECT_EQ(facts.fullLifeSeconds, expected.fullLifeSeconds);
}

// The fourth argument names each instance after its case, so case names must be unique and must be
// valid test-name characters.
INSTANTIATE_TEST_SUITE_P(Supplies, PowerSupplyTest, testing::ValuesIn(Cases),
                         [](const auto& info) { return info.param.name; });

// Which differences between two readings are a power status change: the mains line and the
// battery flags, never the charge or the life times alone.
TEST(PowerStatusChangedTest, MainsAndFlagsCountChargeAloneDoesNot) {
  // Baseline: mains online, flag 1, 80 percent, and no life times.
  const PowerFacts before{1, 1, 80, -1, -1};
  struct Case {
    const char* name;
    PowerFacts now;
    bool changed;
  };
  const Case cases[] = {
      {"nothing", before, false},
      {"one percent", {1, 1, 79, -1, -1}, false},
      {"life times", {1, 1, 80, 3600, 7200}, false},
      {"mains off", {0, 1, 80, -1, -1}, true},
      {"charging", {1, 9, 80, -1, -1}, true},
      {"down to low", {1, 2, 32, -1, -1}, true},
  };
  for (const Case& item : cases) {
    SCOPED_TRACE(item.name);
    // Only the mains status and the flags decide, so going from 1 to 9 (charging) or to 2 at 32
    // percent counts as a change, while 79 percent or new life times do not.
    EXPECT_EQ(PowerStatusChanged(before, item.now), item.changed);
  }
}

TEST(PowerSupplyRootTest, MissingFolderTellsNothing) {
  // A root that cannot be opened gives the same facts as an empty one.
  PowerFacts facts = ReadPowerSupply("/nonexistent/verrin/power_supply");
  EXPECT_EQ(facts.acStatus, 255);
  EXPECT_EQ(facts.batteryFlags, 255);
  EXPECT_EQ(facts.batteryPercent, 255);
  EXPECT_EQ(facts.lifeSeconds, -1);
  EXPECT_EQ(facts.fullLifeSeconds, -1);
}

}  // namespace
}  // namespace qtdesktop
