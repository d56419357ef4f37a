/*
 * Reads the kernel's power-supply folders and condenses them into PowerFacts. SurveyRoot walks
 * each subfolder once, SurveySupply sorts it into a line supply or a battery, and ReadBattery
 * keeps every raw figure as an optional so a missing attribute differs from a zero. AcStatus,
 * BatteryPercent, BatteryFlags and LifeSeconds each derive one fact from that single Survey,
 * falling back from energy figures to charge figures to the driver's own values, and ending at 255
 * or -1 when nothing answers.
 */
#include "agent/qt/PowerSupply.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "platform/Platform.h"

namespace qtdesktop {

namespace {

namespace fs = std::filesystem;

// One battery as its folder describes it. Energies are in microwatt-hours and power in
// microwatts; drivers that count charge give microampere-hours and microamperes instead.
struct Battery {
  // The driver's status word as read, such as Charging, Discharging or Full; empty when the file
  // is missing, which matches no status test.
  std::string status;
  std::optional<int64_t> capacity;
  std::optional<int64_t> energyNow, energyFull, powerNow;
  std::optional<int64_t> chargeNow, chargeFull, currentNow;
  std::optional<int64_t> timeToEmpty;
};

// anyLineSupply records that a mains or USB entry exists at all, while anyLineOnline needs one of
// them to report online as 1; AcStatus reads a line supply with none online as off line.
struct Survey {
  bool anyLineSupply = false;
  bool anyLineOnline = false;
  std::vector<Battery> batteries;
};

// Only the first line counts, with trailing spaces and line ends cut so comparisons such as status
// == "Charging" hold. A missing file or one with no line gives nullopt.
std::optional<std::string> ReadAttribute(const fs::path& folder, const char* name) {
  std::ifstream stream(folder / name);
  std::string text;
  if (!stream || !std::getline(stream, text)) return std::nullopt;
  while (!text.empty() && (text.back() == ' ' || text.back() == '\n' || text.back() == '\r'))
    text.pop_back();
  return text;
}

std::optional<int64_t> ReadNumber(const fs::path& folder, const char* name) {
  auto text = ReadAttribute(folder, name);
  if (!text || text->empty()) return std::nullopt;
  char* end = nullptr;
  long long value = std::strtoll(text->c_str(), &end, 10);
  // Leftover characters, as in "12abc", make the value unknown rather than a partial 12.
  if (*end != '\0') return std::nullopt;
  // Some drivers report the drain of a discharging battery as a negative number.
  return std::llabs(value);
}

bool IsLineSupply(const std::string& type) {
  return type == "Mains" || type.starts_with("USB");
}

Battery ReadBattery(const fs::path& folder) {
  Battery battery;
  battery.status = ReadAttribute(folder, "status").value_or("");
  battery.capacity = ReadNumber(folder, "capacity");
  battery.energyNow = ReadNumber(folder, "energy_now");
  battery.energyFull = ReadNumber(folder, "energy_full");
  battery.powerNow = ReadNumber(folder, "power_now");
  battery.chargeNow = ReadNumber(folder, "charge_now");
  battery.chargeFull = ReadNumber(folder, "charge_full");
  battery.currentNow = ReadNumber(folder, "current_now");
  battery.timeToEmpty = ReadNumber(folder, "time_to_empty_now");
  return battery;
}

void SurveySupply(const fs::path& folder, Survey& survey) {
  // Peripherals (mice, keyboards, game pads) report their own batteries with scope "Device".
  if (ReadAttribute(folder, "scope").value_or("") == "Device") return;
  std::string type = ReadAttribute(folder, "type").value_or("");
  if (IsLineSupply(type)) {
    survey.anyLineSupply = true;
    if (ReadNumber(folder, "online").value_or(0) == 1) survey.anyLineOnline = true;
  } else if (type == "Battery" && ReadNumber(folder, "present").value_or(1) != 0) {
    survey.batteries.push_back(ReadBattery(folder));
  }
}

Survey SurveyRoot(const fs::path& root) {
  Survey survey;
  std::error_code error;
  // An error opening the root or stepping to the next entry ends the walk with what was gathered
  // so far; a missing root gives an empty survey.
  for (fs::directory_iterator entry(root, error), end; !error && entry != end;
       entry.increment(error)) {
    if (entry->is_directory(error)) SurveySupply(entry->path(), survey);
  }
  return survey;
}

bool AnyBatteryIs(const Survey& survey, const char* status) {
  for (const Battery& battery : survey.batteries)
    if (battery.status == status) return true;
  return false;
}

int AcStatus(const Survey& survey) {
  if (survey.anyLineSupply) return survey.anyLineOnline ? 1 : 0;
  // Without a mains entry the batteries still tell: only a machine off line discharges.
  if (AnyBatteryIs(survey, "Discharging")) return 0;
  if (AnyBatteryIs(survey, "Charging") || AnyBatteryIs(survey, "Full")) return 1;
  // Batteries reporting only other states, such as Not charging, or no batteries at all, leave the
  // mains state at 255.
  return 255;
}

// Sums one quantity over every battery; empty when any battery lacks it.
std::optional<int64_t> Total(const Survey& survey, std::optional<int64_t> Battery::*field) {
  int64_t total = 0;
  for (const Battery& battery : survey.batteries) {
    // With no batteries the loop never runs and the total is 0, not empty.
    if (!(battery.*field)) return std::nullopt;
    total += *(battery.*field);
  }
  return total;
}

std::optional<int> Percentage(std::optional<int64_t> now, std::optional<int64_t> full) {
  if (!now || !full || *full <= 0) return std::nullopt;
  // Example: 45000000 of 50000000 gives 90. A reading above full is capped at 100.
  return static_cast<int>(std::lround(std::min(100.0, 100.0 * *now / *full)));
}

// Callers must pass at least one battery, since the capacity fallback divides by the count;
// ReadPowerSupply returns before this when the list is empty.
int BatteryPercent(const Survey& survey) {
  if (auto byEnergy =
          Percentage(Total(survey, &Battery::energyNow), Total(survey, &Battery::energyFull)))
    return *byEnergy;
  if (auto byCharge =
          Percentage(Total(survey, &Battery::chargeNow), Total(survey, &Battery::chargeFull)))
    return *byCharge;
  if (auto capacity = Total(survey, &Battery::capacity))
    return static_cast<int>(std::min<int64_t>(100, *capacity / survey.batteries.size()));
  return 255;
}

int BatteryFlags(const Survey& survey, int percent) {
  bool charging = AnyBatteryIs(survey, "Charging");
  // Example: 50 percent while charging gives 8; 3 percent gives 2 | 4 = 6; 80 percent gives 1;
  // between 33 and 66 no level bit is set.
  if (percent == 255) return charging ? 8 : 255;
  int flags = charging ? 8 : 0;
  if (percent > 66) flags |= 1;
  if (percent < 33) flags |= 2;
  if (percent < 5) flags |= 4;
  return flags;
}

std::optional<int64_t> SecondsAtDrain(std::optional<int64_t> stored, std::optional<int64_t> drain) {
  if (!stored || !drain || *drain <= 0) return std::nullopt;
  // Microwatt-hours over microwatts gives hours, times 3600 for seconds, multiplied first to keep
  // precision: 30000000 at 10000000 gives 10800. Charge over current works the same way.
  return *stored * 3600 / *drain;
}

// Remaining life (full = false) or the life of a full charge (full = true) at the present drain.
int64_t LifeSeconds(const Survey& survey, bool full) {
  auto energy = Total(survey, full ? &Battery::energyFull : &Battery::energyNow);
  if (auto seconds = SecondsAtDrain(energy, Total(survey, &Battery::powerNow))) return *seconds;
  auto charge = Total(survey, full ? &Battery::chargeFull : &Battery::chargeNow);
  if (auto seconds = SecondsAtDrain(charge, Total(survey, &Battery::currentNow))) return *seconds;
  // The driver's own estimate is used only for remaining life and a single battery, since it
  // cannot be summed or scaled to a full charge.
  if (!full && survey.batteries.size() == 1 && survey.batteries[0].timeToEmpty)
    return *survey.batteries[0].timeToEmpty;
  return -1;
}

}  // namespace

fs::path PowerSupplyRoot() {
  // An empty or unset variable falls back to the kernel folder, so readings can be pointed at a
  // prepared folder.
  std::string configured = platform::Environment("KELO_POWER_SUPPLY_ROOT");
  return configured.empty() ? KernelPowerSupplyRoot : fs::path(configured);
}

PowerFacts ReadPowerSupply(const fs::path& root) {
  Survey survey = SurveyRoot(root);
  PowerFacts facts;
  facts.acStatus = AcStatus(survey);
  if (survey.batteries.empty()) {
    // A mains entry alone is a machine known to run without a battery.
    if (survey.anyLineSupply) facts.batteryFlags = 128;
    return facts;
  }
  facts.batteryPercent = BatteryPercent(survey);
  facts.batteryFlags = BatteryFlags(survey, facts.batteryPercent);
  // Life times only mean something while the batteries carry the machine.
  if (facts.acStatus == 0 || AnyBatteryIs(survey, "Discharging")) {
    facts.lifeSeconds = LifeSeconds(survey, false);
    facts.fullLifeSeconds = LifeSeconds(survey, true);
  }
  return facts;
}

bool PowerStatusChanged(const PowerFacts& before, const PowerFacts& now) {
  // Only the mains state and the flags are compared; percent and life times are left out.
  return before.acStatus != now.acStatus || before.batteryFlags != now.batteryFlags;
}

}  // namespace qtdesktop
