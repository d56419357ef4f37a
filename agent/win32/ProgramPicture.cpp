/*
 * Draws the program picture with GDI, every coordinate a fraction of the square's side, so it
 * scales from icon size to notice size. DrawProgramPicture saves the context, sets the arc
 * direction and paints the disc, the mast and the waves in that order, each over the last.
 * Selected ties each pen and brush to one scope. CreateProgramIcon paints the picture into a
 * colour bitmap and a disc-shaped mask and joins them into an icon.
 */
#include "agent/win32/ProgramPicture.h"

#include <algorithm>

namespace win32desktop {

namespace {

constexpr COLORREF BrightGreen = RGB(0, 255, 0);
constexpr COLORREF KeloGreen = RGB(0, 192, 0);
constexpr COLORREF DiscShade = RGB(15, 45, 15);

// A GDI object selected into a context for the length of a scope, then deleted.
class Selected {
 public:
  Selected(HDC context, HGDIOBJ object)
      : context_(context), object_(object), previous_(SelectObject(context, object)) {}
  ~Selected() {
    // The previous object goes back first, because an object still selected into a context cannot
    // be deleted.
    SelectObject(context_, previous_);
    DeleteObject(object_);
  }
  Selected(const Selected&) = delete;
  Selected& operator=(const Selected&) = delete;

 private:
  HDC context_;
  HGDIOBJ object_;
  HGDIOBJ previous_;
};

HPEN RoundPen(COLORREF colour, int width) {
  LOGBRUSH brush{BS_SOLID, colour, 0};
  // The width never drops below one: a 16-pixel picture gives 16 / 14 = 1, and a 64-pixel one
  // gives 4.
  return ExtCreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_ROUND | PS_JOIN_ROUND,
                      static_cast<DWORD>(std::max(1, width)), &brush, 0, nullptr);
}

int At(int origin, int size, double fraction) {
  // The product is truncated toward zero: size 64 at fraction 0.42 gives origin + 26.
  return origin + static_cast<int>(size * fraction);
}

void DrawDisc(HDC context, int left, int top, int size) {
  Selected pen(context, RoundPen(KeloGreen, size / 32));
  Selected brush(context, CreateSolidBrush(DiscShade));
  // The inset keeps the disc's outline inside the square, for example 2 pixels for a side of 64.
  const int inset = std::max(1, size / 32);
  Ellipse(context, left + inset, top + inset, left + size - inset, top + size - inset);
}

// A mast with a foot, standing in the lower half of the disc.
void DrawMast(HDC context, int left, int top, int size) {
  Selected pen(context, RoundPen(BrightGreen, size / 14));
  const int tipX = At(left, size, 0.5), tipY = At(top, size, 0.42);
  MoveToEx(context, tipX, tipY, nullptr);
  LineTo(context, At(left, size, 0.34), At(top, size, 0.8));
  MoveToEx(context, tipX, tipY, nullptr);
  LineTo(context, At(left, size, 0.66), At(top, size, 0.8));
  MoveToEx(context, At(left, size, 0.4), At(top, size, 0.64), nullptr);
  LineTo(context, At(left, size, 0.6), At(top, size, 0.64));
}

// Arcs spreading from the mast's tip, the facts it sends out.
void DrawWaves(HDC context, int left, int top, int size) {
  const int tipX = At(left, size, 0.5), tipY = At(top, size, 0.42);
  for (int ring = 1; ring <= 2; ++ring) {
    Selected pen(context, RoundPen(ring == 1 ? BrightGreen : KeloGreen, size / 20));
    // Ring 1 has a radius of 0.2 of the side and ring 2 of 0.3, which is 20 and 30 pixels for a
    // side of 100.
    const int radius = static_cast<int>(size * (0.1 + 0.1 * ring));
    // From upper right to upper left, counter-clockwise: the arc over the tip.
    Arc(context, tipX - radius, tipY - radius, tipX + radius, tipY + radius, tipX + radius,
        tipY - radius / 2, tipX - radius, tipY - radius / 2);
  }
}

}  // namespace

void DrawProgramPicture(HDC context, int left, int top, int size) {
  const int savedState = SaveDC(context);
  SetArcDirection(context, AD_COUNTERCLOCKWISE);
  DrawDisc(context, left, top, size);
  DrawMast(context, left, top, size);
  DrawWaves(context, left, top, size);
  // Restoring the saved state brings back the caller's arc direction and selections.
  RestoreDC(context, savedState);
}

HICON CreateProgramIcon(int size) {
  HDC screen = GetDC(nullptr);
  if (!screen) return nullptr;
  HDC context = CreateCompatibleDC(screen);
  HBITMAP colour = CreateCompatibleBitmap(screen, size, size);
  // The mask: white (transparent) everywhere but the disc.
  HBITMAP mask = CreateBitmap(size, size, 1, 1, nullptr);
  HICON icon = nullptr;
  if (context && colour && mask) {
    HGDIOBJ previous = SelectObject(context, colour);
    RECT whole{0, 0, size, size};
    FillRect(context, &whole, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    DrawProgramPicture(context, 0, 0, size);
    SelectObject(context, mask);
    FillRect(context, &whole, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    SelectObject(context, GetStockObject(BLACK_BRUSH));
    SelectObject(context, GetStockObject(BLACK_PEN));
    // Black in the mask is opaque, so the filled disc is the only part of the icon that shows; the
    // colour bitmap was filled black, so the masked area adds nothing.
    Ellipse(context, 0, 0, size, size);
    SelectObject(context, previous);
    ICONINFO info{TRUE, 0, 0, mask, colour};
    icon = CreateIconIndirect(&info);
  }
  // CreateIconIndirect does not take over the bitmaps, so they are deleted whether or not the icon
  // was made.
  if (mask) DeleteObject(mask);
  if (colour) DeleteObject(colour);
  if (context) DeleteDC(context);
  ReleaseDC(nullptr, screen);
  return icon;
}

}  // namespace win32desktop
