// The system facts of a Windows machine for the snapshot: mains and battery
// (GetSystemPowerStatus), the version of Windows (RtlGetVersion, which no compatibility shim
// alters), the desktop work area (SPI_GETWORKAREA), the scroll bar's width and the screen's size
// (GetSystemMetrics), twips per pixel (the screen's logical resolution) and the screen fonts
// (EnumFontFamiliesExA).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "agent/Desktop.h"

namespace win32desktop {

// The property's value in the units the snapshot stores; nothing when the system cannot say.
std::optional<double> ReadSystemProperty(Agent::SystemProperty property);
Agent::ScreenMetrics MeasurePrimaryScreen();
// The screen's font families in the order the system lists them, each name once.
std::vector<std::string> ScreenFontFamilies();

// The version as Windows' own version number: major + minor / 100 (6.1 gives 6.01, 10.0 gives 10).
float VersionNumber(unsigned major, unsigned minor);

}  // namespace win32desktop
