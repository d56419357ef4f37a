// Finding entries by their value: FindEntry, FindSerial and FindSerialNumber.
#include <string>

#include "databank/Data.h"
#include "databank/internal/AccessLog.h"
#include "databank/internal/Caches.h"
#include "databank/internal/LineScan.h"
#include "databank/internal/LineText.h"
#include "platform/Forms.h"

namespace Data {
namespace {

using namespace Internal;

// The key of the last line of the file for which matches(line) holds, and the file number the
// file held while it was read (0 when there was no file to read).
struct LastMatch {
  std::string key;
  int fileNumber = 0;
};

template <typename Matches>
LastMatch FindLastMatch(const std::string& name, Matches&& matches) {
  LastMatch result;
  std::string path = ResolveDatabankPath(name);
  if (path.empty() || !IsFile(platform::Stat(path))) return result;
  // The whole file is read: when several lines match, the last one wins.
  result.fileNumber = ScanLines(path, [&](const ScannedLine& line) {
    if (line.text.find('=') != std::string::npos && matches(line.text)) {
      result.key = std::string(KeyView(line.text));
    }
    return true;
  });
  return result;
}

// The text after the first "=" of a line that holds one.
std::string_view TextAfterEquals(std::string_view line) {
  return line.substr(line.find('=') + 1);
}

}  // namespace

std::string FindEntry(const std::string& name, const std::string& fragment) {
  LastMatch match = FindLastMatch(name, [&](std::string_view line) {
    return ContainsIgnoringCase(TextAfterEquals(line), fragment);
  });
  LogIfOn({"Database ", name, " serial ", std::to_string(match.fileNumber), " FindEntry [",
           fragment, "] ==>> [", match.key, "]"});
  return match.key;
}

std::string FindSerial(const std::string& name, const std::string& prefix,
                       const std::string& value) {
  std::string_view wantedValue = TrimmedView(value);
  LastMatch match = FindLastMatch(name, [&](std::string_view line) {
    return Forms::EqualsIgnoringCase(ValueView(line), wantedValue) &&
           ContainsIgnoringCase(KeyView(line), prefix);
  });
  LogIfOn({"Database ", name, " serial ", std::to_string(match.fileNumber), " FindSerial ==>> [",
           match.key, "]"});
  return match.key;
}

int32_t FindSerialNumber(const std::string& name, const std::string& prefix,
                         const std::string& value) {
  std::string key = FindSerial(name, prefix, value);
  // The prefix is skipped by its length as passed, blanks included.
  if (key.size() <= prefix.size()) return 0;
  double number = Forms::LeadingNumber(std::string_view(key).substr(prefix.size()));
  return Forms::ToInt32(number).value_or(0);
}

}  // namespace Data
