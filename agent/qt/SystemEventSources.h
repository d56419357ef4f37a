// The system events a Linux desktop can report to the agent, one small source each:
//  - display changed: a screen added or removed, or its geometry changed;
//  - setting changed: the work area changed (setting number 47, the work-area setting);
//  - system colours changed: the desktop's palette or theme changed;
//  - time changed: the system clock was set (a timer that the kernel cancels when it is), or
//    the time zone changed (DesktopSettings);
//  - setting changed and system colours changed from the desktop's settings (DesktopSettings);
//  - power status changed: mains, battery flags or charge changed (the power-supply folder,
//    looked at every few seconds);
//  - device arrived and device removed: volumes and USB devices coming and going (UdevMonitor).
//  - suspend requested, suspending, resumed: logind's announcements (LogindEvents).
// Configuration events have no source here.
#pragma once

#include <QObject>
#include <QTimer>
#include <memory>

#include "agent/Desktop.h"
#include "agent/qt/ClockSetWatch.h"
#include "agent/qt/DesktopSettings.h"
#include "agent/qt/LogindEvents.h"
#include "agent/qt/PowerSupply.h"
#include "agent/qt/UdevMonitor.h"

class QScreen;
class QSocketNotifier;

namespace qtdesktop {

// The setting number of a work-area change.
inline constexpr int16_t WorkAreaSetting = 47;

class SystemEventSources : public QObject {
 public:
  explicit SystemEventSources(Agent::DesktopEvents& events);
  ~SystemEventSources() override;

  // Delivers nothing more from now on (the program is ending).
  void Stop();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void WatchScreens();
  void WatchScreen(QScreen* screen);
  void WatchClock();
  void WatchPower();
  void LookAtPower();

  // The logic while the sources deliver; nothing once stopped.
  Agent::DesktopEvents* events_;
  ClockSetWatch clock_;
  std::unique_ptr<QSocketNotifier> clockNotifier_;
  QTimer powerTimer_;
  PowerFacts lastPower_;
  std::unique_ptr<UdevMonitor> devices_;
  std::unique_ptr<LogindEvents> sleep_;
  std::unique_ptr<DesktopSettings> settings_;
};

}  // namespace qtdesktop
