// Set and RemoveEntry: writing a value the cheapest way that keeps the file correct.
#include <string>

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

// What the scan of the file found for the key.
struct KeyLine {
  bool found = false;
  std::string text;           // the key's first line, as stored
  int64_t start = 0;          // 1-based position of its first byte
  bool endsWithBreak = true;  // (when not found) the file's last line has its terminator
};

KeyLine FindKeyLine(const std::string& path, const platform::FileFacts& facts,
                    const std::string& key) {
  KeyLine result;
  int64_t lastLineEnd = -1;  // none read
  ScanLines(path, [&](const ScannedLine& line) {
    if (LineMatchesKey(line.text, key)) {
      result = KeyLine{true, line.text, line.start, true};
      return false;
    }
    lastLineEnd = line.start + static_cast<int64_t>(line.text.size()) - 1;
    return true;
  });
  if (!result.found) result.endsWithBreak = lastLineEnd < 0 || lastLineEnd < facts.length;
  return result;
}

// The number of characters after the first "=": what an in-place value may take.
size_t RoomOf(const std::string& line) {
  return line.size() - line.find('=') - 1;
}

// The rewrite keeps a line unless it is blank, has an empty key or an empty value, or is a line
// of the key being written.
bool KeptByRewrite(const std::string& line, const std::string& key) {
  std::string_view trimmed = TrimmedView(line);
  if (trimmed.empty() || trimmed.front() == '=') return false;
  if (line.find('=') == std::string::npos) return true;
  return !ValueView(line).empty() && !LineMatchesKey(line, key);
}

bool SameFileState(const platform::FileFacts& first, const platform::FileFacts& second) {
  return first.exists == second.exists && first.identity[0] == second.identity[0] &&
         first.identity[1] == second.identity[1] &&
         platform::FileStamp(first) == platform::FileStamp(second);
}

// True, after logging it, when the write cache shows the value recorded in the file as it
// stands.
bool AnswerFromWriteCache(const std::string& path, const platform::FileFacts& facts,
                          const std::string& key, const std::string& value) {
  CacheEntry* slot = FindCached(WriteCache, path, facts, key, value);
  if (!slot) return false;
  LogIfOn({"Database ", TrimmedView(path), " Set [", TrimmedView(key),
           "] ==>> DeCached from write cache [", TrimmedView(slot->value),
           "] value already recorded"});
  return true;
}

// The write cache's answer for a repeated Set, looked up before anything is copied: a stat is
// spent only when a slot of this path, key and value exists at all.
bool RepeatAnsweredByWriteCache(const std::string& path, const std::string& key,
                                const std::string& value) {
  if (CachingOff || WriteCacheOff || TrimmedView(value).empty()) return false;
  std::string_view wantedPath = TrimmedView(path);
  std::string_view wantedKey = TrimmedView(key);
  std::string_view wantedValue = TrimmedView(value);
  bool slotExists = false;
  for (const CacheEntry& slot : WriteCache.slots) {
    slotExists =
        slotExists || (TrimmedView(slot.path) == wantedPath && TrimmedView(slot.key) == wantedKey &&
                       TrimmedView(slot.value) == wantedValue);
  }
  if (!slotExists) return false;
  platform::FileFacts facts = platform::Stat(path);
  return IsFile(facts) && AnswerFromWriteCache(path, facts, key, value);
}

enum class Method { AlreadyRecorded, InPlace, Append, Standard };

class SetOperation {
 public:
  SetOperation(const std::string& databank, const std::string& path, const std::string& key,
               const std::string& value)
      : databank_(databank), path_(path), key_(key), value_(value), written_(value) {}

  void Run() {
    if (TrimmedView(value_).empty()) {
      methods_ = "Removing. ";
      Standard();
      return Finish();
    }
    platform::FileFacts facts = platform::Stat(path_);
    if (IsFile(facts) && !CachingOff && !WriteCacheOff && AnsweredByWriteCache(facts)) return;
    KeyLine line;
    Method method = Decide(facts, line);
    if (method == Method::AlreadyRecorded) {
      AlreadyRecorded(facts);
    } else if (method == Method::Standard) {
      Overwrite();
    } else {
      WriteHoldingSwap(facts, line, method);
    }
    Finish();
  }

 private:
  bool AnsweredByWriteCache(const platform::FileFacts& facts) {
    return AnswerFromWriteCache(path_, facts, key_, value_);
  }

  Method Decide(const platform::FileFacts& facts, KeyLine& line) const {
    if (!IsFile(facts)) return Method::Append;
    line = FindKeyLine(path_, facts, key_);
    if (!line.found) return Method::Append;
    if (Forms::EqualsIgnoringCase(ValueView(line.text), TrimmedView(value_))) {
      return Method::AlreadyRecorded;
    }
    return value_.size() > RoomOf(line.text) ? Method::Standard : Method::InPlace;
  }

