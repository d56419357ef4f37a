/*
 * Builds and runs the borderless notice window. The constructor turns the layout's positions into
 * pixel boxes with PixelBox and makes each label's font. It creates the window with itself as
 * owner, so that OwnedWindowProcedure routes its messages to Handle, and then fits the title's box
 * to its text. Paint frames the client area and draws the title, the current text and the program
 * picture. Timer ticks and background clicks reach DesktopEvents until StopEvents; the destructor
 * calls StopEvents before destroying the window and deleting the fonts.
 */
#include "agent/win32/NoticeWindow.h"

#include <algorithm>
#include <cstring>

#include "agent/win32/ProgramPicture.h"

namespace win32desktop {

namespace {

constexpr UINT_PTR SuperTimer = 1;
// No title bar, no frame to drag; above other windows, no task-bar entry, never activated.
constexpr DWORD NoticeStyle = WS_POPUP;
constexpr DWORD NoticeExtendedStyle = WS_EX_TOPMOST | WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW;
// The thin fixed border, drawn in grey so it shows against the black.
constexpr COLORREF BorderColour = RGB(96, 96, 96);

void RegisterNoticeWindowClass(WNDPROC procedure) {
  WNDCLASSEXA existing{};
  existing.cbSize = sizeof(existing);
  // A class that is already registered is kept as it is, so later windows share the procedure that
  // was given first.
  if (GetClassInfoExA(GetModuleHandleA(nullptr), NoticeWindowClass, &existing)) return;
  WNDCLASSEXA windowClass{};
  windowClass.cbSize = sizeof(windowClass);
  windowClass.lpfnWndProc = procedure;
  windowClass.hInstance = GetModuleHandleA(nullptr);
  windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
  windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  windowClass.lpszClassName = NoticeWindowClass;
  RegisterClassExA(&windowClass);
}

int CALLBACK NoteFaceFound(const LOGFONTA*, const TEXTMETRICA*, DWORD, LPARAM found) {
  *reinterpret_cast<bool*>(found) = true;
  // found points at FaceInstalled's flag; returning 0 ends the enumeration at the first match.
  return 0;
}

bool FaceInstalled(const std::string& face) {
  HDC screen = GetDC(nullptr);
  if (!screen) return false;
  LOGFONTA wanted{};
  wanted.lfCharSet = DEFAULT_CHARSET;
  // Copying at most LF_FACESIZE - 1 characters leaves the zeroed last byte as the terminator, so a
  // longer name is cut short.
  strncpy(wanted.lfFaceName, face.c_str(), LF_FACESIZE - 1);
  bool found = false;
  EnumFontFamiliesExA(screen, &wanted, NoteFaceFound, reinterpret_cast<LPARAM>(&found), 0);
  ReleaseDC(nullptr, screen);
  return found;
}

// The named face where the machine has it; otherwise the heaviest weight of a sans-serif face,
// which is what the named (black) face looks like.
HFONT NoticeFont(const Resolution& resolution, const std::string& face, double points) {
  LOGFONTA font{};
  font.lfHeight = FontHeight(resolution, points);
  font.lfCharSet = DEFAULT_CHARSET;
  font.lfQuality = ANTIALIASED_QUALITY;
  if (FaceInstalled(face)) {
    font.lfWeight = FW_NORMAL;
    strncpy(font.lfFaceName, face.c_str(), LF_FACESIZE - 1);
  } else {
    // With no face name, the font mapper chooses from the pitch and family bits, here a
    // proportional sans-serif face.
    font.lfWeight = FW_BLACK;
    font.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
  }
  return CreateFontIndirectA(&font);
}

COLORREF ColourOf(const Agent::Colour& colour) {
  return RGB(colour.red, colour.green, colour.blue);
}

bool Inside(const RECT& box, POINT point) {
  return PtInRect(&box, point) != FALSE;
}

}  // namespace

NoticeWindow::NoticeWindow(const Agent::NoticeLayout& layout, Agent::DesktopEvents& events)
    : events_(events), resolution_(ScreenResolution()) {
  RegisterNoticeWindowClass(OwnedWindowProcedure<NoticeWindow>);
  PrepareLabel(message_, layout.message);
  PrepareLabel(title_, layout.title);
  text_ = std::string(layout.message.text);
  picture_ =
      PixelBox(layout.pictureLeft, layout.pictureTop, layout.pictureWidth, layout.pictureHeight);
  const RECT frame = PixelBox(layout.left, layout.top, layout.outerWidth, layout.outerHeight);
  window_ =
      CreateWindowExA(NoticeExtendedStyle, NoticeWindowClass, "SuperSplash", NoticeStyle,
                      frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top,
                      nullptr, nullptr, GetModuleHandleA(nullptr), this);
  // This needs the window for a device context, so it runs after CreateWindowExA; the style has no
  // WS_VISIBLE, so nothing is painted before it runs.
  SizeTitleToText();
}

NoticeWindow::~NoticeWindow() {
  // Events stop first, so that no tick or click during destruction reaches the logic; the fonts go
  // last, once no paint can use them.
  StopEvents();
  if (window_) DestroyWindow(window_);
  for (Label* label : {&message_, &title_})
    if (label->font) DeleteObject(label->font);
}

RECT NoticeWindow::PixelBox(int left, int top, int width, int height) const {
  const int x = PixelsAcross(resolution_, left), y = PixelsDown(resolution_, top);
  return RECT{x, y, x + PixelsAcross(resolution_, width), y + PixelsDown(resolution_, height)};
}

void NoticeWindow::PrepareLabel(Label& label, const Agent::LabelLayout& layout) {
  label.layout = layout;
  label.box = PixelBox(layout.left, layout.top, layout.width, layout.height);
  label.font = NoticeFont(resolution_, std::string(layout.fontName), layout.fontPoints);
}

// The title's box is its text's, as a label sized to its text has.
void NoticeWindow::SizeTitleToText() {
  // Only a label marked sizedToText is refitted; DT_CALCRECT keeps the box's left and top and sets
  // its right and bottom to the single line's extent.
  if (!window_ || !title_.layout.sizedToText) return;
  HDC context = GetDC(window_);
  HGDIOBJ previous = SelectObject(context, title_.font);
  const std::string text(title_.layout.text);
  RECT box = title_.box;
  DrawTextA(context, text.c_str(), static_cast<int>(text.size()), &box,
            DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
  SelectObject(context, previous);
  ReleaseDC(window_, context);
  title_.box = box;
}

void NoticeWindow::StopEvents() {
  eventsStopped_ = true;
  if (window_) KillTimer(window_, SuperTimer);
}

void NoticeWindow::Show() {
  if (!window_) return;
  ShowWindow(window_, SW_SHOWNOACTIVATE);
  // SW_SHOWNOACTIVATE shows the window without taking the focus; SetWindowPos then raises it to
  // the top of the topmost windows, again without activating it.
  SetWindowPos(window_, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void NoticeWindow::Hide() {
  if (window_) ShowWindow(window_, SW_HIDE);
}

bool NoticeWindow::Visible() const {
  return window_ && IsWindowVisible(window_);
}

void NoticeWindow::SetText(const std::string& text) {
  text_ = text;
  // Erasing the whole client area repaints the black class background before the new text is
  // drawn.
  if (window_) InvalidateRect(window_, nullptr, TRUE);
}

void NoticeWindow::SetTimerInterval(int milliseconds) {
  if (!window_) return;
  // Zero or a negative interval stops the timer instead of setting one.
  if (milliseconds <= 0) {
    KillTimer(window_, SuperTimer);
    return;
  }
  // Setting the timer again restarts its countdown.
  SetTimer(window_, SuperTimer, static_cast<UINT>(milliseconds), nullptr);
}

bool NoticeWindow::OnContent(POINT point) const {
  return Inside(message_.box, point) || Inside(title_.box, point) || Inside(picture_, point);
}

// ---- Messages ----

LRESULT NoticeWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  // Only the mouse messages use this point; the signed shorts let positions left of or above the
  // client area come out negative.
  const POINT point{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
  switch (message) {
    case WM_PAINT:
      Paint();
      return 0;
    case WM_TIMER:
      if (wParam == SuperTimer && !eventsStopped_) events_.NoticeTimerTicked();
      return 0;
    case WM_MOUSEACTIVATE:
      // Clicks do not activate the window, so the focus stays where it was.
      return MA_NOACTIVATE;
    case WM_LBUTTONDOWN:
      pressedOnBackground_ = !OnContent(point);
      return 0;
    case WM_LBUTTONUP: {
      RECT client{};
      GetClientRect(window_, &client);
      // A click counts only when both the press and the release are on the background and the
      // release is inside the client area; pressing on a label and releasing on the background
      // does nothing.
      const bool clicked = pressedOnBackground_ && !OnContent(point) && Inside(client, point);
      pressedOnBackground_ = false;
      if (clicked && !eventsStopped_) events_.NoticeBackgroundClicked();
      return 0;
    }
    default:
      return DefWindowProcA(window_, message, wParam, lParam);
  }
}

void NoticeWindow::Paint() {
  PAINTSTRUCT paint{};
  HDC context = BeginPaint(window_, &paint);
  RECT client{};
  GetClientRect(window_, &client);
  HBRUSH border = CreateSolidBrush(BorderColour);
  FrameRect(context, &client, border);
  DeleteObject(border);
  // Text is drawn without filling its cells, so the black background shows between the letters.
  SetBkMode(context, TRANSPARENT);
  PaintLabel(context, title_, std::string(title_.layout.text), false);
  PaintLabel(context, message_, text_, true);
  // The picture is square, its side the smaller of the box's width and height.
  const int side = std::min(picture_.right - picture_.left, picture_.bottom - picture_.top);
  DrawProgramPicture(context, picture_.left, picture_.top, side);
  EndPaint(window_, &paint);
}

// A wrapping label is centred across and, as a whole, down its box.
void NoticeWindow::PaintLabel(HDC context, const Label& label, const std::string& text,
                              bool wraps) {
  HGDIOBJ previous = SelectObject(context, label.font);
  SetTextColor(context, ColourOf(label.layout.colour));
  UINT format = DT_NOPREFIX | (label.layout.centred ? DT_CENTER : DT_LEFT);
  format |= wraps ? DT_WORDBREAK : DT_SINGLELINE;
  RECT box = label.box;
  if (wraps && label.layout.centred) {
    RECT measured = box;
    DrawTextA(context, text.c_str(), static_cast<int>(text.size()), &measured,
              format | DT_CALCRECT);
    // For example, a box 100 pixels high with text measuring 40 leaves 60 spare, so the text
    // starts 30 lower; text taller than the box starts at the top.
    const int spare = (box.bottom - box.top) - (measured.bottom - measured.top);
    if (spare > 0) box.top += spare / 2;
  }
  DrawTextA(context, text.c_str(), static_cast<int>(text.size()), &box, format);
  SelectObject(context, previous);
}

}  // namespace win32desktop
