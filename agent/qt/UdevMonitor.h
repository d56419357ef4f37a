// The source of device events on Linux: udev's monitor of devices coming and going, read in Qt's
// event loop, with each report turned into the agent's event by DeviceEvents. Where no monitor can
// be made (no udev, no netlink socket in a container), the source stays silent.
#pragma once

#include <QObject>
#include <memory>

#include "agent/Desktop.h"
#include "agent/qt/DeviceEvents.h"

class QSocketNotifier;
struct udev;
struct udev_monitor;

namespace qtdesktop {

class UdevMonitor : public QObject {
 public:
  explicit UdevMonitor(Agent::DesktopEvents& events);
  ~UdevMonitor() override;
  UdevMonitor(const UdevMonitor&) = delete;
  UdevMonitor& operator=(const UdevMonitor&) = delete;

  // Delivers nothing more from now on.
  void Stop();

 private:
  bool OpenMonitor();
  void NoteVolumesPresent();
  void ReceiveDevice();
  void Deliver(const DeviceEvent& event);

  Agent::DesktopEvents* events_;  // none once stopped
  udev* udev_ = nullptr;
  udev_monitor* monitor_ = nullptr;
  std::unique_ptr<QSocketNotifier> notifier_;
  DeviceEvents devices_;
};

}  // namespace qtdesktop
