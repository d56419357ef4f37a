// Mains and battery facts of a Linux machine, read from the kernel's power-supply folder
// (normally /sys/class/power_supply). Each value uses the numbers the agent stores, with 255 or
// -1 where the machine gives no answer.
#pragma once

#include <cstdint>
#include <filesystem>

namespace qtdesktop {

struct PowerFacts {
  int acStatus = 255;            // 0 off line, 1 on line, 255 cannot tell
  int batteryFlags = 255;        // 1 high, 2 low, 4 critical, 8 charging, 128 none, 255 unknown
  int batteryPercent = 255;      // 0..100, 255 cannot tell
  int64_t lifeSeconds = -1;      // remaining life while discharging, -1 cannot tell
  int64_t fullLifeSeconds = -1;  // life of a full charge at the present drain, -1 cannot tell
};

inline const std::filesystem::path KernelPowerSupplyRoot = "/sys/class/power_supply";

// The folder the facts are read from: KELO_POWER_SUPPLY_ROOT when set, else the kernel's.
std::filesystem::path PowerSupplyRoot();

// Reads every supply under root. A missing or empty folder tells nothing: every fact reads
// "cannot tell". Batteries of peripherals (a wireless mouse) are not the system's and are skipped.
PowerFacts ReadPowerSupply(const std::filesystem::path& root);

// Whether a power status change is reported between two readings: the mains line or the battery
// flags changed (high, low, critical, charging, none), as Windows reports it. The charge or the
// life times alone do not count: a notice at every percent would be noise.
bool PowerStatusChanged(const PowerFacts& before, const PowerFacts& now);

}  // namespace qtdesktop
