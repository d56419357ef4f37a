#include "agent/qt/ScreenMetrics.h"

#include <QScreen>
#include <QStyle>

#include <cmath>

namespace qtdesktop {

namespace {

constexpr double TwipsPerInch = 1440;

// Device pixels of a length in Qt's device-independent pixels: a whole number, as the screen has.
double DevicePixels(const QScreen& screen, int pixels) {
  return std::round(pixels * screen.devicePixelRatio());
}

}  // namespace

// Every figure is device pixels times twips per pixel, so they agree with each other at any scale.
ScreenFacts MeasureScreen(const QScreen& screen, const QStyle& style) {
  ScreenFacts facts;
  double ratio = screen.devicePixelRatio();
  facts.horizontalTwipsPerPixel = TwipsPerInch / (screen.logicalDotsPerInchX() * ratio);
  facts.verticalTwipsPerPixel = TwipsPerInch / (screen.logicalDotsPerInchY() * ratio);
  auto across = [&](int pixels) {
    return DevicePixels(screen, pixels) * facts.horizontalTwipsPerPixel;
  };
  auto down = [&](int pixels) {
    return DevicePixels(screen, pixels) * facts.verticalTwipsPerPixel;
  };
  QRect whole = screen.geometry();
  facts.width = across(whole.width());
  facts.height = down(whole.height());
  QRect work = screen.availableGeometry();
  facts.workLeft = across(work.left());
  facts.workTop = down(work.top());
  facts.workWidth = across(work.width());
  facts.workHeight = down(work.height());
  facts.scrollbarWidth = across(style.pixelMetric(QStyle::PM_ScrollBarExtent));
  return facts;
}

int HorizontalPixels(const QScreen& screen, int twips) {
  return static_cast<int>(std::lround(twips * screen.logicalDotsPerInchX() / TwipsPerInch));
}

int VerticalPixels(const QScreen& screen, int twips) {
  return static_cast<int>(std::lround(twips * screen.logicalDotsPerInchY() / TwipsPerInch));
}

QRect PixelBox(const QScreen& screen, int left, int top, int width, int height) {
  return QRect(HorizontalPixels(screen, left), VerticalPixels(screen, top),
               HorizontalPixels(screen, width), VerticalPixels(screen, height));
}

}  // namespace qtdesktop