  // In-place writes and appends hold the swap name, so no rewrite by another writer of this
  // store can move the line or drop the file in between. A file changed since the scan is
  // scanned again.
  void WriteHoldingSwap(const platform::FileFacts& scannedFacts, KeyLine& line, Method method) {
    SwapClaim claim = SwapClaim::Take(databank_, false);
    if (!claim.MayWrite()) return;
    platform::FileFacts facts = platform::Stat(path_);
    if (!SameFileState(facts, scannedFacts)) {
      method = Decide(facts, line);
      if (method == Method::AlreadyRecorded) return AlreadyRecorded(facts);
      if (method == Method::Standard) {
        claim.Release();
        return Overwrite();
      }
    }
    if (method == Method::InPlace) {
      methods_ = "Overwriting existant. ";
      InPlace(line);
    } else {
      methods_ = "Appending. ";
      cacheable_ = AppendLine(path_, key_ + "=" + value_, !line.endsWithBreak) != 0;
    }
    stampAfter_ = StampOf(path_);
  }

  void AlreadyRecorded(const platform::FileFacts& facts) {
    methods_ = " Value already recorded. Aborting write.";
    stampAfter_ = platform::FileStamp(facts);
    cacheable_ = true;
  }

  // A changed value that does not fit in the old line.
  void Overwrite() {
    methods_ = "Overwriting existant. ";
    Standard();
  }

  void InPlace(const KeyLine& line) {
    size_t room = RoomOf(line.text);
    methods_ += "Inscribing. ";
    if (written_.size() < room) {
      written_.append(room - written_.size(), ' ');
      methods_ += "String enlarged (to " + std::to_string(room) + " bytes). ";
    }
    auto file = platform::Open(path_, platform::OpenMode::Bytes);
    if (!file) return;
    int64_t first = line.start + static_cast<int64_t>(line.text.find('=')) + 1;
    std::string stored;
    file->ReadBytes(first, room, stored);
    // Only the bytes that differ are written, a run of neighbours at a time.
    for (size_t index = 0; index < room;) {
      auto differs = [&](size_t at) { return at >= stored.size() || stored[at] != written_[at]; };
      if (!differs(index)) {
        ++index;
        continue;
      }
      size_t runEnd = index;
      while (runEnd < room && differs(runEnd)) ++runEnd;
      if (file->WriteBytes(first + static_cast<int64_t>(index),
                           std::string_view(written_).substr(index, runEnd - index))) {
        bytesInscribed_ += static_cast<int64_t>(runEnd - index);
      }
      index = runEnd;
    }
    cacheable_ = true;
  }

  void Standard() {
    methods_ += "Doesn't fit in or is empty (using standard method). ";
    std::vector<std::string> linesToAppend;
    if (!TrimmedView(value_).empty()) {
      linesToAppend.push_back(Forms::Trim(key_) + "=" + Forms::Trim(value_));
    }
    const std::string& key = key_;
    RewriteOutcome outcome = RewriteDatabank(
        databank_, path_, [&key](const std::string& line) { return KeptByRewrite(line, key); },
        linesToAppend);
    newFileNumber_ = outcome.newFileNumber;
    swapFileNumber_ = outcome.swapFileNumber;
    cacheable_ = outcome.replaced || outcome.skipped;
    stampAfter_ = outcome.stampAfter;
  }

  void Finish() {
    // A write that did not happen is not cached: the cache would answer with a value the file
    // does not hold.
    if (!CachingOff && !WriteCacheOff && cacheable_ && !stampAfter_.empty()) {
      StoreInRing(WriteCache, CacheEntry{Forms::Trim(path_), stampAfter_, key_, written_});
    }
    LogIfOn({"Database ", databank_, " serial ", std::to_string(newFileNumber_), " Set [", key_,
             "], [", written_, "]"});
    LogIfOn({" Methods: ", methods_});
    LogIfOn({" Swap serial ", std::to_string(swapFileNumber_), " Set"});
    LogIfOn({" Bytes inscribed ", std::to_string(bytesInscribed_)});
  }

  const std::string& databank_;
  const std::string& path_;
  const std::string& key_;
  const std::string& value_;
  std::string written_;  // the value as written, with any blanks of the in-place method
  std::string methods_;
  std::string stampAfter_;
  bool cacheable_ = false;
  int newFileNumber_ = 0;
  int swapFileNumber_ = 0;
  int64_t bytesInscribed_ = 0;
};

}  // namespace

void Set(const std::string& databank, const std::string& key, const std::string& value) {
  if (TrimmedView(databank).empty() || TrimmedView(key).empty()) return;
  std::string storage;
  const std::string& resolved = ResolvedPath(databank, storage);
  if (resolved.empty() || resolved.back() == '\\') return;
  if (RefuseBrokenLineText(databank, key, value)) return;
  if (RepeatAnsweredByWriteCache(resolved, key, value)) return;
  // A copy: the write may resolve names of its own.
  std::string path = resolved;
  SetOperation(databank, path, key, value).Run();
}

bool BreaksLineFormat(const std::string& key, const std::string& value) {
  return key.find_first_of("=\r\n") != std::string::npos ||
         value.find_first_of("\r\n") != std::string::npos;
}

void RemoveEntry(const std::string& databank, const std::string& key) {
  LogIfOn({"Database ", databank, " serial ", "0", " RemoveEntry [", key, "]"});
  Set(databank, key, std::string());
}

}  // namespace Data

namespace Data::Internal {

bool RefuseBrokenLineText(const std::string& databank, const std::string& key,
                          const std::string& value) {
  if (!BreaksLineFormat(key, value)) return false;
  LogIfOn({"Database ", databank, " Set [", OneLineForm(key), "], [", OneLineForm(value),
           "] ==>> Refused: the text would break the line format"});
  return true;
}

}  // namespace Data::Internal
