#include "agent/win32/MainWindow.h"

#include <algorithm>

#include <commctrl.h>

namespace win32desktop {

namespace {

using Agent::WindowState;

// A fixed single border with a title, a system menu and a minimise button; no maximise button.
constexpr DWORD MainWindowStyle =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
// Tab moves between the controls.
constexpr DWORD MainWindowExtendedStyle = WS_EX_CONTROLPARENT;
// Identifiers of the controls: this plus the row of the layout table.
constexpr int FirstControlIdentifier = 100;
// Tooltips wider than this many pixels wrap.
constexpr int TooltipWidth = 300;

// The layout was made for a small dialog font; the window takes the largest size up to that one
// at which every caption fits its control.
constexpr double LargestPoints = 8.25;
constexpr double SmallestPoints = 6;
constexpr double PointsStep = 0.25;
// Room a caption leaves inside its control: a button's edges, a check box's box and gap.
constexpr int ButtonEdges = 8;
constexpr int CheckBoxGap = 6;

void RegisterMainWindowClass(WNDPROC procedure, HICON bigIcon, HICON smallIcon) {
  WNDCLASSEXA existing{};
  existing.cbSize = sizeof(existing);
  if (GetClassInfoExA(GetModuleHandleA(nullptr), MainWindowClass, &existing)) return;
  WNDCLASSEXA windowClass{};
  windowClass.cbSize = sizeof(windowClass);
  windowClass.lpfnWndProc = procedure;
  windowClass.hInstance = GetModuleHandleA(nullptr);
  windowClass.hIcon = bigIcon;
  windowClass.hIconSm = smallIcon;
  windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.lpszClassName = MainWindowClass;
  RegisterClassExA(&windowClass);
}

// The dialog face of this system (its message font), at the given size.
HFONT DialogFont(const Resolution& resolution, double points) {
  NONCLIENTMETRICSA metrics{};
  metrics.cbSize = sizeof(metrics);
  LOGFONTA font{};
  if (SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0))
    font = metrics.lfMessageFont;
  else
    GetObjectA(GetStockObject(DEFAULT_GUI_FONT), sizeof(font), &font);
  font.lfHeight = FontHeight(resolution, points);
  font.lfWidth = 0;
  return CreateFontIndirectA(&font);
}

int TextWidth(HDC context, const std::string& text) {
  SIZE size{};
  GetTextExtentPoint32A(context, text.c_str(), static_cast<int>(text.size()), &size);
  return size.cx;
}

}  // namespace

MainWindow::MainWindow(const Agent::MainWindowLayout& layout, Agent::DesktopEvents& events,
                       HICON bigIcon, HICON smallIcon, MainWindowHooks hooks)
    : events_(events), hooks_(std::move(hooks)), resolution_(ScreenResolution()) {
  Create(layout, bigIcon, smallIcon);
}

MainWindow::~MainWindow() {
  eventsStopped_ = true;
  if (window_) DestroyWindow(window_);
  if (font_) DeleteObject(font_);
}

// The outer size of the layout, grown where this system's frame would cut the controls off.
void MainWindow::Create(const Agent::MainWindowLayout& layout, HICON bigIcon, HICON smallIcon) {
  RegisterMainWindowClass(OwnedWindowProcedure<MainWindow>, bigIcon, smallIcon);
  int right = 0, bottom = 0;
  for (const Agent::ControlLayout& control : layout.controls) {
    right = std::max(right, PixelsAcross(resolution_, control.left + control.width));
    bottom = std::max(bottom, PixelsDown(resolution_, control.top + control.height));
  }
  RECT frame{0, 0, 0, 0};
  AdjustWindowRectEx(&frame, MainWindowStyle, FALSE, MainWindowExtendedStyle);
  const int width = std::max(PixelsAcross(resolution_, layout.outerWidth),
                             right + static_cast<int>(frame.right - frame.left));
  const int height = std::max(PixelsDown(resolution_, layout.outerHeight),
                              bottom + static_cast<int>(frame.bottom - frame.top));
  const std::string caption(layout.caption);
  window_ = CreateWindowExA(MainWindowExtendedStyle, MainWindowClass, caption.c_str(),
                            MainWindowStyle, CW_USEDEFAULT, CW_USEDEFAULT, width, height, nullptr,
                            nullptr, GetModuleHandleA(nullptr), this);
  if (!window_) return;
  int identifier = FirstControlIdentifier;
  for (const Agent::ControlLayout& control : layout.controls) AddControl(control, identifier++);
  FitFont();
  AddTooltips(layout);
}

