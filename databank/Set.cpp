// Set and RemoveEntry: writing a value the cheapest way that keeps the file correct.
#include <string>

#include "databank/Data.h"
#include "databank/internal/AccessLog.h"
#include "databank/internal/Caches.h"
#include "databank/internal/KeyMemory.h"
#include "databank/internal/LineScan.h"
#include "databank/internal/LineText.h"
#include "databank/internal/ReadFailures.h"
#include "databank/internal/Rewrite.h"
#include "platform/Forms.h"

namespace Data {
namespace {

using namespace Internal;

// A write disturbed by writers that take no claim is checked and tried again at most this often.
constexpr int kWriteAttempts = 5;

// What the scan of the file found for the key.
struct KeyLine {
  bool found = false;
  std::string text;           // the key's first line, as stored
  int64_t start = 0;          // 1-based position of its first byte
  bool endsWithBreak = true;  // (when not found) the file's last line has its terminator
  bool readFailed = false;    // the scan stopped on a failed read: the answer is unknown
};

KeyLine FindKeyLine(const std::string& path, const platform::FileFacts& facts,
                    const std::string& key) {
  KeyLine result;
  ReadWatch watch;
  // Most keys are found by searching the file's blocks for their bytes.
  StoredKeyLine stored = FindFirstKeyLine(path, key);
  if (stored.complete) {
    result.found = stored.found;
    result.text = std::move(stored.text);
    result.start = stored.start;
    result.endsWithBreak = stored.lastLineEnded;
    result.readFailed = watch.SawFailure();
    return result;
  }
  int64_t lastLineEnd = -1;  // none read
  ScanLines(path, [&](const ScannedLine& line) {
    if (LineMatchesKey(line.text, key)) {
      result = KeyLine{true, line.text, line.start, true};
      return false;
    }
    lastLineEnd = line.start + static_cast<int64_t>(line.text.size()) - 1;
    return true;
  });
  result.readFailed = watch.SawFailure();
  if (!result.found) result.endsWithBreak = lastLineEnd < 0 || lastLineEnd < facts.length;
  return result;
}

// The number of characters after the first "=": what an in-place value may take.
size_t RoomOf(const std::string& line) {
  return line.size() - line.find('=') - 1;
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
  if (cachingOff || writeCacheOff || TrimmedView(value).empty()) return false;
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

enum class Method { AlreadyRecorded, InPlace, Append, Standard, Unreadable };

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
    if (IsFile(facts) && !cachingOff && !writeCacheOff && AnsweredByWriteCache(facts)) return;
    KeyLine line;
    Method method = Decide(facts, line);
    if (method == Method::AlreadyRecorded) {
      AlreadyRecorded(facts);
    } else if (method == Method::Standard) {
      Overwrite();
    } else if (method == Method::Unreadable) {
      Unreadable();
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
    // Lines read before a failed read are not the whole file: an append could hide behind the
    // key's unread line.
    if (line.readFailed) return Method::Unreadable;
    if (!line.found) return Method::Append;
    if (Forms::EqualsIgnoringCase(ValueView(line.text), TrimmedView(value_))) {
      return Method::AlreadyRecorded;
    }
    // A line holding a lone LF is the rest of a file written with LF ends: padding it in place
    // would blank every line after the key.
    if (line.text.find('\n') != std::string::npos) return Method::Standard;
    return value_.size() > RoomOf(line.text) ? Method::Standard : Method::InPlace;
  }

  // In-place writes and appends hold the swap name, so no rewrite by another writer of this
  // store can move the line or drop the file in between. A file changed since the scan is
  // scanned again, and so is one that a writer without a claim changed while this one wrote.
  void WriteHoldingSwap(const platform::FileFacts& scannedFacts, KeyLine& line, Method method) {
    for (int attempt = 0; attempt < kWriteAttempts; ++attempt) {
      SwapClaim claim = SwapClaim::Take(databank_, false);
      if (!claim.MayWrite()) return;
      platform::FileFacts facts = platform::Stat(path_);
      if (attempt > 0 || !SameFileState(facts, scannedFacts)) {
        method = Decide(facts, line);
        if (method == Method::AlreadyRecorded) return AlreadyRecorded(facts);
        if (method == Method::Unreadable) return Unreadable();
        if (method == Method::Standard) {
          claim.Release();
          return Overwrite();
        }
      }
      platform::FileFacts after;
      WriteResult result =
          method == Method::InPlace ? InPlace(line, claim, after) : Append(line, claim, after);
      if (result == WriteResult::Failed) return;
      if (result == WriteResult::Written) {
        // Facts the write checked under the claim; an in-place write that found its bytes
        // already there took none.
        stampAfter_ = after.exists ? platform::FileStamp(after) : StampOf(path_);
        cacheable_ = true;
        return;
      }
    }
  }

  void AlreadyRecorded(const platform::FileFacts& facts) {
    methods_ = " Value already recorded. Aborting write.";
    stampAfter_ = platform::FileStamp(facts);
    cacheable_ = true;
  }

  void Unreadable() { methods_ += "Reading the file failed (nothing written). "; }

  // A changed value that does not fit in the old line.
  void Overwrite() {
    methods_ = "Overwriting existant. ";
    Standard();
  }

  WriteResult Append(const KeyLine& line, const SwapClaim& claim, platform::FileFacts& after) {
    methods_ = "Appending. ";
    int fileNumber = 0;
    return AppendLine(path_, key_ + "=" + value_, !line.endsWithBreak, claim, fileNumber, after);
  }

  // The whole room goes in one write: a writer stopped between several writes would leave a
  // value nobody wrote. The log still counts the bytes that differ.
  WriteResult InPlace(const KeyLine& line, const SwapClaim& claim, platform::FileFacts& after) {
    size_t room = RoomOf(line.text);
    methods_ = "Overwriting existant. Inscribing. ";
    written_ = value_;
    bytesInscribed_ = 0;
    if (written_.size() < room) {
      written_.append(room - written_.size(), ' ');
      methods_ += "String enlarged (to " + std::to_string(room) + " bytes). ";
    }
    auto file = platform::Open(path_, platform::OpenMode::Bytes);
    if (!file) return WriteResult::Failed;
    int64_t first = line.start + static_cast<int64_t>(line.text.find('=')) + 1;
    std::string stored;
    if (!file->ReadBytes(first, room, stored)) return WriteResult::Failed;
    int64_t differing = 0;
    for (size_t index = 0; index < room; ++index) differing += stored[index] != written_[index];
    if (differing == 0) return WriteResult::Written;
    if (!file->WriteBytes(first, written_) || !file->Sync()) {
      // The old bytes go back, so the line does not keep part of the new value.
      file->WriteBytes(first, stored);
      return WriteResult::Failed;
    }
    bytesInscribed_ = differing;
    return StillTheDatabank(path_, *file, claim, after) ? WriteResult::Written
                                                        : WriteResult::Disturbed;
  }

  void Standard() {
    methods_ += "Doesn't fit in or is empty (using standard method). ";
    std::vector<std::string> linesToAppend;
    if (!TrimmedView(value_).empty()) {
      linesToAppend.push_back(Forms::Trim(key_) + "=" + Forms::Trim(value_));
    }
    const std::string& key = key_;
    KeepsBytes removalKeepsBytes;
    // A removal of a key the file does not hold changes nothing: what a scan of the file found
    // answers while the file is unchanged.
    if (linesToAppend.empty()) {
      removalKeepsBytes = [&key](const std::string& path, const platform::FileFacts& facts) {
        return RemovalKeepsBytes(path, facts, key);
      };
    }
    RewriteOutcome outcome = RewriteDatabank(
        databank_, path_, [&key](const std::string& line) { return KeptByRewrite(line, key); },
        linesToAppend, removalKeepsBytes);
    newFileNumber_ = outcome.newFileNumber;
    swapFileNumber_ = outcome.swapFileNumber;
    cacheable_ = outcome.replaced || outcome.skipped;
    stampAfter_ = outcome.stampAfter;
  }

  void Finish() {
    // A write that did not happen is not cached: the cache would answer with a value the file
    // does not hold.
    if (!cachingOff && !writeCacheOff && cacheable_ && !stampAfter_.empty()) {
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
