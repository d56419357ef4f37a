/*
 * Splits bytes into lines at CR LF. LogTexts builds on CrLfLines and keeps the text after the
 * first "| " of each line, marking a line that has none so that a comparison shows it.
 */
#include "platform/testing/TextLines.h"

namespace platform::testing {

std::vector<std::string> CrLfLines(std::string_view bytes) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < bytes.size()) {
    size_t end = bytes.find("\r\n", start);
    if (end == std::string_view::npos) end = bytes.size();
    lines.emplace_back(bytes.substr(start, end - start));
    // When no CR LF is left, end is the size, so start passes the size and the loop ends; a final
    // CR LF likewise leaves nothing to read.
    start = end + 2;
  }
  return lines;
}

std::vector<std::string> LogTexts(std::string_view bytes) {
  std::vector<std::string> texts;
  for (const std::string& line : CrLfLines(bytes)) {
    size_t separator = line.find("| ");
    texts.push_back(separator == std::string::npos ? "(no stamp) " + line
                                                   : line.substr(separator + 2));
  }
  return texts;
}

}  // namespace platform::testing
