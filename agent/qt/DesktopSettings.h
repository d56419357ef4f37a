// Changes of the desktop's settings, told in the agent's terms:
//  - the desktop portal's SettingChanged (org.freedesktop.portal.Settings on the session bus, as
//    GNOME, KDE and others send it): the colour scheme, accent colour and theme are a change of the
//    system colours; fonts, cursors, icons, the wallpaper and the double-click time are setting
//    changes with the number Windows gives the same change (table in DesktopSettings.cpp);
//  - Qt's own font of the application changing (XSETTINGS on X11): a font setting change;
//  - the time zone (the file /etc/localtime, or KELO_LOCALTIME, pointing elsewhere or changing):
//    a time change.
// Where a service is missing, its part stays silent.
#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "agent/Desktop.h"

namespace qtdesktop {

// Windows' numbers of the setting changes the desktop reports.
inline constexpr int16_t DesktopWallpaperSetting = 0x14;  // SPI_SETDESKWALLPAPER
inline constexpr int16_t DoubleClickTimeSetting = 0x20;   // SPI_SETDOUBLECLICKTIME
inline constexpr int16_t FontsSetting = 0x2A;             // SPI_SETNONCLIENTMETRICS
inline constexpr int16_t CursorsSetting = 0x57;           // SPI_SETCURSORS
inline constexpr int16_t IconsSetting = 0x58;             // SPI_SETICONS

// What a portal setting's change is to the agent: a change of the system colours, or a setting
// change with its number; nothing for settings the agent does not report.
struct SettingReport {
  bool colours = false;
  int16_t setting = 0;
  bool operator==(const SettingReport&) const = default;
};
std::optional<SettingReport> PortalSettingReport(std::string_view space, std::string_view key);

class DesktopSettings : public QObject {
  Q_OBJECT

 public:
  explicit DesktopSettings(Agent::DesktopEvents& events);

  void Stop();  // delivers nothing more

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private slots:
  // The new value itself is not needed: a change is a change.
  void SettingChanged(const QString& space, const QString& key);

 private:
  void WatchTimeZone();
  void LookAtTimeZone();

  Agent::DesktopEvents* events_;  // none once stopped
  QFileSystemWatcher timeZoneWatch_;
  QString timeZoneFile_;
  std::string timeZone_;  // what the file was last: its target and contents
};

}  // namespace qtdesktop
