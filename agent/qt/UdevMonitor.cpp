#include "agent/qt/UdevMonitor.h"

#include <libudev.h>
#include <unistd.h>

#include <QSocketNotifier>

namespace qtdesktop {

namespace {

DeviceProperties PropertiesOf(udev_device* device) {
  DeviceProperties properties;
  udev_list_entry* entry = nullptr;
  udev_list_entry_foreach(entry, udev_device_get_properties_list_entry(device)) {
    const char* value = udev_list_entry_get_value(entry);
    properties[udev_list_entry_get_name(entry)] = value ? value : "";
  }
  return properties;
}

}  // namespace

UdevMonitor::UdevMonitor(Agent::DesktopEvents& events, std::function<void()> powerChanged)
    : events_(&events), powerChanged_(std::move(powerChanged)) {
  if (!OpenMonitor()) return;
  NoteVolumesPresent();
  notifier_ =
      std::make_unique<QSocketNotifier>(udev_monitor_get_fd(monitor_), QSocketNotifier::Read);
  connect(notifier_.get(), &QSocketNotifier::activated, this, [this] { ReceiveDevice(); });
}

UdevMonitor::~UdevMonitor() {
  notifier_.reset();
  if (monitor_) udev_monitor_unref(monitor_);
  if (udev_) udev_unref(udev_);
}

void UdevMonitor::Stop() {
  events_ = nullptr;
  if (notifier_) notifier_->setEnabled(false);
}

// Listens to udev's reports (after its rules ran, so file systems and ids are known) of block
// devices and of whole USB devices, not of their interfaces.
bool UdevMonitor::OpenMonitor() {
  udev_ = udev_new();
  if (!udev_) return false;
  // libudev hears nothing from "udev" where no daemon runs (a container, a minimal system).
  const bool daemonRuns = access("/run/udev/control", F_OK) == 0;
  monitor_ = udev_monitor_new_from_netlink(udev_, daemonRuns ? "udev" : "kernel");
  if (!monitor_) return false;
  if (udev_monitor_filter_add_match_subsystem_devtype(monitor_, "block", nullptr) < 0 ||
      udev_monitor_filter_add_match_subsystem_devtype(monitor_, "usb", "usb_device") < 0 ||
      udev_monitor_filter_add_match_subsystem_devtype(monitor_, "power_supply", nullptr) < 0 ||
      udev_monitor_enable_receiving(monitor_) < 0) {
    udev_monitor_unref(monitor_);
    monitor_ = nullptr;
    return false;
  }
  return true;
}

// Volumes that were there before the monitor listened: looked at after it listens, so none
// falls between the two.
void UdevMonitor::NoteVolumesPresent() {
  udev_enumerate* enumerate = udev_enumerate_new(udev_);
  if (!enumerate) return;
  udev_enumerate_add_match_subsystem(enumerate, "block");
  if (udev_enumerate_scan_devices(enumerate) >= 0) {
    udev_list_entry* entry = nullptr;
    udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(enumerate)) {
      udev_device* device = udev_device_new_from_syspath(udev_, udev_list_entry_get_name(entry));
      if (!device) continue;
      devices_.NotePresent(PropertiesOf(device));
      udev_device_unref(device);
    }
  }
  udev_enumerate_unref(enumerate);
}

// One report per call; the notifier calls again while more wait. The agent's handlers may let
// events run, so this may run again inside Deliver: the translation is settled before it.
void UdevMonitor::ReceiveDevice() {
  udev_device* device = udev_monitor_receive_device(monitor_);
  if (!device) return;
  const char* action = udev_device_get_action(device);
  const char* subsystem = udev_device_get_subsystem(device);
  if (subsystem && std::string_view(subsystem) == "power_supply") {
    udev_device_unref(device);
    if (events_) powerChanged_();
    return;
  }
  std::optional<DeviceEvent> event =
      action ? devices_.Translate(action, PropertiesOf(device)) : std::nullopt;
  udev_device_unref(device);
  if (event) Deliver(*event);
}

void UdevMonitor::Deliver(const DeviceEvent& event) {
  if (!events_) return;
  if (event.change == DeviceChange::Other)
    events_->DeviceOtherEvent(event.deviceType, event.eventName, event.deviceData);
  else if (event.change == DeviceChange::Arrived)
    events_->DeviceArrived(event.deviceType, event.deviceIdentifier, event.deviceName,
                           event.deviceData);
  else
    events_->DeviceRemoved(event.deviceType, event.deviceIdentifier, event.deviceName,
                           event.deviceData);
}

}  // namespace qtdesktop
