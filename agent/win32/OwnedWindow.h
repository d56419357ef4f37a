// The window procedure of a window class whose windows each belong to one C++ object.
#pragma once

#include "platform/win32/WindowsApi.h"

namespace win32desktop {

// The owner comes as CreateWindowEx's last argument and is kept in the window's user data; it gets
// every message from WM_NCCREATE on, and forgets its window at WM_NCDESTROY. Owner has a member
// `HWND window_` and `LRESULT Handle(UINT, WPARAM, LPARAM)` and names this function its friend.
template <class Owner>
LRESULT CALLBACK OwnedWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* created = reinterpret_cast<CREATESTRUCTA*>(lParam);
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(created->lpCreateParams));
  }
  auto* owner = reinterpret_cast<Owner*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  if (!owner) return DefWindowProcA(window, message, wParam, lParam);
  if (message == WM_NCDESTROY) {
    SetWindowLongPtrA(window, GWLP_USERDATA, 0);
    owner->window_ = nullptr;
    return DefWindowProcA(window, message, wParam, lParam);
  }
  if (!owner->window_) owner->window_ = window;
  return owner->Handle(message, wParam, lParam);
}

}  // namespace win32desktop
