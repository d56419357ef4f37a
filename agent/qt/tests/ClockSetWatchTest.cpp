#include "agent/qt/ClockSetWatch.h"

#include <poll.h>
#include <sys/timerfd.h>

#include <gtest/gtest.h>

namespace qtdesktop {
namespace {

constexpr double SecondsPerYear = 365.25 * 24 * 3600;

double YearsUntilExpiry(int descriptor) {
  itimerspec remaining{};
  if (timerfd_gettime(descriptor, &remaining) != 0) return -1;
  return static_cast<double>(remaining.it_value.tv_sec) / SecondsPerYear;
}

bool Readable(int descriptor) {
  pollfd watch{descriptor, POLLIN, 0};
  return poll(&watch, 1, 0) == 1;
}

// The watch must stay quiet until the clock is set, in 2038 and long after: armed at a 32-bit
// time it would expire then and, re-armed at a past time, fire without end.
TEST(ClockSetWatchTest, StaysArmedFarBeyond2038AlsoAfterARead) {
  ClockSetWatch watch;
  ASSERT_GE(watch.Descriptor(), 0);
  EXPECT_GT(YearsUntilExpiry(watch.Descriptor()), 200);
  EXPECT_FALSE(Readable(watch.Descriptor()));

  EXPECT_FALSE(watch.ClockWasSet()) << "nothing was set";
  EXPECT_GT(YearsUntilExpiry(watch.Descriptor()), 200) << "re-armed far ahead";
  EXPECT_FALSE(Readable(watch.Descriptor()));
}

}  // namespace
}  // namespace qtdesktop
