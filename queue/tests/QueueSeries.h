// The numbered series that sender processes append to one interface file in the multi-process
// queue test, and how the receiver recognises an entry of it.
#pragma once

#include <cstdio>
#include <optional>
#include <string>

namespace QueueSeries {

// Where an entry belongs: which sender wrote it and its place in that sender's series.
struct EntryOrigin {
  int sender = 0;
  int number = 0;
};

// Several lines, long enough that a split write or a cut copy would show in the text.
inline std::string EntryText(int sender, int number) {
  std::string origin = "sender " + std::to_string(sender) + " entry " + std::to_string(number);
  return origin + "\r\n" + std::string(120, static_cast<char>('a' + sender % 26)) + "\r\nend of " +
         origin;
}

// The sender and number named on an entry's first line, if it has the series' form.
inline std::optional<EntryOrigin> OriginOf(const std::string& text) {
  EntryOrigin origin;
  char terminator = 0;
  if (std::sscanf(text.c_str(), "sender %d entry %d%c", &origin.sender, &origin.number,
                  &terminator) != 3 ||
      terminator != '\r') {
    return std::nullopt;
  }
  return origin;
}

}  // namespace QueueSeries
