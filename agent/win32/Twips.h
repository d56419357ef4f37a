// Twips (1/1440 inch) and the screen's pixels: the layouts are in twips, windows in pixels.
#pragma once

namespace win32desktop {

// The screen's logical resolution in dots per inch (96 at the usual setting).
struct Resolution {
  int dotsPerInchX = 96;
  int dotsPerInchY = 96;
};

// The primary screen's resolution, read from its device context.
Resolution ScreenResolution();

inline constexpr double TwipsPerInch = 1440;

int PixelsAcross(const Resolution& resolution, int twips);
int PixelsDown(const Resolution& resolution, int twips);
double TwipsPerPixelAcross(const Resolution& resolution);
double TwipsPerPixelDown(const Resolution& resolution);
// The height of a font of this many points as CreateFont takes it (negative: the character
// height without the internal leading).
int FontHeight(const Resolution& resolution, double points);

}  // namespace win32desktop
