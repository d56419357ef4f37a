// Removing serial records: RemoveSerial, RemoveSerialByNumber and RemoveAllSerials.
#include <cstdint>
#include <string>
#include <string_view>

#include "databank/Data.h"
#include "databank/internal/AccessLog.h"
#include "databank/internal/Caches.h"
#include "databank/internal/LineScan.h"
#include "databank/internal/LineText.h"
#include "databank/internal/ReadFailures.h"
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

// A record of the list: its key as the file spells it and its number; number 0 for none.
struct Record {
  std::string key;
  int32_t number = 0;
};

// The last record of the list (1 to last) whose value equals `value`, ignoring case.
Record LastRecordHolding(const std::string& name, const std::string& prefix,
                         const std::string& value, int32_t last) {
  std::string path = ResolveDatabankPath(name);
  if (path.empty() || !IsFile(platform::Stat(path))) return {};
  std::string_view wantedValue = TrimmedView(value);
  Record found;
  ScanLines(path, [&](const ScannedLine& line) {
    if (line.text.find('=') == std::string::npos) return true;
    if (!Forms::EqualsIgnoringCase(ValueView(line.text), wantedValue)) return true;
    std::string_view key = KeyView(line.text);
    if (int32_t number = RecordNumberOf(key, prefix, last)) found = {std::string(key), number};
    return true;
  });
  return found;
}

// The record holding the value. FindSerial answers in the common case; when the last key it finds
// is no record of the list (it only asks that the key contain the prefix), the records are
// searched on their own.
Record RecordHolding(const std::string& name, const std::string& prefix, const std::string& value,
                     int32_t last) {
  std::string key = FindSerial(name, prefix, value);
  if (key.empty()) return {};
  if (int32_t number = RecordNumberOf(key, prefix, last)) return {key, number};
  return LastRecordHolding(name, prefix, value, last);
}

// Gives the record under `key` the value of the last record and removes the last one, keeping
// the list without gaps. Nothing is written when a read failed on the way (the numbers and the
// value may be wrong), and the last record stays when its value did not reach `key`.
void MoveLastInto(const std::string& name, const std::string& prefix, const std::string& key,
                  int32_t last, const ReadWatch& watch) {
  std::string lastKey = SerialKey(prefix, last);
  std::string value = Query(name, lastKey);
  if (watch.SawFailure()) return;
  Set(name, key, value);
  if (!cachingOff && !writeCacheOff) {
    std::string path = ResolveDatabankPath(name);
    if (!JustRecorded(path, StampOf(path), key)) return;
  }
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
  ReadWatch watch;
  int32_t last = NextFreeSerial(name, prefix) - 1;
  if (last < 1) return;
  Record record = RecordHolding(name, prefix, value, last);
  if (record.number == 0 || watch.SawFailure()) return;
  if (last == 1) {
    RemoveEntry(name, SerialKey(prefix, 1));
    return;
  }
  // The found key is written as the file spells it, so the record keeps its spelling.
  MoveLastInto(name, prefix, record.key, last, watch);
}

void RemoveSerialByNumber(const std::string& name, const std::string& prefix, int32_t number) {
  ReadWatch watch;
  int32_t last = NextFreeSerial(name, prefix) - 1;
  if (last < 1 || number < 1 || number > last || watch.SawFailure()) return;
  if (number == last) {
    RemoveEntry(name, SerialKey(prefix, last));
    return;
  }
  MoveLastInto(name, prefix, SerialKey(prefix, number), last, watch);
}

void RemoveAllSerials(const std::string& name, const std::string& fragment) {
  std::string path = ResolveDatabankPath(name);
  RewriteOutcome outcome;
  if (!path.empty() && path.back() != '\\') {
    outcome = RewriteDatabank(
        name, path, [&](const std::string& line) { return KeepsLine(line, fragment); }, {});
  } else {
    // A folder names no databank file: the swap name is taken all the same, then the databank
    // is reported missing (unless the writer gave up on a stale swap).
    outcome.ran = !AllocateSwap(name).empty();
  }
  // A writer that gave up on a stale swap it could not remove found the file all the same.
  if (outcome.ran && !outcome.foundFile) {
    LogIfOn(
        {"Database ", name, " serial 0 RemoveAllSerials [", fragment, "] DATABANK NOT FOUND!!"});
    return;
  }
  // A rewrite skipped because nothing was dropped opened no file, so both numbers read 0.
  LogIfOn({"Database ", name, " serial ", std::to_string(outcome.newFileNumber),
           " RemoveAllSerials [", fragment, "]"});
  LogIfOn({"Swap serial ", std::to_string(outcome.swapFileNumber), " RemoveAllSerials"});
}

}  // namespace Data
