// The notification-area call: the agent's record handed to Shell_NotifyIconA as a NOTIFYICONDATAA
// of the first size, whose messages come back in the classic form: the callback message
// (WM_MOUSEMOVE) to the record's window with the mouse message in lParam, so the left button's
// release arrives as a mouse move to x = 514.
#pragma once

#include <cstdint>

#include "agent/Declarations.h"
#include "platform/win32/WindowsApi.h"

#include <shellapi.h>

namespace win32desktop {

// Window and icon handles hold 32 significant bits, as the record keeps them; a handle widens
// back with its sign.
uint32_t Handle32(const void* handle);
template <typename Handle>
Handle HandleFrom32(uint32_t handle) {
  return reinterpret_cast<Handle>(static_cast<intptr_t>(static_cast<int32_t>(handle)));
}

// The shell's record for the agent's: first size, the same fields, the tip cut to fit its NUL.
NOTIFYICONDATAA ShellRecord(const Agent::Declarations::NotifyIconData& record);

// Adds (0), changes (1) or deletes (2) the icon; false when the shell refused or has no
// notification area.
bool NotifyIcon(int operation, const Agent::Declarations::NotifyIconData& record);

}  // namespace win32desktop
