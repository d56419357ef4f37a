/*
 * Converts text between the Windows-1252 bytes of the databanks and UTF-8. Decoding maps each byte
 * to a code point through the table for 0x80–0x9F, with every other byte equal to its own code
 * point, and writes it as UTF-8 of one to three bytes. Encoding reads UTF-8 strictly, one
 * character at a time, and looks each character up in reverse. The whole conversion fails on the
 * first malformed sequence or on any character without a byte.
 */
#include "tools/kelo/CodePage.h"

#include <array>
#include <cstdint>

namespace kelo {

namespace {

// The characters of the bytes 0x80 to 0x9F; the unassigned ones keep their own number.
constexpr std::array<char32_t, 32> HighControlRange = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char32_t CharacterOfByte(unsigned char byte) {
  // Bytes outside 0x80–0x9F are Latin-1, where byte and code point agree.
  if (byte >= 0x80 && byte <= 0x9F) return HighControlRange[byte - 0x80];
  return byte;
}

std::optional<char> ByteOfCharacter(char32_t character) {
  // Below 0x80 and in 0xA0–0xFF, the code point is the byte. Code points in 0x80–0x9F only match
  // through the table, where the unassigned entries hold their own number.
  if (character < 0x80 || (character >= 0xA0 && character <= 0xFF))
    return static_cast<char>(character);
  for (size_t index = 0; index < HighControlRange.size(); ++index) {
    if (HighControlRange[index] == character) return static_cast<char>(0x80 + index);
  }
  return std::nullopt;
}

// Three bytes always suffice here, because every code point this file decodes stays below 0x10000.
void AppendUtf8(std::string& text, char32_t character) {
  if (character < 0x80) {
    text += static_cast<char>(character);
  } else if (character < 0x800) {
    text += static_cast<char>(0xC0 | (character >> 6));
    text += static_cast<char>(0x80 | (character & 0x3F));
  } else {
    // Example: 0x0800 becomes E0 A0 80.
    text += static_cast<char>(0xE0 | (character >> 12));
    text += static_cast<char>(0x80 | ((character >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (character & 0x3F));
  }
}

// Reads one UTF-8 character at `position` and moves past it; nothing for a malformed sequence
// (overlong forms and surrogates included).
std::optional<char32_t> ReadUtf8(std::string_view text, size_t& position) {
  auto lead = static_cast<unsigned char>(text[position]);
  // A lead byte of 0x80–0xBF is a stray continuation byte, and -1 rejects it.
  int continuationBytes = lead < 0x80    ? 0
                          : lead >= 0xF0 ? 3
                          : lead >= 0xE0 ? 2
                          : lead >= 0xC0 ? 1
                                         : -1;
  if (continuationBytes < 0 || lead > 0xF4) return std::nullopt;
  // Rejects a sequence cut off by the end of the text. The last continuation byte must lie at an
  // index below size.
  if (position + continuationBytes >= text.size()) return std::nullopt;
  // The mask keeps the lead byte's payload bits: 0x1F for two-byte, 0x0F for three-byte and 0x07
  // for four-byte forms.
  char32_t character = continuationBytes == 0 ? lead : lead & (0x3F >> continuationBytes);
  for (int index = 1; index <= continuationBytes; ++index) {
    auto next = static_cast<unsigned char>(text[position + index]);
    if ((next & 0xC0) != 0x80) return std::nullopt;
    character = (character << 6) | (next & 0x3F);
  }
  // Rejects overlong forms, such as C0 80, which decodes to 0, below the 0x80 required for two
  // bytes.
  constexpr std::array<char32_t, 4> Smallest = {0, 0x80, 0x800, 0x10000};
  if (character < Smallest[continuationBytes] || character > 0x10FFFF ||
      (character >= 0xD800 && character <= 0xDFFF))
    return std::nullopt;
  // Position advances only on success. The caller stops at the first failure.
  position += continuationBytes + 1;
  return character;
}

}  // namespace

std::string Utf8FromCodePage(std::string_view text) {
  std::string result;
  // Each input byte yields at least one output byte.
  result.reserve(text.size());
  for (char byte : text) AppendUtf8(result, CharacterOfByte(static_cast<unsigned char>(byte)));
  return result;
}

std::optional<std::string> CodePageFromUtf8(std::string_view text) {
  std::string result;
  // Each UTF-8 character yields exactly one byte, so the output is never longer than the input.
  result.reserve(text.size());
  for (size_t position = 0; position < text.size();) {
    std::optional<char32_t> character = ReadUtf8(text, position);
    if (!character) return std::nullopt;
    std::optional<char> byte = ByteOfCharacter(*character);
    if (!byte) return std::nullopt;
    result += *byte;
  }
  return result;
}

}  // namespace kelo
