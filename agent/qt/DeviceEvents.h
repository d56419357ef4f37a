// Device arrivals and removals of a Linux machine in the agent's terms. udev reports a device by an
// action ("add", "remove", "change", ...) and a table of properties; the agent hears of two kinds:
//  - a volume: a block device carrying a file system. It arrives with the lowest free drive letter
//    from D: on (letters the platform maps, C:, Z: and every KELO_DRIVE_<letter> of the
//    environment, and letters of volumes still here are not free); its identifier is the letter's
//    unit mask (bit 0 = A:, so E: = 16), its name the device node. A medium leaving a card reader
//    ("change" without a file system) or the node's removal frees the letter again.
//  - a USB device: identified by its vendor id << 16 | product id, named by its device path.
// A device the agent knows (a volume with its letter, a USB device that arrived) that reports
// "change", "bind", "online" or "offline" gives an other device event: its name is "&H8006", a
// device-specific event as Windows numbers it, and its data says which: 1 change, 2 bind,
// 3 online, 4 offline. Everything else is left out.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace qtdesktop {

// The device types the agent receives: a volume, and a device interface.
inline constexpr int32_t VolumeDeviceType = 2;
inline constexpr int32_t InterfaceDeviceType = 5;

// A device's udev properties by name ("SUBSYSTEM", "DEVNAME", "ID_FS_USAGE", ...).
using DeviceProperties = std::map<std::string, std::string, std::less<>>;

enum class DeviceChange { Arrived, Removed, Other };

// The event name of every other device event.
inline constexpr const char* DeviceSpecificEvent = "&H8006";

// The arguments of the agent's device arrived or device removed event.
struct DeviceEvent {
  DeviceChange change = DeviceChange::Arrived;
  int32_t deviceType = 0;
  int32_t deviceIdentifier = 0;
  std::string deviceName;
  int32_t deviceData = 0;
  std::string eventName;  // other device events only

  bool operator==(const DeviceEvent&) const = default;
};

class DeviceEvents {
 public:
  // Notes a device that was there before the agent looked: a volume among them gets no letter and
  // no arrival, also when udev reports it again (udevadm trigger), until it has been removed.
  void NotePresent(const DeviceProperties& properties);
  // The agent's event for a udev action on a device, or nothing when the agent does not hear of
  // it. Gives and frees the volumes' drive letters.
  std::optional<DeviceEvent> Translate(std::string_view action, const DeviceProperties& properties);

 private:
  std::optional<DeviceEvent> TranslateVolume(std::string_view action,
                                             const DeviceProperties& properties);
  std::optional<DeviceEvent> VolumeArrived(const std::string& node);
  std::optional<DeviceEvent> VolumeRemoved(const std::string& node);
  std::optional<DeviceEvent> TranslateUsbDevice(std::string_view action,
                                                const DeviceProperties& properties);
  std::optional<char> FreeLetter() const;
  static std::optional<DeviceEvent> OtherEvent(std::string_view action, int32_t deviceType,
                                               int32_t deviceIdentifier, const std::string& name);

  std::map<std::string, char> volumeLetters_;  // device node -> drive letter
  std::set<std::string> volumesPresentBefore_;
  std::map<std::string, int32_t> usbIdentifiers_;  // device path -> identifier
};

}  // namespace qtdesktop
