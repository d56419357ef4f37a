// The system snapshot: the machine's power, system and screen facts and its screen fonts.
#include <array>
#include <cfloat>
#include <cmath>
#include <optional>

#include "agent/Window.h"
#include "databank/Data.h"
#include "platform/Forms.h"
#include "platform/Platform.h"

namespace Agent {

namespace {

// How a property is read and written.
enum class Form {
  Integer16,       // a 16-bit whole number, in integer form
  Integer32,       // a 32-bit whole number, in integer form
  BatteryPercent,  // a 16-bit reading scaled by 100 / 255, in signed form
  Single,          // a single-precision number, in single form
};

struct SnapshotRow {
  const char* key;
  SystemProperty property;
  Form form;
};

constexpr std::array<SnapshotRow, 13> propertyRows{{
    {"AC Status", SystemProperty::ACStatus, Form::Integer16},
    {"Battery full time", SystemProperty::BatteryFullTime, Form::Integer32},
    {"Battery life precent", SystemProperty::BatteryLifePercent, Form::BatteryPercent},
    {"Battery life time", SystemProperty::BatteryLifeTime, Form::Integer32},
    {"Battery status", SystemProperty::BatteryStatus, Form::Integer16},
    {"OS Build", SystemProperty::OSBuild, Form::Integer16},
    {"OS Platform", SystemProperty::OSPlatform, Form::Integer16},
    {"OS Version", SystemProperty::OSVersion, Form::Single},
    {"Scrollbar size", SystemProperty::ScrollBarSize, Form::Single},
    {"Desktop height", SystemProperty::WorkAreaHeight, Form::Single},
    {"Desktop width", SystemProperty::WorkAreaWidth, Form::Single},
    {"Desktop top edge", SystemProperty::WorkAreaTop, Form::Single},
    {"Desktop left edge", SystemProperty::WorkAreaLeft, Form::Single},
}};

std::optional<std::string> SingleForm(double value) {
  if (!std::isfinite(value) || std::abs(value) > FLT_MAX) return std::nullopt;
  return Forms::SingleText(static_cast<float>(value));
}

// The value's text, or nothing when it does not fit the width it is read in.
std::optional<std::string> Written(double value, Form form) {
  switch (form) {
    case Form::Integer16:
      if (auto number = Forms::ToInt16(value)) return Forms::IntegerText(*number);
      return std::nullopt;
    case Form::Integer32:
      if (auto number = Forms::ToInt32(value)) return Forms::IntegerText(*number);
      return std::nullopt;
    case Form::BatteryPercent:
      if (auto number = Forms::ToInt16(value))
        return Forms::SignedText(static_cast<double>(*number) / 255 * 100);
      return std::nullopt;
    case Form::Single:
      return SingleForm(value);
  }
  return std::nullopt;
}

}  // namespace

void Window::Store_all_info() {
  if (!superSplash_.Visible()) Notice("Detecting configuration changes", 0);
  BeepIfTicked();
  Data::RemoveAllSerials(sysInfoPath_, "Font");
  Stamp("Full store Time Date Stamp");

  // Each key is one step: a fact the desktop cannot supply, or one that does not fit, keeps
  // the value of the previous snapshot.
  auto write = [this](const char* key, std::optional<std::string> text) {
    if (text) Data::Set(sysInfoPath_, key, *text);
  };
  for (const SnapshotRow& row : propertyRows) {
    const std::optional<double> value = desktop_.ReadSystemProperty(row.property);
    write(row.key, value ? Written(*value, row.form) : std::nullopt);
  }
  const ScreenMetrics screen = desktop_.Screen();
  write("Screen height", SingleForm(screen.height));
  write("Screen width", SingleForm(screen.width));
  write("Horizontal twips per pixel", SingleForm(screen.twipsPerPixelX));
  write("Vertical per pixel", SingleForm(screen.twipsPerPixelY));

  const int fontCount = desktop_.ScreenFontCount();
  for (int index = 0; index < fontCount; ++index) {
    if (std::optional<std::string> name = desktop_.ScreenFont(index))
      Data::SimpleAddSerial(sysInfoPath_, "Font", *name, index + 1);
  }
  superSplash_.Hide();
}

}  // namespace Agent
