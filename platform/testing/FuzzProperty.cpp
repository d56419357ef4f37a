/*
 * Supports fuzz targets: a failed property prints its target and name with the detail and input
 * escaped and then aborts, corpus files are fed one by one to a callback, and an operations string
 * is split at its NUL bytes.
 */
#include "platform/testing/FuzzProperty.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace platform::testing {

std::string EscapedBytes(std::string_view bytes) {
  std::string text;
  for (unsigned char character : bytes) {
    // The backslash is escaped too, so each "\x" in the output starts an escape: a newline prints
    // as "\x0A" and a backslash as "\x5C".
    if (character >= 0x20 && character < 0x7F && character != '\\') {
      text += static_cast<char>(character);
    } else {
      char code[5];
      // Five characters: the backslash, "x", two hex digits and the terminator.
      std::snprintf(code, sizeof code, "\\x%02X", character);
      text += code;
    }
  }
  return text;
}

void RequireProperty(bool holds, std::string_view target, std::string_view property,
                     std::string_view detail, std::string_view input) {
  if (holds) return;
  std::fprintf(stderr, "%.*s property violated: %.*s\n  detail: \"%s\"\n  input: \"%s\"\n",
               static_cast<int>(target.size()), target.data(), static_cast<int>(property.size()),
               property.data(), EscapedBytes(detail).c_str(), EscapedBytes(input).c_str());
  std::abort();
}

int ReplayCorpus(const std::string& folder, const std::function<void(const std::string&)>& run) {
  int count = 0;
  // This directory_iterator overload throws when the folder cannot be read; entries come in no set
  // order.
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    std::ifstream file(entry.path(), std::ios::binary);
    run(std::string(std::istreambuf_iterator<char>(file), {}));
    ++count;
  }
  return count;
}

std::vector<std::string_view> OperationFields(std::string_view fields, size_t maximum) {
  std::vector<std::string_view> result;
  // With "a\0\0b\0c" and maximum 2 the result is "a" and "b": the empty field between the two NULs
  // is skipped and "c" is never reached.
  while (!fields.empty() && result.size() < maximum) {
    size_t end = fields.find('\0');
    std::string_view field = fields.substr(0, end);
    fields = end == std::string_view::npos ? std::string_view() : fields.substr(end + 1);
    if (!field.empty()) result.push_back(field);
  }
  return result;
}

}  // namespace platform::testing
