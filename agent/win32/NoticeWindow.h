// The notification window `SuperSplash` on Win32: a black pop-up without a title bar, above other
// windows, that never takes the focus and has no task-bar entry. It paints the notice `Message`
// in bright green under the title `Label1` beside the picture `Image1`; `SuperTimer` is a window
// timer. Ticks and clicks on the window's background go to the logic, which hides the window.
#pragma once

#include <string>

#include "agent/Desktop.h"
#include "agent/win32/OwnedWindow.h"
#include "agent/win32/Twips.h"
#include "platform/win32/WindowsApi.h"

namespace win32desktop {

inline constexpr const char* NoticeWindowClass = "VerrinSuperSplash";

class NoticeWindow {
 public:
  NoticeWindow(const Agent::NoticeLayout& layout, Agent::DesktopEvents& events);
  ~NoticeWindow();
  NoticeWindow(const NoticeWindow&) = delete;
  NoticeWindow& operator=(const NoticeWindow&) = delete;

  HWND Handle() const { return window_; }
  // After this the window delivers nothing more to the logic (it is being unloaded).
  void StopEvents();

  void Show();
  void Hide();
  bool Visible() const;
  void SetText(const std::string& text);
  const std::string& Text() const { return text_; }
  // Starts the countdown anew; 0 stops the timer.
  void SetTimerInterval(int milliseconds);

  // Whether a point of the client area lies on the texts or the picture, which are not the
  // window's background.
  bool OnContent(POINT point) const;

 private:
  struct Label {
    Agent::LabelLayout layout;
    RECT box{};
    HFONT font = nullptr;
  };

  template <class Owner>
  friend LRESULT CALLBACK OwnedWindowProcedure(HWND, UINT, WPARAM, LPARAM);
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
  RECT PixelBox(int left, int top, int width, int height) const;
  void PrepareLabel(Label& label, const Agent::LabelLayout& layout);
  void SizeTitleToText();
  void Paint();
  void PaintLabel(HDC context, const Label& label, const std::string& text, bool wraps);

  Agent::DesktopEvents& events_;
  Resolution resolution_;
  HWND window_ = nullptr;
  Label message_;
  Label title_;
  RECT picture_{};
  std::string text_;
  bool pressedOnBackground_ = false;
  bool eventsStopped_ = false;
};

}  // namespace win32desktop
