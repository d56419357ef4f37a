#include <cstdio>

#include "platform/Platform.h"

namespace platform {

// The modified time goes down to the nanosecond the file system keeps, so that two writes within
// one second that keep the length still change the stamp.
std::string FileStamp(const FileFacts& facts) {
  if (!facts.exists) return {};
  const LocalTime& modified = facts.modified;
  char buffer[96];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d.%09lld %lld", modified.year,
                modified.month, modified.day, modified.hour, modified.minute, modified.second,
                static_cast<long long>(modified.nanosecond), static_cast<long long>(facts.length));
  return buffer;
}

}  // namespace platform
