// The source of device events on Linux: udev's monitor of devices coming and going, read in Qt's
// event loop, with each report turned into the agent's event by DeviceEvents; reports of power
// supplies go to a callback of their own. Where no udev daemon runs, the kernel's own reports are
// heard instead (without udev's properties: USB devices by the kernel's ids, but no file systems,
// so no volume arrives). Where no monitor can be made at all, the source stays silent.
#pragma once

#include <QObject>
#include <functional>
#include <memory>

#include "agent/Desktop.h"
#include "agent/qt/DeviceEvents.h"

class QSocketNotifier;
struct udev;
struct udev_monitor;

namespace qtdesktop {

class UdevMonitor : public QObject {
 public:
  // powerChanged runs at every report of a power supply.
  UdevMonitor(Agent::DesktopEvents& events, std::function<void()> powerChanged);
  ~UdevMonitor() override;
  UdevMonitor(const UdevMonitor&) = delete;
  UdevMonitor& operator=(const UdevMonitor&) = delete;

  // Delivers nothing more from now on.
  void Stop();
  // Whether reports can arrive (a monitor is open).
  bool Listening() const { return notifier_ != nullptr; }

 private:
  bool OpenMonitor();
  void NoteVolumesPresent();
  void ReceiveDevice();
  void Deliver(const DeviceEvent& event);

  Agent::DesktopEvents* events_;  // none once stopped
  std::function<void()> powerChanged_;
  udev* udev_ = nullptr;
  udev_monitor* monitor_ = nullptr;
  std::unique_ptr<QSocketNotifier> notifier_;
  DeviceEvents devices_;
};

}  // namespace qtdesktop
