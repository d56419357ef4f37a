// The screen as the agent measures it, in twips (1/1440 inch), from Qt's screen and style.
// Qt works in device-independent pixels; a twip count follows from the logical dots per inch,
// and twips per pixel counts device pixels: 1440 / (logical DPI x device pixel ratio).
#pragma once

#include <QRect>

class QScreen;
class QStyle;

namespace qtdesktop {

struct ScreenFacts {
  double horizontalTwipsPerPixel = 0;
  double verticalTwipsPerPixel = 0;
  double width = 0;  // the whole screen
  double height = 0;
  double workLeft = 0;  // the work area: the screen less panels and task bars
  double workTop = 0;
  double workWidth = 0;
  double workHeight = 0;
  double scrollbarWidth = 0;  // a vertical scroll bar of the style in use
};

// Measures screen with style.
ScreenFacts MeasureScreen(const QScreen& screen, const QStyle& style);

// Device-independent pixels of screen for a length in twips, rounded, across and down.
int HorizontalPixels(const QScreen& screen, int twips);
int VerticalPixels(const QScreen& screen, int twips);
// The box of pixels of screen for a box given in twips.
QRect PixelBox(const QScreen& screen, int left, int top, int width, int height);

}  // namespace qtdesktop
