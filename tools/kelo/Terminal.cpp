#include "tools/kelo/Terminal.h"

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>

#include "databank/Data.h"
#include "platform/Forms.h"
#include "tools/kelo/CodePage.h"

namespace kelo {

std::string Terminal::Text(const std::string& argument, const std::string& what) const {
  if (!utf8) return argument;
  std::optional<std::string> converted = CodePageFromUtf8(argument);
  if (!converted)
    throw RefusedInput("the " + what +
                       " is not UTF-8 text that the databanks' code page (Windows-1252) can hold");
  return *converted;
}

void Terminal::PrintValue(const std::string& value) const {
  std::cout << (utf8 ? Utf8FromCodePage(value) : value) << '\n';
}

void Terminal::Say(const std::string& message) const {
  std::cerr << "kelo: " << (utf8 ? Utf8FromCodePage(message) : message) << '\n';
}

ExitStatus Terminal::NotFoundBecause(const std::string& message) const {
  Say(message);
  return NotFound;
}

std::string FileArgument(const std::string& argument) {
  if (argument.find(':') != std::string::npos) return argument;
  std::filesystem::path path(argument);
  if (path.is_relative()) {
    std::error_code error;
    path = std::filesystem::current_path(error) / path;
  }
  return "Z:" + path.string();
}

void RefuseBrokenEntry(const std::string& key, const std::string& value) {
  if (Forms::Trim(key).empty()) throw RefusedInput("a key may not be blank");
  if (Data::BreaksLineFormat(key, value))
    throw RefusedInput(
        "refused: a key may not hold \"=\" or a line break, nor a value a line break, since the "
        "line would read back as another entry");
}

}  // namespace kelo
