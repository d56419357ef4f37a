// The databanks' code page (Windows-1252) and the terminal's UTF-8, for the --utf8 switch.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kelo {

// The UTF-8 form of a Windows-1252 text. The five bytes the code page leaves unassigned (0x81,
// 0x8D, 0x8F, 0x90, 0x9D) become the control characters of the same number, so nothing is lost.
std::string Utf8FromCodePage(std::string_view text);

// The Windows-1252 form of a UTF-8 text; nothing when the text is not valid UTF-8 or holds a
// character the code page has no byte for.
std::optional<std::string> CodePageFromUtf8(std::string_view text);

}  // namespace kelo
