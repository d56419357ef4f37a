/*
 * Turns the agent's notification-icon record into the shell's NOTIFYICONDATAA and hands it to
 * Shell_NotifyIconA. NotifyIcon maps the agent's operation to the shell's message, and ShellRecord
 * widens the handles back from 32 bits.
 */
#include "agent/win32/TrayIcon.h"

#include <algorithm>

namespace win32desktop {

namespace Declarations = Agent::Declarations;

uint32_t Handle32(const void* handle) {
  return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(handle));
}

NOTIFYICONDATAA ShellRecord(const Declarations::NotifyIconData& record) {
  NOTIFYICONDATAA shell{};
  shell.cbSize = NOTIFYICONDATAA_V1_SIZE;
  shell.hWnd = HandleFrom32<HWND>(record.window);
  shell.uID = record.identifier;
  // Only the message, icon and tip flags pass, so flags 7 keeps all three and any higher bit is
  // dropped.
  shell.uFlags = record.flags & (NIF_MESSAGE | NIF_ICON | NIF_TIP);
  shell.uCallbackMessage = record.callbackMessage;
  shell.hIcon = HandleFrom32<HICON>(record.icon);
  constexpr size_t tipRoom = std::min<size_t>(sizeof(shell.szTip), Declarations::TipLength);
  std::copy_n(record.tip, tipRoom, shell.szTip);
  // The NUL goes over the last copied character, so a tip that fills all the room loses its last
  // character.
  shell.szTip[tipRoom - 1] = '\0';
  return shell;
}

bool NotifyIcon(int operation, const Declarations::NotifyIconData& record) {
  DWORD message;
  switch (operation) {
    case Declarations::NotifyIconAdd:
      message = NIM_ADD;
      break;
    case Declarations::NotifyIconModify:
      message = NIM_MODIFY;
      break;
    case Declarations::NotifyIconDelete:
      message = NIM_DELETE;
      break;
    // An unknown operation never reaches the shell.
    default:
      return false;
  }
  NOTIFYICONDATAA shell = ShellRecord(record);
  return Shell_NotifyIconA(message, &shell) != FALSE;
}

}  // namespace win32desktop
