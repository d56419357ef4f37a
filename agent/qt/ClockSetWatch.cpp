#include "agent/qt/ClockSetWatch.h"

#include <sys/timerfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <ctime>
#include <limits>

namespace qtdesktop {

ClockSetWatch::ClockSetWatch()
    : timer_(timerfd_create(CLOCK_REALTIME, TFD_NONBLOCK | TFD_CLOEXEC)) {
  if (timer_ >= 0) Arm();
}

ClockSetWatch::~ClockSetWatch() {
  if (timer_ >= 0) close(timer_);
}

// The kernel caps the expiry at the last time it can hold (the year 2262), so the timer never
// fires on its own: a time that fits 32 bits would expire in 2038 and then fire at every re-arm.
void ClockSetWatch::Arm() {
  itimerspec farAhead{};
  farAhead.it_value.tv_sec = std::numeric_limits<time_t>::max();
  timerfd_settime(timer_, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &farAhead, nullptr);
}

bool ClockSetWatch::ClockWasSet() {
  if (timer_ < 0) return false;
  uint64_t expirations = 0;
  const bool set = read(timer_, &expirations, sizeof expirations) < 0 && errno == ECANCELED;
  Arm();
  return set;
}

}  // namespace qtdesktop
