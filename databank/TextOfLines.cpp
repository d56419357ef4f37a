// The text routines of databank lines.
#include "databank/internal/LineText.h"

#include "databank/Data.h"
#include "platform/Forms.h"

namespace Data {

std::string LineKey(const std::string& line) {
  return std::string(Internal::KeyView(line));
}

std::string LineValue(const std::string& line) {
  // A line without "=" is taken whole, trimmed, as its value, while its key reads empty.
  if (line.find('=') == std::string::npos) return Forms::Trim(line);
  return std::string(Internal::ValueView(line));
}

int32_t NumberAfterLetters(const std::string& text) {
  size_t start = 0;
  while (start < text.size() && static_cast<unsigned char>(text[start]) >= 'A') ++start;
  // An empty text, or one made only of such bytes, gives 0.
  if (start == text.size()) return 0;
  double number = Forms::LeadingNumber(std::string_view(text).substr(start));
  // When ToInt32 gives no value for the number, the result is 0.
  return Forms::ToInt32(number).value_or(0);
}

}  // namespace Data

namespace Data::Internal {

std::string_view TrimmedView(std::string_view text) {
  // Only spaces are trimmed, not tabs. A text of spaces alone gives an empty view, and "  a b "
  // gives "a b".
  size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  size_t last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

std::string_view KeyView(std::string_view line) {
  size_t equals = line.find('=');
  // A line without "=" gets an empty key, the same as a line "=value".
  if (equals == std::string_view::npos) return {};
  return TrimmedView(line.substr(0, equals));
}

std::string_view ValueView(std::string_view line) {
  size_t equals = line.find('=');
  if (equals == std::string_view::npos) return {};
  return TrimmedView(line.substr(equals + 1));
}

bool LineMatchesKey(std::string_view line, std::string_view wantedKey) {
  size_t equals = line.find('=');
  if (equals == std::string_view::npos) return false;
  // Both keys are trimmed and compared ignoring case, so " Name =x" matches "name".
  return Forms::EqualsIgnoringCase(TrimmedView(line.substr(0, equals)), TrimmedView(wantedKey));
}

bool ContainsIgnoringCase(std::string_view text, std::string_view part) {
  return Forms::FindIgnoringCase(text, TrimmedView(part)) != std::string_view::npos;
}

std::string OneLineForm(std::string_view text) {
  std::string result;
  result.reserve(text.size());
  // CR and LF become the two-character texts "\r" and "\n", so a refused key or value is logged on
  // one line.
  for (char character : text) {
    if (character == '\r') {
      result += "\\r";
    } else if (character == '\n') {
      result += "\\n";
    } else {
      result += character;
    }
  }
  return result;
}

}  // namespace Data::Internal
