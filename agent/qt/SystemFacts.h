// The thirteen system properties and the screen as the snapshot reads them, gathered on Linux:
// power from the power-supply folder, the OS from the kernel release, the rest from Qt's screen
// and style.
#pragma once

#include <optional>

#include "agent/Desktop.h"

namespace qtdesktop {

// The property's value; empty when the machine cannot tell.
std::optional<double> ReadSystemProperty(Agent::SystemProperty property);

// The primary screen's size in twips and its twips per pixel.
Agent::ScreenMetrics MeasurePrimaryScreen();

}  // namespace qtdesktop
