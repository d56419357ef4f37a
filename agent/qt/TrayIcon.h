// The notification-area icon on Qt. Qt reports a whole click on the icon; it reaches the logic
// as the mouse message the shell would send for it (514 for the left button's release).
#pragma once

#include <QIcon>
#include <QSystemTrayIcon>
#include <functional>

#include "agent/Declarations.h"

namespace qtdesktop {

// Mouse messages of the icon, numbered as the shell numbers them.
inline constexpr int LeftButtonUp = 514;
inline constexpr int LeftButtonDoubleClick = 515;
inline constexpr int RightButtonUp = 517;
inline constexpr int MiddleButtonUp = 520;

class TrayIcon {
 public:
  // deliver receives the icon's mouse messages, from the event loop.
  explicit TrayIcon(std::function<void(int message)> deliver);

  // Adds the icon the record describes; false when it is already shown or the desktop has no
  // notification area.
  bool Add(const Agent::Declarations::NotifyIconData& record, const QIcon& icon);
  // Deletes the icon; false when none is shown.
  bool Delete();

 private:
  void Activated(QSystemTrayIcon::ActivationReason reason);

  std::function<void(int message)> deliver_;
  QSystemTrayIcon icon_;
  bool reportsMessages_ = false;
};

}  // namespace qtdesktop
