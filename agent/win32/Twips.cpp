/*
 * Converts twips to screen pixels and points to CreateFont heights using the screen's logical
 * resolution. The 96-dpi defaults stand when the device context or either reading fails.
 */
#include "agent/win32/Twips.h"

#include <cmath>

#include "platform/win32/WindowsApi.h"

namespace win32desktop {

namespace {

constexpr double PointsPerInch = 72;

int Scale(int twips, int dotsPerInch) {
  // TwipsPerInch is a double, so the division is exact before rounding: 120 twips at 96 dpi gives
  // 8 pixels.
  return static_cast<int>(std::lround(twips * dotsPerInch / TwipsPerInch));
}

}  // namespace

Resolution ScreenResolution() {
  Resolution resolution;
  HDC screen = GetDC(nullptr);
  if (!screen) return resolution;
  const int across = GetDeviceCaps(screen, LOGPIXELSX);
  const int down = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  if (across > 0) resolution.dotsPerInchX = across;
  if (down > 0) resolution.dotsPerInchY = down;
  return resolution;
}

int PixelsAcross(const Resolution& resolution, int twips) {
  return Scale(twips, resolution.dotsPerInchX);
}

int PixelsDown(const Resolution& resolution, int twips) {
  return Scale(twips, resolution.dotsPerInchY);
}

double TwipsPerPixelAcross(const Resolution& resolution) {
  return TwipsPerInch / resolution.dotsPerInchX;
}

double TwipsPerPixelDown(const Resolution& resolution) {
  return TwipsPerInch / resolution.dotsPerInchY;
}

int FontHeight(const Resolution& resolution, double points) {
  // At 96 dpi, 9 points gives -12.
  return -static_cast<int>(std::lround(points * resolution.dotsPerInchY / PointsPerInch));
}

}  // namespace win32desktop
