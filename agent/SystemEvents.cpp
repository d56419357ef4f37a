// The handlers of the configuration, device, display, setting, colour and time events: each
// records its event under a fixed key with a time-date stamp, may beep and may show a notice.
#include "agent/Window.h"
#include "databank/Data.h"
#include "platform/Forms.h"

namespace Agent {

namespace {

// "SysDevice &H10" for device 16.
std::string DeviceKey(int32_t deviceIdentifier) {
  return "SysDevice &H" + Forms::Hex(deviceIdentifier);
}

std::string HexValue(int32_t value) {
  return "&H" + Forms::Hex(value);
}

}  // namespace

void Window::DeviceModeChanged() {
  BeepIfTicked();
  Stamp("SysDeviceMode last changed TDS");
  Notice("Device mode change detected", 3);
}

void Window::DisplayChanged() {
  BeepIfTicked();
  Stamp("SysDisplay last changed TDS");
}

void Window::SystemColorsChanged() {
  Stamp("SysColors last changed TDS");
  BeepIfTicked();
  Notice("System color change detected", 3);
}

void Window::TimeChanged() {
  Stamp("SysTime last changed TDS");
  BeepIfTicked();
  Notice("System time change detected", 3);
}

// The current stamp moves to the settings databank, so that a cancellation can restore it.
void Window::ConfigurationChanged(int32_t, int32_t) {
  BeepIfTicked();
  Data::Set(settingsPath_, "OLD SysConfig last changed TDS",
            Data::Query(sysInfoPath_, "SysConfig last changed TDS"));
  Stamp("SysConfig last changed TDS");
  Notice("System configuration change detected", 3);
}

// Without a saved stamp the empty value removes the current one.
void Window::ConfigurationChangeCancelled() {
  Data::Set(sysInfoPath_, "SysConfig last changed TDS",
            Data::Query(settingsPath_, "OLD SysConfig last changed TDS"));
  Notice("Configuration change abort detected", 3);
}

// The notice stays up through the snapshot, which hides it at its end.
void Window::SettingChanged(int16_t setting) {
  Stamp("SysSetting &H" + Forms::Hex(setting) + " last changed TDS");
  Notice("System configuration change detected", 0);
  Store_all_info();
}

void Window::DeviceArrived(int32_t deviceType, int32_t deviceIdentifier, const std::string&,
                           int32_t deviceData) {
  const std::string key = DeviceKey(deviceIdentifier);
  BeepIfTicked();
  Stamp(key + " added TDS");
  Data::Set(sysInfoPath_, key + " Type", HexValue(deviceType));
  Data::Set(sysInfoPath_, key + " Data", HexValue(deviceData));
  ReactToArrival(deviceIdentifier);
}

void Window::DeviceRemoved(int32_t, int32_t deviceIdentifier, const std::string&, int32_t) {
  const std::string key = DeviceKey(deviceIdentifier);
  BeepIfTicked();
  Data::RemoveEntry(sysInfoPath_, key + " added TDS");
  // Only a clear box keeps the device's record; a greyed one erases it like a ticked one.
  if (desktop_.CheckBoxValue(Control::AutoErase) == 0) {
    Stamp(key + " removed TDS");
  } else {
    Data::RemoveEntry(sysInfoPath_, key + " Type");
    Data::RemoveEntry(sysInfoPath_, key + " Data");
  }
  ReactToRemoval(deviceIdentifier);
}

// The event names no device, so its keys carry the device type where the other device keys
// carry the identifier: "SysDevice &H2 event TDS" for a volume, for example.
void Window::DeviceOtherEvent(int32_t deviceType, const std::string& eventName, int32_t eventData) {
  const std::string key = DeviceKey(deviceType) + " event";
  BeepIfTicked();
  Stamp(key + " TDS");
  if (std::optional<int32_t> eventNumber = Forms::ParseInt32(eventName))
    Data::Set(sysInfoPath_, key + " Type", HexValue(*eventNumber));
  Data::Set(sysInfoPath_, key + " Data", HexValue(eventData));
  ReactToOtherEvent(deviceType);
}

}  // namespace Agent
