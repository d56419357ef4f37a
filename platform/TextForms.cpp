// Blanks and letter case of single-byte Windows-1252 text.
#include "platform/Forms.h"

namespace Forms {

// Only the space character counts as a blank, so tabs stay; an empty or all-blank text gives an
// empty result.
std::string TrimStart(std::string_view text) {
  size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first));
}

std::string TrimEnd(std::string_view text) {
  size_t last = text.find_last_not_of(' ');
  if (last == std::string_view::npos) return {};
  return std::string(text.substr(0, last + 1));
}

// Example: "  ab " gives first 2 and last 3, so substr(2, 2) is "ab". The all-blank case returns
// earlier, so last is never npos here.
std::string Trim(std::string_view text) {
  size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  size_t last = text.find_last_not_of(' ');
  return std::string(text.substr(first, last - first + 1));
}

// Maps a to z, and the bytes 0xE0 to 0xFE apart from 0xF7, down by 0x20 to their capitals; 0xF7 is
// not a letter and stays. Bytes with no capital come back unchanged.
char UpperCase(char character) {
  auto code = static_cast<unsigned char>(character);
  if (code >= 'a' && code <= 'z') return static_cast<char>(code - 0x20);
  if (code >= 0xE0 && code <= 0xFE && code != 0xF7) return static_cast<char>(code - 0x20);
  switch (code) {
    case 0x9A:  // s with caron
    case 0x9C:  // oe
    case 0x9E:  // z with caron
      return static_cast<char>(code - 0x10);
    case 0xFF:  // y with diaeresis
      return static_cast<char>(0x9F);
    default:
      return character;
  }
}

std::string UpperCase(std::string_view text) {
  std::string upper(text);
  for (char& character : upper) character = UpperCase(character);
  return upper;
}

// Sizes are compared first because the byte-for-byte case mapping never changes a text's length.
bool EqualsIgnoringCase(std::string_view first, std::string_view second) {
  if (first.size() != second.size()) return false;
  for (size_t index = 0; index < first.size(); ++index) {
    if (UpperCase(first[index]) != UpperCase(second[index])) return false;
  }
  return true;
}

// Tries every start from the left, so the first match is returned; an empty part matches at 0.
size_t FindIgnoringCase(std::string_view text, std::string_view part) {
  if (part.size() > text.size()) return std::string_view::npos;
  for (size_t start = 0; start + part.size() <= text.size(); ++start) {
    if (EqualsIgnoringCase(text.substr(start, part.size()), part)) return start;
  }
  return std::string_view::npos;
}

}  // namespace Forms
