/*
 * Passes the notification-area call straight to the desktop and returns its success.
 */
#include "agent/Declarations.h"

#include "agent/Desktop.h"

namespace Agent::Declarations {

bool Shell_NotifyIcon(Desktop& desktop, int operation, const NotifyIconData& record) {
  return desktop.NotifyIcon(operation, record);
}

}  // namespace Agent::Declarations
