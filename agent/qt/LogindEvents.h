// Suspend, resume, dock and undock from systemd-logind on the system bus.
//
// Docking: logind's Docked property; a change it announces is a configuration change (old and new
// configuration numbers 0 undocked, 1 docked). Cancelled configuration changes never come.
//
// Sleep: logind announces a suspension with
// PrepareForSleep(true) once it has been decided, and waits for the programs that hold a delay
// lock; it asks no one whether the machine may sleep. So:
//  - the agent holds a delay lock; at PrepareForSleep(true) it runs suspend requested and then
//    suspending, and lets go of the lock so the machine sleeps; at PrepareForSleep(false) it runs
//    resumed and takes a new delay lock;
//  - a refusal must be in place before anyone asks: while the logic says it would refuse (a pulse
//    of 1, looked at every five seconds), the agent also holds a block lock, and logind refuses
//    the suspension without announcing it.
// Without logind on the system bus, nothing comes; the agent says so once on standard error.
#pragma once

#include <QDBusUnixFileDescriptor>
#include <QObject>
#include <QTimer>
#include <QVariantMap>

#include "agent/Desktop.h"

namespace qtdesktop {

class LogindEvents : public QObject {
  Q_OBJECT

 public:
  explicit LogindEvents(Agent::DesktopEvents& events);

  // Delivers nothing more and lets go of every lock.
  void Stop();

 private slots:
  void PrepareForSleep(bool sleeping);
  void PropertiesChanged(const QString& interface, const QVariantMap& changed,
                         const QStringList& invalidated);

 private:
  QDBusUnixFileDescriptor Inhibit(const char* mode);
  void LookAtRefusal();
  bool ReadDocked() const;

  Agent::DesktopEvents* events_;  // none once stopped
  QDBusUnixFileDescriptor delayLock_;
  QDBusUnixFileDescriptor blockLock_;
  QTimer refusalLook_;
  bool docked_ = false;
};

}  // namespace qtdesktop
