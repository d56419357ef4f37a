/*
 * Turns three kinds of desktop change into calls on the agent's DesktopEvents. The first is portal
 * SettingChanged signals on the session bus, matched against a table. The second is the
 * application's font change, seen by an event filter. The third is the time-zone file changing,
 * seen through a watch on its folder and on the file and confirmed by comparing the file's link
 * target and contents. All three paths go through events_, so once Stop clears it nothing more is
 * delivered, while the connections and watches stay in place.
 */
#include "agent/qt/DesktopSettings.h"

#include <QDBusConnection>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <cstdlib>

namespace qtdesktop {

namespace {

// One row of the table, tying a portal namespace and key to the report its change gives.
struct PortalSetting {
  std::string_view space;
  std::string_view key;  // empty: every key of the space
  SettingReport report;
};

constexpr SettingReport Colours{true, 0};
constexpr SettingReport Setting(int16_t number) {
  return {false, number};
}

// Searched in order and the first match wins. The two KDE colour groups have an empty key, so any
// key changing in them reports a colour change.
const PortalSetting PortalSettings[] = {
    {"org.freedesktop.appearance", "color-scheme", Colours},
    {"org.freedesktop.appearance", "accent-color", Colours},
    {"org.freedesktop.appearance", "contrast", Colours},
    {"org.gnome.desktop.interface", "gtk-theme", Colours},
    {"org.gnome.desktop.interface", "color-scheme", Colours},
    {"org.gnome.desktop.interface", "font-name", Setting(FontsSetting)},
    {"org.gnome.desktop.interface", "document-font-name", Setting(FontsSetting)},
    {"org.gnome.desktop.interface", "monospace-font-name", Setting(FontsSetting)},
    {"org.gnome.desktop.interface", "text-scaling-factor", Setting(FontsSetting)},
    {"org.gnome.desktop.interface", "cursor-theme", Setting(CursorsSetting)},
    {"org.gnome.desktop.interface", "cursor-size", Setting(CursorsSetting)},
    {"org.gnome.desktop.interface", "icon-theme", Setting(IconsSetting)},
    {"org.gnome.desktop.background", "picture-uri", Setting(DesktopWallpaperSetting)},
    {"org.gnome.desktop.background", "picture-uri-dark", Setting(DesktopWallpaperSetting)},
    {"org.gnome.desktop.peripherals.mouse", "double-click", Setting(DoubleClickTimeSetting)},
    {"org.kde.kdeglobals.General", "ColorScheme", Colours},
    {"org.kde.kdeglobals.General", "font", Setting(FontsSetting)},
    {"org.kde.kdeglobals.Icons", "Theme", Setting(IconsSetting)},
    {"org.kde.kcminputrc.Mouse", "cursorTheme", Setting(CursorsSetting)},
    {"org.kde.kdeglobals.Colors:View", "", Colours},
    {"org.kde.kdeglobals.Colors:Window", "", Colours},
};

// The file's target (a link names the zone) and contents (a copied zone file).
std::string TimeZoneIdentity(const QString& file) {
  // An unreadable file leaves the contents empty and a file that is not a link gives an empty
  // target. The identity therefore still differs whenever either part changes.
  QFile zone(file);
  QByteArray contents;
  if (zone.open(QIODevice::ReadOnly)) contents = zone.readAll();
  return QFileInfo(file).symLinkTarget().toStdString() + '\n' + contents.toStdString();
}

}  // namespace

std::optional<SettingReport> PortalSettingReport(std::string_view space, std::string_view key) {
  for (const PortalSetting& setting : PortalSettings)
    if (setting.space == space && (setting.key.empty() || setting.key == key))
      return setting.report;
  return std::nullopt;
}

DesktopSettings::DesktopSettings(Agent::DesktopEvents& events) : events_(&events) {
  QDBusConnection::sessionBus().connect(QStringLiteral("org.freedesktop.portal.Desktop"),
                                        QStringLiteral("/org/freedesktop/portal/desktop"),
                                        QStringLiteral("org.freedesktop.portal.Settings"),
                                        QStringLiteral("SettingChanged"), this,
                                        SLOT(SettingChanged(QString, QString)));
  // The filter sees the events sent to the application object, where Qt delivers
  // ApplicationFontChange.
  QGuiApplication::instance()->installEventFilter(this);
  WatchTimeZone();
}

void DesktopSettings::Stop() {
  events_ = nullptr;
}

void DesktopSettings::SettingChanged(const QString& space, const QString& key) {
  // The lookup runs before the stopped check. Only a listed namespace and key reaches the agent;
  // for example, org.gnome.desktop.interface with cursor-size becomes
  // SettingChanged(CursorsSetting).
  std::optional<SettingReport> report = PortalSettingReport(space.toStdString(), key.toStdString());
  if (!events_ || !report) return;
  if (report->colours)
    events_->SystemColorsChanged();
  else
    events_->SettingChanged(report->setting);
}

bool DesktopSettings::eventFilter(QObject* watched, QEvent* event) {
  if (events_ && watched == QGuiApplication::instance() &&
      event->type() == QEvent::ApplicationFontChange)
    events_->SettingChanged(FontsSetting);
  // Returning false lets every event go on to its normal handling; the filter only watches.
  return false;
}

// The folder is watched, not the file: a new zone replaces the link, which a watch on the file
// would lose.
void DesktopSettings::WatchTimeZone() {
  // A KELO_LOCALTIME that is set but empty counts as unset.
  const char* configured = std::getenv("KELO_LOCALTIME");
  timeZoneFile_ = configured && *configured ? QString::fromLocal8Bit(configured)
                                            : QStringLiteral("/etc/localtime");
  timeZone_ = TimeZoneIdentity(timeZoneFile_);
  timeZoneWatch_.addPath(QFileInfo(timeZoneFile_).absolutePath());
  timeZoneWatch_.addPath(timeZoneFile_);
  connect(&timeZoneWatch_, &QFileSystemWatcher::directoryChanged, this,
          [this] { LookAtTimeZone(); });
  connect(&timeZoneWatch_, &QFileSystemWatcher::fileChanged, this, [this] { LookAtTimeZone(); });
}

void DesktopSettings::LookAtTimeZone() {
  std::string now = TimeZoneIdentity(timeZoneFile_);
  // A watched file that is replaced can drop out of the watcher's list, so it is added again on
  // each look, before the comparison.
  if (!timeZoneWatch_.files().contains(timeZoneFile_)) timeZoneWatch_.addPath(timeZoneFile_);
  // Only a different target or different contents report a time change. The new identity is stored
  // even when stopped, so later looks compare against it.
  if (now == timeZone_) return;
  timeZone_ = now;
  if (events_) events_->TimeChanged();
}

}  // namespace qtdesktop