void MainWindow::AddControl(const Agent::ControlLayout& control, int identifier) {
  const bool button = control.kind == Agent::ControlKind::Button;
  // Check boxes take three states (the greyed one too) and are ticked here on each click.
  const DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | (button ? BS_PUSHBUTTON : BS_3STATE);
  const std::string caption(control.caption);
  HWND handle = CreateWindowExA(
      0, "BUTTON", caption.c_str(), style, PixelsAcross(resolution_, control.left),
      PixelsDown(resolution_, control.top), PixelsAcross(resolution_, control.width),
      PixelsDown(resolution_, control.height), window_,
      reinterpret_cast<HMENU>(static_cast<intptr_t>(identifier)), GetModuleHandleA(nullptr),
      nullptr);
  if (!handle) return;
  controlOfIdentifier_[identifier] = control.control;
  controls_[control.control] = handle;
  captions_[control.control] = caption;
  kinds_[control.control] = control.kind;
}

void MainWindow::AddTooltips(const Agent::MainWindowLayout& layout) {
  INITCOMMONCONTROLSEX common{sizeof(common), ICC_WIN95_CLASSES};
  InitCommonControlsEx(&common);
  tooltips_ = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP,
                              CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, window_,
                              nullptr, GetModuleHandleA(nullptr), nullptr);
  if (!tooltips_) return;
  SendMessageA(tooltips_, TTM_SETMAXTIPWIDTH, 0, TooltipWidth);
  for (const Agent::ControlLayout& control : layout.controls) {
    auto found = controls_.find(control.control);
    if (found == controls_.end()) continue;
    std::string text(control.tooltip);
    TOOLINFOA tool{};
    // The size every version of the common controls accepts.
    tool.cbSize = TTTOOLINFOA_V2_SIZE;
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = window_;
    tool.uId = reinterpret_cast<UINT_PTR>(found->second);
    tool.lpszText = text.data();  // copied by the control
    SendMessageA(tooltips_, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
  }
}

