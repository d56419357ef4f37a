// The system events of a Windows machine reach the agent as messages to its main window, which
// hands each one here first:
//  - WM_DEVICECHANGE: devices and configurations (DeviceBroadcast);
//  - WM_POWERBROADCAST: suspension, resumption, power status (PowerBroadcast);
//  - WM_SETTINGCHANGE with the setting's number, WM_SYSCOLORCHANGE, WM_TIMECHANGE,
//    WM_DISPLAYCHANGE and WM_DEVMODECHANGE: one event each.
// Nothing is delivered before Start (start-up has passed the double-start question) nor after
// Stop (the shutdown); the messages then get the system's default handling.
#pragma once

#include <cstdint>
#include <optional>

#include "agent/Desktop.h"
#include "agent/win32/PowerBroadcast.h"

namespace win32desktop {

class SystemMessages {
 public:
  explicit SystemMessages(Agent::DesktopEvents& events) : events_(events) {}

  void Start() { delivering_ = true; }
  void Stop() { delivering_ = false; }

  // The window procedure's result when the message is a system event that was delivered,
  // nothing when the window should handle it as any other message.
  std::optional<intptr_t> Handle(unsigned message, uintptr_t wParam, intptr_t lParam);

 private:
  Agent::DesktopEvents& events_;
  PowerBroadcast power_;
  bool delivering_ = false;
};

}  // namespace win32desktop
