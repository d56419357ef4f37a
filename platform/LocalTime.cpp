/*
 * Converts a clock time to seconds since midnight, including nanoseconds.
 */
#include "platform/Platform.h"

namespace platform {

double LocalTime::SecondsSinceMidnight() const {
  return hour * 3600.0 + minute * 60.0 + second + static_cast<double>(nanosecond) / 1e9;
}

}  // namespace platform
