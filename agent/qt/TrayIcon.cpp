#include "agent/qt/TrayIcon.h"

#include <cstring>

#include "agent/qt/Text.h"

namespace qtdesktop {

namespace {

namespace Declarations = Agent::Declarations;

int MessageOf(QSystemTrayIcon::ActivationReason reason) {
  switch (reason) {
    case QSystemTrayIcon::Trigger:
      return LeftButtonUp;
    case QSystemTrayIcon::DoubleClick:
      return LeftButtonDoubleClick;
    case QSystemTrayIcon::Context:
      return RightButtonUp;
    case QSystemTrayIcon::MiddleClick:
      return MiddleButtonUp;
    case QSystemTrayIcon::Unknown:
      break;
  }
  return 0;
}

QString TipOf(const Declarations::NotifyIconData& record) {
  size_t length = strnlen(record.tip, Declarations::TipLength);
  return ToQString(std::string_view(record.tip, length));
}

}  // namespace

TrayIcon::TrayIcon(std::function<void(int message)> deliver) : deliver_(std::move(deliver)) {
  QObject::connect(&icon_, &QSystemTrayIcon::activated, &icon_,
                   [this](QSystemTrayIcon::ActivationReason reason) { Activated(reason); });
}

bool TrayIcon::Add(const Declarations::NotifyIconData& record, const QIcon& icon) {
  if (icon_.isVisible() || !QSystemTrayIcon::isSystemTrayAvailable()) return false;
  if (record.flags & Declarations::NotifyIconIconValid) icon_.setIcon(icon);
  if (record.flags & Declarations::NotifyIconTipValid) icon_.setToolTip(TipOf(record));
  reportsMessages_ = (record.flags & Declarations::NotifyIconMessageValid) != 0;
  icon_.show();
  return true;
}

bool TrayIcon::Delete() {
  if (!icon_.isVisible()) return false;
  icon_.hide();
  return true;
}

void TrayIcon::Activated(QSystemTrayIcon::ActivationReason reason) {
  int message = MessageOf(reason);
  if (!reportsMessages_ || message == 0) return;
  // Qt reports the click from inside the icon's own mouse handler, and the logic deletes the
  // icon on it: the message is handed on from the event loop instead.
  QMetaObject::invokeMethod(
      &icon_, [this, message] { deliver_(message); }, Qt::QueuedConnection);
}

}  // namespace qtdesktop
