// Windows-1252, the single-byte code page of the files, and UTF-8, the text of POSIX hosts.
#include <array>
#include <cstdint>

#include "platform/Platform.h"

namespace platform {

namespace {

// The characters of bytes 0x80..0x9F. The five bytes without a character keep the control code of
// the same number, as Windows converts them.
constexpr std::array<char32_t, 32> HighControlRow = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

constexpr char Unrepresentable = '?';

char32_t CharacterOfByte(unsigned char byte) {
  if (byte >= 0x80 && byte <= 0x9F) return HighControlRow[byte - 0x80];
  return byte;
}

char ByteOfCharacter(char32_t character) {
  if (character < 0x80 || (character >= 0xA0 && character <= 0xFF)) {
    return static_cast<char>(character);
  }
  for (size_t index = 0; index < HighControlRow.size(); ++index) {
    if (HighControlRow[index] == character) return static_cast<char>(0x80 + index);
  }
  return Unrepresentable;
}

void AppendUtf8(std::string& text, char32_t character) {
  if (character < 0x80) {
    text += static_cast<char>(character);
  } else if (character < 0x800) {
    text += static_cast<char>(0xC0 | (character >> 6));
    text += static_cast<char>(0x80 | (character & 0x3F));
  } else {
    text += static_cast<char>(0xE0 | (character >> 12));
    text += static_cast<char>(0x80 | ((character >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (character & 0x3F));
  }
}

// Decodes one UTF-8 character at `position` and moves past it; an invalid or cut sequence gives
// nothing and moves past its first byte only.
std::optional<char32_t> NextCharacter(std::string_view text, size_t& position) {
  auto lead = static_cast<unsigned char>(text[position++]);
  if (lead < 0x80) return lead;
  size_t followers = lead >= 0xF0 && lead <= 0xF4 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC2 ? 1 : 0;
  if (followers == 0 || lead > 0xF4 || position + followers > text.size()) return std::nullopt;
  char32_t character = lead & (0x3F >> followers);
  for (size_t index = 0; index < followers; ++index) {
    auto follower = static_cast<unsigned char>(text[position + index]);
    if ((follower & 0xC0) != 0x80) return std::nullopt;
    character = (character << 6) | (follower & 0x3F);
  }
  constexpr char32_t smallest[] = {0, 0x80, 0x800, 0x10000};
  if (character < smallest[followers] || character > 0x10FFFF ||
      (character >= 0xD800 && character <= 0xDFFF)) {
    return std::nullopt;
  }
  position += followers;
  return character;
}

}  // namespace

std::string Utf8FromWindowsText(std::string_view text) {
  std::string result;
  result.reserve(text.size());
  for (char byte : text) AppendUtf8(result, CharacterOfByte(static_cast<unsigned char>(byte)));
  return result;
}

std::string WindowsTextFromUtf8(std::string_view text) {
  std::string result;
  result.reserve(text.size());
  size_t position = 0;
  while (position < text.size()) {
    std::optional<char32_t> character = NextCharacter(text, position);
    result += character ? ByteOfCharacter(*character) : Unrepresentable;
  }
  return result;
}

}  // namespace platform
