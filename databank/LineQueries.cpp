// Walking a databank by line number: QueryByLineNumber and NumberOfLines, with their caches.
#include <cstdint>
#include <string>

#include "databank/Data.h"
#include "databank/internal/AccessLog.h"
#include "databank/internal/Caches.h"
#include "databank/internal/LineScan.h"
#include "databank/internal/LineText.h"
#include "databank/internal/ReadFailures.h"
#include "platform/Forms.h"

namespace Data {
namespace {

using namespace Internal;

// The facts of a databank that has lines to read; nothing when it is missing, a folder or empty.
bool HasLines(const std::string& path, platform::FileFacts& facts) {
  if (path.empty() || path.back() == '\\') return false;
  facts = platform::Stat(path);
  return IsFile(facts) && facts.length > 0;
}

// What one read of the file found: the entry on the wanted line, whether the file ended before
// it, the count of lines by the rule of NumberOfLines, and the file number used.
struct LineRead {
  LineEntry entry;
  bool reachedEnd = true;
  int32_t count = 0;
  int fileNumber = 0;
};

// Counts lines the way NumberOfLines does: one empty line at the end is not counted.
struct LineCounter {
  int32_t read = 0;
  bool lastEmpty = false;
  void Add(const std::string& line) {
    ++read;
    lastEmpty = line.empty();
  }
  int32_t Count() const { return lastEmpty ? read - 1 : read; }
};

LineRead ReadLineNumber(const std::string& path, int32_t wanted) {
  LineRead result;
  LineCounter counter;
  result.fileNumber = ScanLines(path, [&](const ScannedLine& line) {
    counter.Add(line.text);
    // A line without "=" never answers, even on the wanted number: the read goes on to the end.
    if (line.number != wanted || line.text.find('=') == std::string::npos) return true;
    result.entry = LineEntry{std::string(KeyView(line.text)), std::string(ValueView(line.text))};
    result.reachedEnd = false;
    return false;
  });
  result.count = counter.Count();
  return result;
}

// Stamps are compared as the numbers they stand for, so a lookup renders no text.
const LineCacheEntry* FindLineSlot(const std::string& name, const platform::FileFacts& facts,
                                   int32_t line) {
  return FindInRing(LineCache, [&](const LineCacheEntry& slot) {
    return slot.databank == name && slot.line == line && platform::StampMatches(slot.stamp, facts);
  });
}

const LineCountCacheEntry* FindCountSlot(const std::string& name,
                                         const platform::FileFacts& facts) {
  return FindInRing(LineCountCache, [&](const LineCountCacheEntry& slot) {
    return slot.databank == name && platform::StampMatches(slot.stamp, facts);
  });
}

}  // namespace

LineEntry QueryByLineNumber(const std::string& name, int32_t line) {
  std::string path = ResolveDatabankPath(name);
  platform::FileFacts facts;
  if (!HasLines(path, facts)) return {};
  std::string lineText = Forms::IntegerText(line);
  // The facts are taken before reading: a change made while the file is read then makes the
  // cached answer miss instead of living on under the newer stamp.
  if (!cachingOff) {
    if (const LineCacheEntry* slot = FindLineSlot(name, facts, line)) {
      LogIfOn({"Database ", name, " Query by linenumber [", lineText, "] ==>> DeCached [",
               slot->entry.key, " = ", slot->entry.value, "]"});
      return slot->entry;
    }
  }
  ReadWatch watch;
  LineRead read = ReadLineNumber(path, line);
  // A count or an answer from a read that failed is not the file's: it is not cached.
  if (!cachingOff && !watch.SawFailure()) {
    std::string stamp = platform::FileStamp(facts);
    // The count follows the rule of NumberOfLines, so both operations agree on it.
    if (read.reachedEnd) StoreInRing(LineCountCache, LineCountCacheEntry{name, stamp, read.count});
    StoreInRing(LineCache, LineCacheEntry{name, stamp, line, read.entry});
  }
  LogIfOn({"Database ", name, " serial ", std::to_string(read.fileNumber), " QueryByLineNumber [",
           lineText, "] ==>> [", read.entry.key, "=", read.entry.value, "]"});
  return read.entry;
}

int32_t NumberOfLines(const std::string& name) {
  std::string path = ResolveDatabankPath(name);
  platform::FileFacts facts;
  if (!HasLines(path, facts)) return 0;
  if (!cachingOff) {
    if (const LineCountCacheEntry* slot = FindCountSlot(name, facts)) {
      return slot->count;
    }
  }
  LineCounter counter;
  ReadWatch watch;
  int fileNumber = ScanLines(path, [&](const ScannedLine& line) {
    counter.Add(line.text);
    return true;
  });
  int32_t count = counter.Count();
  if (!cachingOff && !watch.SawFailure()) {
    StoreInRing(LineCountCache, LineCountCacheEntry{name, platform::FileStamp(facts), count});
  }
  LogIfOn({"Database ", name, " serial ", std::to_string(fileNumber), "(number of lines) ==>> [",
           Forms::IntegerText(count), "]"});
  return count;
}

}  // namespace Data
