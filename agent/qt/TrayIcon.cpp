#include "agent/qt/TrayIcon.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>
#include <cstring>

#include "agent/qt/Text.h"

namespace qtdesktop {

namespace {

namespace Declarations = Agent::Declarations;

// A notification area that is not there yet is looked for this often.
constexpr int TrayLookMilliseconds = 1000;

int MessageOf(QSystemTrayIcon::ActivationReason reason) {
  switch (reason) {
    case QSystemTrayIcon::Trigger:
      return Declarations::LeftButtonUpMessage;
    case QSystemTrayIcon::DoubleClick:
      return Declarations::LeftButtonDoubleClickMessage;
    case QSystemTrayIcon::Context:
      return Declarations::RightButtonUpMessage;
    case QSystemTrayIcon::MiddleClick:
      return Declarations::MiddleButtonUpMessage;
    case QSystemTrayIcon::Unknown:
      break;
  }
  return 0;
}

QString TipOf(const Declarations::NotifyIconData& record) {
  size_t length = strnlen(record.tip, Declarations::TipLength);
  return ToQString(std::string_view(record.tip, length));
}

// Qt draws an icon on an XEmbed tray in a small window of its own of this class.
bool IsXEmbedIconWindow(const QObject* object) {
  return object && std::strcmp(object->metaObject()->className(), "QSystemTrayIconSys") == 0;
}

bool XEmbedIconShown() {
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (IsXEmbedIconWindow(widget) && widget->isVisible()) return true;
  return false;
}

}  // namespace

TrayIcon::TrayIcon(std::function<void(int message)> deliver, std::function<void()> trayAppeared)
    : deliver_(std::move(deliver)), trayAppeared_(std::move(trayAppeared)) {
  connect(&icon_, &QSystemTrayIcon::activated, this,
          [this](QSystemTrayIcon::ActivationReason reason) { Activated(reason); });
  connect(&trayLook_, &QTimer::timeout, this, [this] { LookForTray(); });
  if (QCoreApplication::instance()) QCoreApplication::instance()->installEventFilter(this);
}

bool TrayIcon::Add(const Declarations::NotifyIconData& record, const QIcon& icon) {
  if (icon_.isVisible()) return false;
  if (!QSystemTrayIcon::isSystemTrayAvailable()) {
    trayLook_.start(TrayLookMilliseconds);
    return false;
  }
  trayLook_.stop();
  if (record.flags & Declarations::NotifyIconIconValid) icon_.setIcon(icon);
  if (record.flags & Declarations::NotifyIconTipValid) icon_.setToolTip(TipOf(record));
  reportsMessages_ = (record.flags & Declarations::NotifyIconMessageValid) != 0;
  icon_.show();
  return true;
}

bool TrayIcon::Delete() {
  // An icon deleted before it could be added is no longer wanted either.
  trayLook_.stop();
  if (!icon_.isVisible()) return false;
  icon_.hide();
  return true;
}

void TrayIcon::LookForTray() {
  if (!QSystemTrayIcon::isSystemTrayAvailable()) return;
  trayLook_.stop();
  trayAppeared_();
}

// The left button's press is reported by Qt as a whole click; on an XEmbed tray the release
// follows through the event filter.
void TrayIcon::Activated(QSystemTrayIcon::ActivationReason reason) {
  if (reason == QSystemTrayIcon::Trigger && XEmbedIconShown()) return;
  DeliverLater(MessageOf(reason));
}

bool TrayIcon::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonRelease && IsXEmbedIconWindow(watched) &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
    DeliverLater(Declarations::LeftButtonUpMessage);
  return false;
}

// Qt reports a click from inside the icon's own mouse handler, and the logic deletes the icon on
// it: the message is handed on from the event loop instead.
void TrayIcon::DeliverLater(int message) {
  if (!reportsMessages_ || message == 0) return;
  QMetaObject::invokeMethod(
      this, [this, message] { deliver_(message); }, Qt::QueuedConnection);
}

}  // namespace qtdesktop
