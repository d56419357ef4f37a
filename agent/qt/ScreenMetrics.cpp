#include "agent/qt/ScreenMetrics.h"

#include <QScreen>
#include <QStyle>

#include <cmath>

namespace qtdesktop {

namespace {

constexpr double TwipsPerInch = 1440;

double HorizontalTwips(const QScreen& screen, double pixels) {
  return pixels * TwipsPerInch / screen.logicalDotsPerInchX();
}

double VerticalTwips(const QScreen& screen, double pixels) {
  return pixels * TwipsPerInch / screen.logicalDotsPerInchY();
}

}  // namespace

ScreenFacts MeasureScreen(const QScreen& screen, const QStyle& style) {
  ScreenFacts facts;
  double ratio = screen.devicePixelRatio();
  facts.horizontalTwipsPerPixel = TwipsPerInch / (screen.logicalDotsPerInchX() * ratio);
  facts.verticalTwipsPerPixel = TwipsPerInch / (screen.logicalDotsPerInchY() * ratio);
  QRect whole = screen.geometry();
  facts.width = HorizontalTwips(screen, whole.width());
  facts.height = VerticalTwips(screen, whole.height());
  QRect work = screen.availableGeometry();
  facts.workLeft = HorizontalTwips(screen, work.left());
  facts.workTop = VerticalTwips(screen, work.top());
  facts.workWidth = HorizontalTwips(screen, work.width());
  facts.workHeight = VerticalTwips(screen, work.height());
  facts.scrollbarWidth = HorizontalTwips(screen, style.pixelMetric(QStyle::PM_ScrollBarExtent));
  return facts;
}

int HorizontalPixels(const QScreen& screen, int twips) {
  return static_cast<int>(std::lround(twips * screen.logicalDotsPerInchX() / TwipsPerInch));
}

int VerticalPixels(const QScreen& screen, int twips) {
  return static_cast<int>(std::lround(twips * screen.logicalDotsPerInchY() / TwipsPerInch));
}

}  // namespace qtdesktop
