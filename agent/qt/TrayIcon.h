// The notification-area icon on Qt. The icon's clicks reach the logic as the mouse messages the
// shell would send for them (514 for the left button's release):
//  - on an XEmbed tray (X11) Qt reports the left button on its press; the icon's own window is
//    watched for the release, which alone is reported;
//  - on a StatusNotifierItem host (a D-Bus tray) the host reports only a whole activation, which
//    is taken as the release.
// An icon that cannot be added because no notification area exists yet is added as soon as one
// appears (the tray often starts after the agent at login).
#pragma once

#include <QIcon>
#include <QObject>
#include <QSystemTrayIcon>
#include <QTimer>
#include <functional>

#include "agent/Declarations.h"

namespace qtdesktop {

class TrayIcon : public QObject {
 public:
  // deliver receives the icon's mouse messages, from the event loop; trayAppeared runs when a
  // notification area appears after an add failed for the lack of one.
  TrayIcon(std::function<void(int message)> deliver, std::function<void()> trayAppeared);

  // Adds the icon the record describes; false when it is already shown or the desktop has no
  // notification area.
  bool Add(const Agent::Declarations::NotifyIconData& record, const QIcon& icon);
  // Deletes the icon; false when none is shown.
  bool Delete();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Activated(QSystemTrayIcon::ActivationReason reason);
  void DeliverLater(int message);
  void LookForTray();

  std::function<void(int message)> deliver_;
  std::function<void()> trayAppeared_;
  QSystemTrayIcon icon_;
  QTimer trayLook_;
  bool reportsMessages_ = false;
};

}  // namespace qtdesktop