void MainWindow::FitFont() {
  HDC context = GetDC(window_);
  for (double points = LargestPoints; points >= SmallestPoints; points -= PointsStep) {
    HFONT font = DialogFont(resolution_, points);
    if (!font) break;
    HGDIOBJ previous = SelectObject(context, font);
    bool fits = true;
    for (const auto& [control, handle] : controls_) {
      RECT box{};
      GetClientRect(handle, &box);
      const int room = kinds_[control] == Agent::ControlKind::Button
                           ? box.right - ButtonEdges
                           : box.right - GetSystemMetrics(SM_CXMENUCHECK) - CheckBoxGap;
      if (TextWidth(context, captions_[control]) > room) fits = false;
    }
    SelectObject(context, previous);
    if (font_) DeleteObject(font_);
    font_ = font;
    if (fits) break;
  }
  ReleaseDC(window_, context);
  for (const auto& [control, handle] : controls_)
    SendMessageA(handle, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
}

void MainWindow::Unload() {
  eventsStopped_ = true;
  Hide();
  // Destroyed from the message loop, outside the handler that may be running on it.
  if (window_) PostMessageA(window_, WM_CLOSE, 0, 0);
}

bool MainWindow::Visible() const {
  return window_ && IsWindowVisible(window_);
}

void MainWindow::Show() {
  if (!window_ || Visible()) return;
  settingState_ = true;
  switch (state_) {
    case WindowState::Minimized:
      ShowWindow(window_, SW_SHOWMINIMIZED);
      break;
    case WindowState::Maximized:
      ShowWindow(window_, SW_SHOWMAXIMIZED);
      break;
    case WindowState::Normal:
      ShowWindow(window_, SW_SHOWNORMAL);
      break;
  }
  settingState_ = false;
  UpdateWindow(window_);
}

void MainWindow::Hide() {
  if (!window_) return;
  settingState_ = true;
  ShowWindow(window_, SW_HIDE);
  settingState_ = false;
}

bool MainWindow::SetState(WindowState state) {
  if (state == state_) return false;
  state_ = state;
  if (!Visible()) return true;
  settingState_ = true;
  ShowWindow(window_, state == WindowState::Minimized   ? SW_MINIMIZE
                      : state == WindowState::Maximized ? SW_MAXIMIZE
                                                        : SW_RESTORE);
  settingState_ = false;
  return true;
}

void MainWindow::Focus() {
  if (!window_) return;
  SetForegroundWindow(window_);
  SetFocus(window_);
}

int MainWindow::CheckBoxValue(Agent::Control checkBox) const {
  auto found = controls_.find(checkBox);
  if (found == controls_.end() || kinds_.at(checkBox) != Agent::ControlKind::CheckBox) return 0;
  // BST_UNCHECKED, BST_CHECKED and BST_INDETERMINATE are 0, 1 and 2, as the logic counts.
  return static_cast<int>(SendMessageA(found->second, BM_GETCHECK, 0, 0));
}

void MainWindow::SetCheckBoxValue(Agent::Control checkBox, int value) {
  auto found = controls_.find(checkBox);
  if (found == controls_.end() || kinds_.at(checkBox) != Agent::ControlKind::CheckBox) return;
  if (value < 0 || value > 2) return;
  SendMessageA(found->second, BM_SETCHECK, static_cast<WPARAM>(value), 0);
}

HWND MainWindow::ControlHandle(Agent::Control control) const {
  auto found = controls_.find(control);
  return found == controls_.end() ? nullptr : found->second;
}

// ---- Messages ----

LRESULT MainWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  // The shell broadcasts this when it starts; its number is known only while the program runs.
  static const UINT taskbarCreatedMessage = RegisterWindowMessageA("TaskbarCreated");
  if (message == taskbarCreatedMessage && taskbarCreatedMessage != 0) {
    if (!eventsStopped_ && hooks_.taskbarCreated) hooks_.taskbarCreated();
    return 0;
  }
  if (!eventsStopped_ && hooks_.systemMessage) {
    if (std::optional<LRESULT> result = hooks_.systemMessage(message, wParam, lParam))
      return *result;
  }
  switch (message) {
    case WM_COMMAND:
      if (HIWORD(wParam) == BN_CLICKED) Clicked(LOWORD(wParam));
      return 0;
    case WM_MOUSEMOVE:
      // Also the notification-area icon's messages: x is the mouse message's number.
      if (!eventsStopped_)
        events_.MainWindowMouseMoved(static_cast<float>(static_cast<short>(LOWORD(lParam))),
                                     static_cast<float>(static_cast<short>(HIWORD(lParam))));
      return 0;
    case WM_SIZE:
      ReportStateSeen(wParam);
      return 0;
    case WM_CLOSE:
      // The logic decides: it runs its shutdown and then unloads the window itself. An unloaded
      // window closes for good.
      if (eventsStopped_) {
        DestroyWindow(window_);
      } else if (hooks_.closeRequested) {
        hooks_.closeRequested();
      }
      return 0;
    case WM_QUERYENDSESSION:
      return TRUE;
    case WM_ENDSESSION:
      if (wParam && !eventsStopped_ && hooks_.sessionEnding) hooks_.sessionEnding();
      return 0;
    case UnloadRequestMessage:
      if (!eventsStopped_) events_.MainWindowUnloadRequested();
      return 0;
    default:
      return DefWindowProcA(window_, message, wParam, lParam);
  }
}

// A check box turns ticked on a click, and clear from ticked; the greyed state is left for good.
void MainWindow::Clicked(int identifier) {
  auto found = controlOfIdentifier_.find(identifier);
  if (found == controlOfIdentifier_.end() || eventsStopped_) return;
  const Agent::Control control = found->second;
  if (kinds_[control] == Agent::ControlKind::Button) {
    events_.ButtonClicked(control);
    return;
  }
  const int value = CheckBoxValue(control) == 1 ? 0 : 1;
  SetCheckBoxValue(control, value);
  events_.CheckBoxClicked(control, value);
}

// The user or the system changed the state (the title bar's minimise button, the task bar).
void MainWindow::ReportStateSeen(WPARAM sizeKind) {
  if (settingState_ || eventsStopped_) return;
  WindowState seen;
  switch (sizeKind) {
    case SIZE_MINIMIZED:
      seen = WindowState::Minimized;
      break;
    case SIZE_MAXIMIZED:
      seen = WindowState::Maximized;
      break;
    case SIZE_RESTORED:
      seen = WindowState::Normal;
      break;
    default:
      return;
  }
  if (seen == state_) return;
  state_ = seen;
  events_.MainWindowResized();
}

}  // namespace win32desktop
