/*
 * Table test of PortalSettingReport. Each case pairs a settings namespace and key with the
 * expected report: a colours report with number zero, a setting number with the colours flag off,
 * or no report at all. Each pair is checked on its own.
 */
#include "agent/qt/DesktopSettings.h"

#include <gtest/gtest.h>

namespace qtdesktop {
namespace {

// Which portal settings the agent reports, and as what: colours, or Windows' setting number.
TEST(PortalSettingReportTest, SettingsMapToColoursOrWindowsNumbers) {
  // report is empty when the pair must not be reported.
  struct Case {
    const char* space;
    const char* key;
    std::optional<SettingReport> report;
  };
  // The last three cases show that no report is given for an unlisted key in a known namespace,
  // for an empty key, or for a listed key in an unknown namespace.
  const Case cases[] = {
      {"org.freedesktop.appearance", "color-scheme", SettingReport{true, 0}},
      {"org.gnome.desktop.interface", "gtk-theme", SettingReport{true, 0}},
      {"org.gnome.desktop.interface", "font-name", SettingReport{false, 0x2A}},
      {"org.gnome.desktop.interface", "cursor-theme", SettingReport{false, 0x57}},
      {"org.gnome.desktop.interface", "icon-theme", SettingReport{false, 0x58}},
      {"org.gnome.desktop.background", "picture-uri", SettingReport{false, 0x14}},
      {"org.gnome.desktop.peripherals.mouse", "double-click", SettingReport{false, 0x20}},
      {"org.kde.kdeglobals.Colors:View", "BackgroundNormal", SettingReport{true, 0}},
      {"org.gnome.desktop.interface", "clock-format", std::nullopt},
      {"org.freedesktop.appearance", "", std::nullopt},
      {"org.example.other", "color-scheme", std::nullopt},
  };
  for (const Case& item : cases) {
    // Names the failing pair in the output, since every case runs in one test.
    SCOPED_TRACE(std::string(item.space) + " " + item.key);
    EXPECT_EQ(PortalSettingReport(item.space, item.key), item.report);
  }
}

}  // namespace
}  // namespace qtdesktop
