// The windows of a test program live on a desktop of its own. Each test process runs on a virtual
// display of its own, but the processes of one Wine prefix share its default desktop, whose
// windows all go when the display of the process that opened it goes: a desktop per process keeps
// the tests that run beside each other apart.
#pragma once

#include <string>

#include "platform/win32/WindowsApi.h"

namespace win32desktop::testing {

inline bool MoveToOwnDesktop() {
  const std::string name = "VerrinTest" + std::to_string(GetCurrentProcessId());
  HDESK desktop = CreateDesktopA(name.c_str(), nullptr, nullptr, 0, GENERIC_ALL, nullptr);
  return desktop && SetThreadDesktop(desktop);
}

// Before main, while the thread that runs the tests has no window yet.
inline const bool onOwnDesktop = MoveToOwnDesktop();

}  // namespace win32desktop::testing
