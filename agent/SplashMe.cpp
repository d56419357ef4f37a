// Notices in the notification window.
#include "agent/Desktop.h"
#include "agent/Window.h"
#include "platform/Forms.h"

namespace Agent {

namespace {

// The interval is the duration times 1000 in 16-bit signed arithmetic: from 33 seconds on it
// does not fit, and the interval and any countdown stay as they were.
constexpr int LongestDurationSeconds = 32;

}  // namespace

void Window::SplashMe(std::string& xText, uint8_t xHowLong) {
  if (Ticked(Control::NoSplash)) return;
  if (Forms::Trim(xText).empty()) xText = "Ready";
  superSplash_.SetMessage(xText);
  superSplash_.Show();
  if (xHowLong <= LongestDurationSeconds) superSplash_.SetTimerInterval(xHowLong * 1000);
  // Lets the window paint before the caller goes on; other handlers may run to their end here.
  RunPendingEvents();
}

}  // namespace Agent
