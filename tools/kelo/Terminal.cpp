/*
 * Implements Terminal. Without --utf8, texts pass through unchanged. With it, each text must come
 * back unchanged from a round trip through Windows-1252, or RefusedInput is thrown. File arguments
 * become Windows path texts, with host paths reached through drive Z:. Values go to standard
 * output and messages, prefixed "kelo: ", go to standard error; under --utf8 both are converted
 * back to UTF-8 first.
 */
#include "tools/kelo/Terminal.h"

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>

#include "databank/Data.h"
#include "platform/Forms.h"
#include "platform/Platform.h"

namespace kelo {

namespace {

// The Windows-1252 form of a UTF-8 text; nothing when the text does not come back unchanged (the
// platform's conversion writes "?" for what the code page lacks).
std::optional<std::string> CodePageForm(const std::string& utf8) {
  std::string converted = platform::WindowsTextFromUtf8(utf8);
  // A character the code page lacks comes back as "?", so any text that does not return byte for
  // byte is refused rather than stored with a substitute.
  if (platform::Utf8FromWindowsText(converted) != utf8) return std::nullopt;
  return converted;
}

}  // namespace

std::string Terminal::Text(const std::string& argument, const std::string& what) const {
  if (!utf8) return argument;
  std::optional<std::string> converted = CodePageForm(argument);
  if (!converted)
    throw RefusedInput("the " + what +
                       " is not UTF-8 text that the databanks' code page (Windows-1252) can hold");
  return *converted;
}

std::string Terminal::File(const std::string& argument) const {
  if (argument.find(':') != std::string::npos) return Text(argument, "path");
  std::filesystem::path path(argument);
  if (path.is_relative()) {
    std::error_code error;
    path = std::filesystem::current_path(error) / path;
  }
  // This conversion runs even without --utf8, because host file names are UTF-8; for example
  // "/tmp/a.txt" becomes "Z:/tmp/a.txt".
  std::optional<std::string> converted = CodePageForm("Z:" + path.string());
  if (!converted)
    throw RefusedInput(path.string() + " has characters that the code page cannot name");
  return *converted;
}

void Terminal::PrintValue(const std::string& value) const {
  std::cout << (utf8 ? platform::Utf8FromWindowsText(value) : value) << '\n';
}

void Terminal::PrintHostPath(const std::string& path) const {
  std::cout << path << '\n';
}

void Terminal::Say(const std::string& message) const {
  std::cerr << "kelo: " << (utf8 ? platform::Utf8FromWindowsText(message) : message) << '\n';
}

ExitStatus Terminal::NotFoundBecause(const std::string& message) const {
  Say(message);
  return NotFound;
}

void RefuseBrokenEntry(const std::string& key, const std::string& value) {
  if (Forms::Trim(key).empty()) throw RefusedInput("a key may not be blank");
  if (Data::BreaksLineFormat(key, value))
    throw RefusedInput(
        "refused: a key may not hold \"=\" or a line break, nor a value a line break, since the "
        "line would read back as another entry");
}

}  // namespace kelo
