// Device messages of the window procedure (WM_DEVICECHANGE) in the agent's terms. The message's
// wParam names the event; for arrivals, removals and most other events lParam points at a
// DEV_BROADCAST header whose type says what follows it:
//  - a volume (type 2): the identifier is its unit mask (bit 0 = A:, so E: = 16), the name its
//    drive letters ("E:"), the data its flags (1 a medium, 2 a network volume);
//  - a port (type 3): the name is the port's ("COM3");
//  - an OEM device (type 0): the identifier and the data are its identifier and functions;
//  - a device interface (type 5): the name is the interface's path.
// Configuration changes carry nothing. Every other event is the other device event, named by its
// number ("&H8006") with the header's type and, for a volume, its unit mask as the data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "agent/Desktop.h"

namespace win32desktop {

enum class DeviceChange {
  Arrived,
  Removed,
  ConfigurationChanged,
  ConfigurationChangeCancelled,
  Other
};

struct DeviceEvent {
  DeviceChange change = DeviceChange::Other;
  int32_t deviceType = 0;
  int32_t deviceIdentifier = 0;
  std::string deviceName;
  int32_t deviceData = 0;
  std::string eventName;  // other device events only

  bool operator==(const DeviceEvent&) const = default;
};

// The agent's event for a device message. header points at the message's DEV_BROADCAST record
// (or is null) and is read no further than the size the record states. Nothing when an arrival
// or removal comes without a readable record.
std::optional<DeviceEvent> TranslateDeviceChange(uintptr_t event, const void* header);

// "E:" for the unit mask 16; several letters are separated by blanks ("D: E:").
std::string DriveLetters(uint32_t unitMask);

// Hands the event to the logic's handler of its kind.
void DeliverDeviceEvent(const DeviceEvent& event, Agent::DesktopEvents& events);

}  // namespace win32desktop
