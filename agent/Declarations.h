// The notification-area call and the record it takes. The record keeps its 88-byte form with
// 32-bit handles and a 64-character tip of 8-bit characters, so that a Win32 desktop can hand it
// to the shell as it is; other desktops read the fields they need.
#pragma once

#include <cstdint>

namespace Agent {

class Desktop;

namespace Declarations {

// Operations of the notification-area call.
constexpr int NotifyIconAdd = 0;
constexpr int NotifyIconModify = 1;  // not used by the agent
constexpr int NotifyIconDelete = 2;

// Which fields of the record carry a value.
constexpr uint32_t NotifyIconMessageValid = 1;
constexpr uint32_t NotifyIconIconValid = 2;
constexpr uint32_t NotifyIconTipValid = 4;

// Mouse messages of the icon, reported back as the main window's mouse-move x.
constexpr uint32_t MouseMoveMessage = 512;
constexpr uint32_t LeftButtonUpMessage = 514;
constexpr uint32_t LeftButtonDoubleClickMessage = 515;
constexpr uint32_t RightButtonUpMessage = 517;
constexpr uint32_t MiddleButtonUpMessage = 520;

constexpr int TipLength = 64;  // the tip's characters including the terminating NUL

struct NotifyIconData {
  uint32_t recordSize = 0;
  uint32_t window = 0;  // handle of the window that receives the icon's messages
  uint32_t identifier = 0;
  uint32_t flags = 0;
  uint32_t callbackMessage = 0;
  uint32_t icon = 0;  // handle of the icon shown
  char tip[TipLength] = {};
};
static_assert(sizeof(NotifyIconData) == 88);

// Adds, changes or deletes a notification-area icon through the desktop. True when the desktop
// carried it out; adding an icon already present or deleting one that is absent fails.
bool Shell_NotifyIcon(Desktop& desktop, int operation, const NotifyIconData& record);

}  // namespace Declarations
}  // namespace Agent
