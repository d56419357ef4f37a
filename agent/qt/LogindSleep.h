// Suspend and resume from systemd-logind on the system bus. logind announces a suspension with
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

#include "agent/Desktop.h"

namespace qtdesktop {

class LogindSleep : public QObject {
  Q_OBJECT

 public:
  explicit LogindSleep(Agent::DesktopEvents& events);

  // Delivers nothing more and lets go of every lock.
  void Stop();

 private slots:
  void PrepareForSleep(bool sleeping);

 private:
  QDBusUnixFileDescriptor Inhibit(const char* mode);
  void LookAtRefusal();

  Agent::DesktopEvents* events_;  // none once stopped
  QDBusUnixFileDescriptor delayLock_;
  QDBusUnixFileDescriptor blockLock_;
  QTimer refusalLook_;
};

}  // namespace qtdesktop
