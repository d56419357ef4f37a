// Removing serial records: RemoveSerial, RemoveSerialByNumber and RemoveAllSerials.
#include <cstdint>
#include <string>
#include <string_view>

#include "databank/Data.h"
#include "databank/internal/AccessLog.h"
#include "databank/internal/Caches.h"
#include "databank/internal/LineScan.h"
#include "databank/internal/LineText.h"
#include "databank/internal/Rewrite.h"
#include "platform/Forms.h"

namespace Data {
namespace {

using namespace Internal;

std::string SerialKey(const std::string& prefix, int32_t number) {
  return prefix + Forms::IntegerText(number);
}

bool IsDigit(char character) {
  return character >= '0' && character <= '9';
}

// The number of the list's record that `key` names (prefix followed by 1 to last, found the way
// Query finds keys); 0 when the key is no record of the list, such as OldFont7 for the list Font.
int32_t RecordNumberOf(std::string_view key, const std::string& prefix, int32_t last) {
  std::string wanted = Forms::UpperCase(TrimmedView(key));
  // The prefix may itself end in digits, so every run of trailing digits is tried.
  for (size_t start = wanted.size(); start > 0 && IsDigit(wanted[start - 1]); --start) {
    std::string_view digits = std::string_view(wanted).substr(start - 1);
    if (digits.front() == '0' || digits.size() > 10) continue;
    int64_t number = std::stoll(std::string(digits));
    if (number < 1 || number > last) continue;
    if (Forms::UpperCase(Forms::Trim(prefix + std::string(digits))) == wanted) {
      return static_cast<int32_t>(number);
    }
  }
  return 0;
}

// The number of the last record of the list (1 to last) whose value equals `value`, ignoring
// case; 0 when none holds it.
int32_t LastRecordHolding(const std::string& name, const std::string& prefix,
                          const std::string& value, int32_t last) {
  std::string path = ResolveDatabankPath(name);
  if (path.empty() || !IsFile(platform::Stat(path))) return 0;
  std::string_view wantedValue = TrimmedView(value);
  int32_t found = 0;
  ScanLines(path, [&](const ScannedLine& line) {
    if (line.text.find('=') == std::string::npos) return true;
    if (!Forms::EqualsIgnoringCase(ValueView(line.text), wantedValue)) return true;
    if (int32_t number = RecordNumberOf(KeyView(line.text), prefix, last)) found = number;
    return true;
  });
  return found;
}

// The record holding the value. FindSerial answers in the common case; when the last key it finds
// is no record of the list (it only asks that the key contain the prefix), the records are
// searched on their own.
int32_t RecordHolding(const std::string& name, const std::string& prefix, const std::string& value,
                      int32_t last) {
  std::string key = FindSerial(name, prefix, value);
  if (key.empty()) return 0;
  if (int32_t number = RecordNumberOf(key, prefix, last)) return number;
  return LastRecordHolding(name, prefix, value, last);
}

// Gives record `number` the value of the last record and removes the last one, keeping the list
// without gaps.
void MoveLastInto(const std::string& name, const std::string& prefix, int32_t number,
                  int32_t last) {
  std::string lastKey = SerialKey(prefix, last);
  Set(name, SerialKey(prefix, number), Query(name, lastKey));
  RemoveEntry(name, lastKey);
}

// A line stays unless it holds a key that contains the fragment; lines without "=", blank lines,
// lines with an empty key and entries with empty values all stay.
bool KeepsLine(std::string_view line, const std::string& fragment) {
  if (line.find('=') == std::string_view::npos) return true;
  std::string_view key = KeyView(line);
  return key.empty() || !ContainsIgnoringCase(key, fragment);
}

}  // namespace

void RemoveSerial(const std::string& name, const std::string& prefix, const std::string& value) {
  int32_t last = NextFreeSerial(name, prefix) - 1;
  if (last < 1) return;
  int32_t number = RecordHolding(name, prefix, value, last);
  if (number == 0) return;
  if (last == 1) {
    RemoveEntry(name, SerialKey(prefix, 1));
    return;
  }
  MoveLastInto(name, prefix, number, last);
}

void RemoveSerialByNumber(const std::string& name, const std::string& prefix, int32_t number) {
  int32_t last = NextFreeSerial(name, prefix) - 1;
  if (last < 1 || number < 1 || number > last) return;
  if (number == last) {
    RemoveEntry(name, SerialKey(prefix, last));
    return;
  }
  MoveLastInto(name, prefix, number, last);
}

void RemoveAllSerials(const std::string& name, const std::string& fragment) {
  std::string path = ResolveDatabankPath(name);
  RewriteOutcome outcome;
  if (!path.empty() && path.back() != '\\') {
    outcome = RewriteDatabank(
        name, path, [&](const std::string& line) { return KeepsLine(line, fragment); }, {});
  } else {
    AllocateSwap(name);
  }
  // A writer that gave up on a stale swap it could not remove found the file all the same.
  if (outcome.ran && !outcome.foundFile) {
    LogIfOn(
        {"Database ", name, " serial 0 RemoveAllSerials [", fragment, "] DATABANK NOT FOUND!!"});
    return;
  }
  LogIfOn({"Database ", name, " serial ", std::to_string(outcome.newFileNumber),
           " RemoveAllSerials [", fragment, "]"});
  LogIfOn({"Swap serial ", std::to_string(outcome.swapFileNumber), " RemoveAllSerials"});
}

}  // namespace Data
