#include <charconv>

#include "platform/Platform.h"

namespace platform {
namespace {

// The stamp's text: "<seconds since 1970>.<nanoseconds, 9 digits> <length>". Rendered and read
// by hand: caches check stamps on every hit, and a formatted print would dominate that check.
constexpr size_t kStampCapacity = 64;

size_t RenderStamp(const FileFacts& facts, char (&buffer)[kStampCapacity]) {
  char* end = buffer + kStampCapacity;
  char* next = std::to_chars(buffer, end, facts.modifiedSeconds).ptr;
  *next++ = '.';
  char digits[9];
  int64_t nanosecond = facts.modified.nanosecond;
  for (int index = 8; index >= 0; --index) {
    digits[index] = static_cast<char>('0' + nanosecond % 10);
    nanosecond /= 10;
  }
  for (char digit : digits) *next++ = digit;
  *next++ = ' ';
  next = std::to_chars(next, end, facts.length).ptr;
  return static_cast<size_t>(next - buffer);
}

// Reads a whole number at the start of `text` and moves past it; false when there is none.
bool ReadNumber(std::string_view& text, int64_t& number) {
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (error != std::errc() || end == text.data()) return false;
  text.remove_prefix(static_cast<size_t>(end - text.data()));
  return true;
}

bool SkipCharacter(std::string_view& text, char character) {
  if (text.empty() || text.front() != character) return false;
  text.remove_prefix(1);
  return true;
}

}  // namespace

// The modified time goes down to the nanosecond the file system keeps, so that two writes within
// one second that keep the length still change the stamp.
std::string FileStamp(const FileFacts& facts) {
  if (!facts.exists) return {};
  char buffer[kStampCapacity];
  return std::string(buffer, RenderStamp(facts, buffer));
}

void AssignFileStamp(const FileFacts& facts, std::string& stamp) {
  if (!facts.exists) return stamp.clear();
  char buffer[kStampCapacity];
  stamp.assign(buffer, RenderStamp(facts, buffer));
}

bool StampMatches(std::string_view stamp, const FileFacts& facts) {
  while (!stamp.empty() && stamp.front() == ' ') stamp.remove_prefix(1);
  while (!stamp.empty() && stamp.back() == ' ') stamp.remove_suffix(1);
  if (!facts.exists) return stamp.empty();
  int64_t seconds = 0;
  int64_t length = 0;
  if (!ReadNumber(stamp, seconds) || seconds != facts.modifiedSeconds) return false;
  if (!SkipCharacter(stamp, '.') || stamp.size() < 9) return false;
  int64_t nanosecond = 0;
  for (size_t index = 0; index < 9; ++index) {
    char digit = stamp[index];
    if (digit < '0' || digit > '9') return false;
    nanosecond = nanosecond * 10 + (digit - '0');
  }
  stamp.remove_prefix(9);
  if (nanosecond != facts.modified.nanosecond || !SkipCharacter(stamp, ' ')) return false;
  return ReadNumber(stamp, length) && stamp.empty() && length == facts.length;
}

}  // namespace platform
