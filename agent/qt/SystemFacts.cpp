/*
 * Answers the thirteen system properties and the primary screen's metrics, reading every value
 * afresh on each call. ReadSystemProperty sends each property to one of three readers: power from
 * the power-supply folder, the operating system from the mapped kernel release, and work area and
 * scroll bar from the primary screen measured with Qt's style. An empty result means the value
 * could not be found.
 */
#include "agent/qt/SystemFacts.h"

#include <QApplication>
#include <QScreen>
#include <QStyle>

#include "agent/qt/KernelRelease.h"
#include "agent/qt/PowerSupply.h"
#include "agent/qt/ScreenMetrics.h"

namespace qtdesktop {

namespace {

using Agent::SystemProperty;

std::optional<ScreenFacts> PrimaryScreenFacts() {
  QScreen* screen = QGuiApplication::primaryScreen();
  QStyle* style = QApplication::style();
  // With no primary screen or no style, every screen property is empty and MeasurePrimaryScreen
  // returns default metrics.
  if (!screen || !style) return std::nullopt;
  return MeasureScreen(*screen, *style);
}

std::optional<double> PowerProperty(SystemProperty property) {
  PowerFacts power = ReadPowerSupply(PowerSupplyRoot());
  switch (property) {
    case SystemProperty::ACStatus:
      return power.acStatus;
    case SystemProperty::BatteryStatus:
      return power.batteryFlags;
    case SystemProperty::BatteryLifePercent:
      return power.batteryPercent;
    case SystemProperty::BatteryLifeTime:
      // The seconds are integers and are widened to double, as the property type requires.
      return static_cast<double>(power.lifeSeconds);
    // Only BatteryFullTime reaches this default when called through ReadSystemProperty.
    default:
      return static_cast<double>(power.fullLifeSeconds);
  }
}

std::optional<double> OperatingSystemProperty(SystemProperty property) {
  OperatingSystemFacts system = MapKernelRelease(CurrentKernelRelease());
  // The platform always has a value; version and build may be missing.
  if (property == SystemProperty::OSPlatform) return system.platform;
  if (property == SystemProperty::OSVersion) {
    if (!system.version) return std::nullopt;
    return *system.version;
  }
  // Through ReadSystemProperty only OSBuild gets this far.
  if (!system.build) return std::nullopt;
  return *system.build;
}

std::optional<double> ScreenProperty(SystemProperty property) {
  std::optional<ScreenFacts> screen = PrimaryScreenFacts();
  if (!screen) return std::nullopt;
  switch (property) {
    case SystemProperty::WorkAreaTop:
      return screen->workTop;
    case SystemProperty::WorkAreaLeft:
      return screen->workLeft;
    case SystemProperty::WorkAreaHeight:
      return screen->workHeight;
    case SystemProperty::WorkAreaWidth:
      return screen->workWidth;
    // Through ReadSystemProperty only ScrollBarSize reaches this default.
    default:
      return screen->scrollbarWidth;
  }
}

}  // namespace

std::optional<double> ReadSystemProperty(SystemProperty property) {
  // The cases cover all thirteen properties; a value outside the enum falls through to the empty
  // result below.
  switch (property) {
    case SystemProperty::ACStatus:
    case SystemProperty::BatteryStatus:
    case SystemProperty::BatteryLifePercent:
    case SystemProperty::BatteryLifeTime:
    case SystemProperty::BatteryFullTime:
      return PowerProperty(property);
    case SystemProperty::OSPlatform:
    case SystemProperty::OSVersion:
    case SystemProperty::OSBuild:
      return OperatingSystemProperty(property);
    case SystemProperty::WorkAreaTop:
    case SystemProperty::WorkAreaLeft:
    case SystemProperty::WorkAreaHeight:
    case SystemProperty::WorkAreaWidth:
    case SystemProperty::ScrollBarSize:
      return ScreenProperty(property);
  }
  return std::nullopt;
}

// The fields stay at their defaults when no screen can be measured.
Agent::ScreenMetrics MeasurePrimaryScreen() {
  Agent::ScreenMetrics metrics;
  if (std::optional<ScreenFacts> screen = PrimaryScreenFacts()) {
    metrics.width = screen->width;
    metrics.height = screen->height;
    metrics.twipsPerPixelX = screen->horizontalTwipsPerPixel;
    metrics.twipsPerPixelY = screen->verticalTwipsPerPixel;
  }
  return metrics;
}

}  // namespace qtdesktop
