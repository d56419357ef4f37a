/*
 * Answers the agent's system-property queries from the power status, the Windows version and the
 * screen's work area, turning pixel measures into twips with the screen resolution.
 * ReadSystemProperty sends each property to one of three readers, and each reader returns nothing
 * when its system call fails. MeasurePrimaryScreen gives the primary screen's size in twips, and
 * ScreenFontFamilies gives the screen's font families.
 */
#include "agent/win32/SystemFacts.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "agent/win32/Twips.h"
#include "platform/win32/WindowsApi.h"

namespace win32desktop {

namespace {

using Agent::SystemProperty;

// The "cannot tell" of a 32-bit battery time.
constexpr DWORD UnknownTime = 0xFFFFFFFF;

std::optional<double> PowerProperty(SystemProperty property) {
  SYSTEM_POWER_STATUS status{};
  if (!GetSystemPowerStatus(&status)) return std::nullopt;
  auto seconds = [](DWORD time) {
    // An unknown time becomes -1; any other time is read as a signed 32-bit count of seconds.
    return time == UnknownTime ? -1.0 : static_cast<double>(static_cast<int32_t>(time));
  };
  switch (property) {
    case SystemProperty::ACStatus:
      return status.ACLineStatus;
    case SystemProperty::BatteryStatus:
      return status.BatteryFlag;
    case SystemProperty::BatteryLifePercent:
      return status.BatteryLifePercent;
    case SystemProperty::BatteryLifeTime:
      return seconds(status.BatteryLifeTime);
    default:
      // This branch is reached for BatteryFullTime, the only power property left.
      return seconds(status.BatteryFullLifeTime);
  }
}

// RtlGetVersion reports the real version; GetVersionExA answers what the program's manifest
// claims to know, and is the fallback where ntdll lacks the call.
std::optional<OSVERSIONINFOA> WindowsVersion() {
  using RtlGetVersionCall = LONG(WINAPI*)(OSVERSIONINFOW*);
  OSVERSIONINFOW wide{};
  wide.dwOSVersionInfoSize = sizeof(wide);
  HMODULE ntdll = GetModuleHandleA("ntdll.dll");
  FARPROC procedure = ntdll ? GetProcAddress(ntdll, "RtlGetVersion") : nullptr;
  OSVERSIONINFOA version{};
  version.dwOSVersionInfoSize = sizeof(version);
  if (procedure) {
    RtlGetVersionCall rtlGetVersion;
    // memcpy turns the FARPROC into the call's own pointer type; a return of 0 means success.
    std::memcpy(&rtlGetVersion, &procedure, sizeof(procedure));
    if (rtlGetVersion(&wide) == 0) {
      // Only the numbers are copied; the service-pack text stays empty.
      version.dwMajorVersion = wide.dwMajorVersion;
      version.dwMinorVersion = wide.dwMinorVersion;
      version.dwBuildNumber = wide.dwBuildNumber;
      version.dwPlatformId = wide.dwPlatformId;
      return version;
    }
  }
  if (!GetVersionExA(&version)) return std::nullopt;
  return version;
}

std::optional<double> OperatingSystemProperty(SystemProperty property) {
  std::optional<OSVERSIONINFOA> version = WindowsVersion();
  // Without any version, every operating-system property is unknown.
  if (!version) return std::nullopt;
  if (property == SystemProperty::OSPlatform) return version->dwPlatformId;
  if (property == SystemProperty::OSVersion)
    return VersionNumber(version->dwMajorVersion, version->dwMinorVersion);
  // Only the low word is the build on the old systems that put more in it.
  return version->dwBuildNumber & 0xFFFF;
}

std::optional<double> ScreenProperty(SystemProperty property) {
  const Resolution resolution = ScreenResolution();
  const double across = TwipsPerPixelAcross(resolution);
  const double down = TwipsPerPixelDown(resolution);
  // The scroll-bar width needs no work area, so it is answered before that call can fail.
  if (property == SystemProperty::ScrollBarSize) return GetSystemMetrics(SM_CXVSCROLL) * across;
  RECT work{};
  if (!SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0)) return std::nullopt;
  switch (property) {
    case SystemProperty::WorkAreaTop:
      return work.top * down;
    case SystemProperty::WorkAreaLeft:
      return work.left * across;
    case SystemProperty::WorkAreaHeight:
      return (work.bottom - work.top) * down;
    default:
      // This branch is reached for WorkAreaWidth; for example, a work area from 0 to 1920 pixels
      // at 15 twips a pixel gives 28800.
      return (work.right - work.left) * across;
  }
}

int CALLBACK AddFamily(const LOGFONTA* font, const TEXTMETRICA*, DWORD, LPARAM names) {
  auto& families = *reinterpret_cast<std::vector<std::string>*>(names);
  std::string name(font->lfFaceName, strnlen(font->lfFaceName, LF_FACESIZE));
  // Each family comes once for each of its character sets.
  if (std::find(families.begin(), families.end(), name) == families.end())
    families.push_back(std::move(name));
  // Returning 1 lets the enumeration continue to the last family.
  return 1;
}

}  // namespace

float VersionNumber(unsigned major, unsigned minor) {
  // The minor number counts as hundredths, capped at 99: 6 and 1 give 6.01, and 10 and 0 give
  // 10.0.
  return static_cast<float>(major + std::min(minor, 99u) / 100.0);
}

std::optional<double> ReadSystemProperty(SystemProperty property) {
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
  // Reached only for a value the switch does not name.
  return std::nullopt;
}

Agent::ScreenMetrics MeasurePrimaryScreen() {
  const Resolution resolution = ScreenResolution();
  Agent::ScreenMetrics metrics;
  metrics.twipsPerPixelX = TwipsPerPixelAcross(resolution);
  metrics.twipsPerPixelY = TwipsPerPixelDown(resolution);
  // SM_CXSCREEN and SM_CYSCREEN are the primary screen's size in pixels, so a width of 1920 pixels
  // at 15 twips a pixel is 28800.
  metrics.width = GetSystemMetrics(SM_CXSCREEN) * metrics.twipsPerPixelX;
  metrics.height = GetSystemMetrics(SM_CYSCREEN) * metrics.twipsPerPixelY;
  return metrics;
}

std::vector<std::string> ScreenFontFamilies() {
  std::vector<std::string> families;
  HDC screen = GetDC(nullptr);
  // Without a screen context the list is empty.
  if (!screen) return families;
  LOGFONTA every{};
  every.lfCharSet = DEFAULT_CHARSET;  // every family in every character set
  EnumFontFamiliesExA(screen, &every, AddFamily, reinterpret_cast<LPARAM>(&families), 0);
  ReleaseDC(nullptr, screen);
  // The families come in the order the system enumerates them, each name once.
  return families;
}

}  // namespace win32desktop
