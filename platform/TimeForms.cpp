// Stamps of time and date.
#include <cmath>
#include <cstdio>

#include "platform/Forms.h"
#include "platform/FormsInternal.h"

namespace Forms {

namespace {

std::string Format(const char* pattern, int first, int second, int third) {
  char buffer[64];
  // snprintf cuts a longer result to fit the 64-byte buffer and always ends it with a NUL.
  std::snprintf(buffer, sizeof buffer, pattern, first, second, third);
  return buffer;
}

std::string ClockTime(const platform::LocalTime& moment) {
  return Format("%02d:%02d:%02d", moment.hour, moment.minute, moment.second);
}

std::string DashedDate(const platform::LocalTime& moment) {
  // Month comes first, then day, then year, padded to two, two and four digits.
  return Format("%02d-%02d-%04d", moment.month, moment.day, moment.year);
}

}  // namespace

std::string TimeDateStamp(const platform::LocalTime& moment) {
  return ClockTime(moment) + " " + DashedDate(moment);
}

std::string SecondFraction(const platform::LocalTime& moment) {
  // The fraction is taken from the float value of the seconds since midnight. A whole second gives
  // an empty text, so LogStamp then ends at the seconds.
  auto seconds = static_cast<float>(moment.SecondsSinceMidnight());
  float fraction = seconds - std::floor(seconds);
  if (fraction == 0) return {};
  return internal::FractionDigits(fraction);
}

std::string LogStamp(const platform::LocalTime& moment) {
  return DashedDate(moment) + " " + ClockTime(moment) + SecondFraction(moment);
}

std::string GeneralDateTime(const platform::LocalTime& moment) {
  // Hour 0 shows as 12 AM, hour 12 as 12 PM and hour 13 as 1 PM. Month, day and hour carry no
  // leading zero.
  int hour12 = moment.hour % 12 == 0 ? 12 : moment.hour % 12;
  const char* half = moment.hour < 12 ? " AM" : " PM";
  return Format("%d/%d/%04d ", moment.month, moment.day, moment.year) +
         Format("%d:%02d:%02d", hour12, moment.minute, moment.second) + half;
}

}  // namespace Forms
