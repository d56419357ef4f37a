// Query: the value under a key, from the caches while the file is unchanged, else from the file.
// Also the probing of serial numbers, which must have exactly the effects of Query calls.
#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "databank/Data.h"
#include "databank/internal/AccessLog.h"
#include "databank/internal/Caches.h"
#include "databank/internal/LineScan.h"
#include "databank/internal/LineText.h"
#include "databank/internal/ReadFailures.h"
#include "databank/internal/SerialProbe.h"
#include "platform/Forms.h"

namespace Data {
namespace {

using namespace Internal;

void LogCachedAnswer(const std::string& databank, std::string_view key, std::string_view which,
                     std::string_view value) {
  LogIfOn({"Database ", TrimmedView(databank), " Query [", TrimmedView(key),
           "] ==>> DeCached from ", which, " cache [", value, "]"});
}

void LogReadAnswer(const std::string& databank, std::string_view key, int fileNumber,
                   std::string_view value) {
  if (!accessLog.On()) return;
  LogIfOn({"Database ", TrimmedView(databank), " serial ",
           fileNumber == 0 ? std::string() : std::to_string(fileNumber), " Query [",
           TrimmedView(key), "] ==>> [", value, "]"});
}

// The answer of a cache slot, logged as "DeCached from <which> cache".
std::string AnswerFromCache(const CacheEntry& slot, const std::string& databank,
                            const std::string& key, std::string_view which) {
  std::string value(TrimmedView(slot.value));
  LogCachedAnswer(databank, key, which, value);
  return value;
}

// Stores a read answer in the next slot of the read cache, reusing the slot's room.
void StoreReadAnswer(std::string_view path, const platform::FileFacts& facts, std::string_view key,
                     std::string_view value) {
  ReadCache.next = (ReadCache.next + 1) % 3;
  CacheEntry& slot = ReadCache.slots[static_cast<size_t>(ReadCache.next)];
  slot.path.assign(TrimmedView(path));
  platform::AssignFileStamp(facts, slot.stamp);
  slot.key.assign(TrimmedView(key));
  slot.value.assign(value);
}

}  // namespace

std::string Query(const std::string& databank, const std::string& key) {
  if (databank.empty() || key.empty()) return {};
  std::string storage;
  const std::string& resolved = ResolvedPath(databank, storage);
  platform::FileFacts facts;
  if (!resolved.empty()) facts = platform::Stat(resolved);
  if (!IsFile(facts)) {
    LogIfOn({"Database ", TrimmedView(databank), " serial ", " Query [", TrimmedView(key),
             "] ==>> DATABANK NOT FOUND!!"});
    return {};
  }
  // The facts are taken before reading: a change made while the file is read then makes the
  // cached answer miss instead of living on under the newer stamp.
  if (!cachingOff && !writeCacheOff) {
    if (CacheEntry* slot = FindCached(WriteCache, resolved, facts, key)) {
      return AnswerFromCache(*slot, databank, key, "write");
    }
  }
  if (!cachingOff) {
    if (CacheEntry* slot = FindCached(ReadCache, resolved, facts, key)) {
      return AnswerFromCache(*slot, databank, key, "read");
    }
  }
  if (facts.length == 0) return {};

  ReadWatch watch;
  KeyLineValue found = FindFirstKeyValue(resolved, key);
  // What a failed read left unread may hold the key: the answer stands but is not cached.
  bool readFailed = watch.SawFailure();
  if (found.found && found.value.empty()) {
    std::string path = resolved;  // the removal resolves names of its own
    RemoveEntry(databank, key);
    if (!cachingOff) facts = platform::Stat(path);
    if (!cachingOff && !readFailed) StoreReadAnswer(path, facts, key, found.value);
  } else if (!cachingOff && !readFailed) {
    StoreReadAnswer(resolved, facts, key, found.value);
  }
  LogReadAnswer(databank, key, found.fileNumber, found.value);
  return found.value;
}

}  // namespace Data

namespace Data::Internal {
namespace {

// The first line of each serial number of a prefix, from one read of the whole file: where its
// trimmed value lies in the file's text, by number from the first number probed.
struct SerialLines {
  struct Value {
    uint32_t offset = 0;  // 0: the number has no line (a value always follows a key and "=")
    uint32_t length = 0;
  };
  std::unique_ptr<char[]> text;
  std::vector<Value> first;  // index: number - start
  int fileNumber = 0;
  bool complete = true;  // false when the file grew past its length while read

  std::string_view ValueOf(const Value& value) const {
    return std::string_view(text.get() + value.offset, value.length);
  }
};

// The CRs among the 64 bytes at `chunk`, bit i for chunk[i]: a whole block's line ends found
// without a branch per byte or per line, where most of the walk's time went.
uint64_t ReturnsIn(const char* chunk) {
  uint64_t returns = 0;
  if constexpr (std::endian::native == std::endian::little) {
    constexpr uint64_t kCarriageReturns = 0x0D0D0D0D0D0D0D0D;
    constexpr uint64_t kLowSevenBits = 0x7F7F7F7F7F7F7F7F;
    constexpr uint64_t kHighBits = 0x8080808080808080;
    for (int word = 0; word < 8; ++word) {
      uint64_t bytes;
      std::memcpy(&bytes, chunk + 8 * word, sizeof bytes);
      uint64_t differing = bytes ^ kCarriageReturns;
      // The high bit of each byte that was a CR, exactly (no carry crosses a byte).
      uint64_t equal = ~(((differing & kLowSevenBits) + kLowSevenBits) | differing) & kHighBits;
      // One bit per byte gathered into the byte's place in the mask.
      returns |= (((equal >> 7) * 0x0102040810204080) >> 56) << (8 * word);
    }
  } else {
    for (int index = 0; index < 64; ++index) {
      returns |= static_cast<uint64_t>(chunk[index] == '\r') << index;
    }
  }
  return returns;
}

// Reads the decimal digits at `at` (at most 10, more make no serial number) into `number`;
// returns where they end. Eight bytes are looked at in one go: a loop per digit pays a
// mispredicted branch at the end of every number. Needs 8 readable bytes from `at`.
const char* ReadNumber(const char* at, int64_t& number) {
  if constexpr (std::endian::native == std::endian::little) {
    constexpr uint64_t kLowNibbles = 0x0F0F0F0F0F0F0F0F;
    constexpr uint64_t kHighNibbles = 0xF0F0F0F0F0F0F0F0;
    constexpr uint64_t kZeros = 0x3030303030303030;
    constexpr uint64_t kSevens = 0x7F7F7F7F7F7F7F7F;
    uint64_t word;
    std::memcpy(&word, at, sizeof word);
    // A byte is a digit when its high nibble is 3 and its low nibble below 10 (adding 6 to it
    // does not reach 16).
    uint64_t notDigit = ((word & kHighNibbles) ^ kZeros) |
                        (((word & kLowNibbles) + 0x0606060606060606) & kHighNibbles);
    uint64_t nonZero = (((notDigit & kSevens) + kSevens) | notDigit) & ~kSevens;
    if (nonZero != 0) {
      int count = std::countr_zero(nonZero) / 8;
      if (count == 0) return at;
      // The digits moved to the top bytes, then pairs, fours and eights of digits combined.
      uint64_t values = (word - kZeros) << (8 * (8 - count));
      values = (values * 10 + (values >> 8)) & 0x00FF00FF00FF00FF;
      values = (values * 100 + (values >> 16)) & 0x0000FFFF0000FFFF;
      values = (values * 10000 + (values >> 32)) & 0xFFFFFFFF;
      number = static_cast<int64_t>(values);
      return at + count;
    }
  }
  const char* digits = at;
  number = 0;
  while (static_cast<unsigned char>(*at - '0') <= 9) {
    if (at - digits == 10) {
      number = std::numeric_limits<int64_t>::max();
      return at;
    }
    number = number * 10 + (*at++ - '0');
  }
  return at;
}

// Walks the lines of a whole file and keeps the first line of each serial number: a line counts
// when, after blanks, it holds the prefix (letter case disregarded), a decimal number as the
// probes write it (no sign, no leading zero), blanks, and "=": just what a probe's key matches.
class SerialLineWalk {
 public:
  // Numbers from `start` to below start + room are kept: no answer can lie further.
  SerialLineWalk(std::string_view prefix, int32_t start, size_t room, SerialLines& result)
      : fold_(CaseFoldTable()), prefix_(prefix), start_(start), room_(room), result_(result) {}

  // text[length] and the 63 bytes after it must be CRs that are not the file's: the walk reads
  // whole 64-byte chunks, and no check of a line's key needs the end of the text.
  void Walk(const char* text, size_t length) {
    // A prefix holding "=" or a CR matches no key: no line's key holds either.
    if (prefix_.find_first_of("=\r") != std::string_view::npos) return;
    text_ = text;
    const char* end = text + length;
    const char* lineStart = text;
    for (const char* chunk = text; chunk <= end; chunk += 64) {
      for (uint64_t returns = ReturnsIn(chunk); returns != 0; returns &= returns - 1) {
        const char* lineEnd = chunk + std::countr_zero(returns);
        Line(lineStart, lineEnd);
        if (lineEnd >= end) return;
        lineStart = lineEnd + 1;
        if (lineStart < end && *lineStart == '\n') ++lineStart;
      }
    }
  }

 private:
  // Notes the line from `at` to its CR at `lineEnd` when it is a serial line.
  void Line(const char* at, const char* lineEnd) {
    while (*at == ' ') ++at;
    // Bytes equal as they stand need no folding; the closing CR stops a short line, as no
    // prefix holds one.
    for (char wanted : prefix_) {
      char found = *at;
      if (found != wanted &&
          fold_[static_cast<unsigned char>(found)] != fold_[static_cast<unsigned char>(wanted)]) {
        return;
      }
      ++at;
    }
    if (*at == '0') return;
    const char* digits = at;
    int64_t number = 0;
    at = ReadNumber(at, number);
    if (at == digits || number > std::numeric_limits<int32_t>::max()) return;
    while (*at == ' ') ++at;
    if (*at != '=') return;
    const char* value = at + 1;
    while (*value == ' ') ++value;
    Note(number, value, lineEnd);
  }

  void Note(int64_t number, const char* value, const char* lineEnd) {
    int64_t index = number - start_;
    if (index < 0 || static_cast<uint64_t>(index) >= room_) return;
    size_t slot = static_cast<size_t>(index);
    // Grown by doubling: one number more per line is the usual file.
    if (slot >= result_.first.size()) {
      result_.first.resize(std::min(room_, std::max(slot + 1, 2 * result_.first.size())));
    }
    SerialLines::Value& first = result_.first[slot];
    if (first.offset != 0) return;
    while (lineEnd > value && lineEnd[-1] == ' ') --lineEnd;
    first.offset = static_cast<uint32_t>(value - text_);
    first.length = static_cast<uint32_t>(lineEnd - value);
  }

  const std::array<unsigned char, 256>& fold_;
  std::string_view prefix_;
  int64_t start_;
  size_t room_;
  SerialLines& result_;
  const char* text_ = nullptr;
};

constexpr size_t kWalkPadding = 64;

// Reads the whole file into one buffer: chunks that double from a block's size, so a small
// databank costs one read and a large one a few, and a failing read keeps what came before it,
// as the block reader of a Query does.
SerialLines ReadSerialLines(const std::string& path, std::string_view prefix, int32_t start,
                            int64_t expectedLength) {
  SerialLines result;
  std::unique_ptr<platform::File> file = platform::Open(path, platform::OpenMode::Read);
  if (!file) return result;
  result.fileNumber = file->Number();
  // One byte more than expected tells a file that grew; after the text, CRs that end its last
  // line for the walk and let it read whole 64-byte chunks.
  size_t room = static_cast<size_t>(expectedLength) + 1;
  result.text.reset(new char[room + kWalkPadding]);
  size_t length = 0;
  size_t chunk = BlockReader::kBlockSize;
  while (length < room) {
    size_t asked = std::min(chunk, room - length);
    int64_t got = file->ReadBlock(result.text.get() + length, asked);
    if (got < 0) {
      NoteReadFailure();
      break;
    }
    length += static_cast<size_t>(got);
    // A read of a regular file that gave less than asked met its end.
    if (static_cast<size_t>(got) < asked) break;
    chunk *= 2;
  }
  file.reset();
  if (length == room) {
    result.complete = false;
    return result;
  }
  std::memset(result.text.get() + length, '\r', kWalkPadding);
  // A serial line takes at least the prefix, a digit, "=" and a CR: no more numbers than that
  // can be taken in a row.
  size_t lineRoom = length / (prefix.size() + 3) + 1;
  SerialLineWalk(prefix, start, lineRoom + 1, result).Walk(result.text.get(), length);
  return result;
}

// The cache slots that may answer a probe: those of this file as it stands; the key is compared
// per probe. A read-cache slot stops answering once a probe's store overwrites it.
struct ProbeCaches {
  std::array<bool, 3> write{};
  std::array<bool, 3> read{};

  ProbeCaches(const std::string& path, const platform::FileFacts& facts) {
    for (size_t index = 0; index < 3; ++index) {
      write[index] =
          !cachingOff && !writeCacheOff && SlotOfFile(WriteCache.slots[index], path, facts);
      read[index] = !cachingOff && SlotOfFile(ReadCache.slots[index], path, facts);
    }
  }

  bool AnySlot() const {
    for (size_t index = 0; index < 3; ++index) {
      if (write[index] || read[index]) return true;
    }
    return false;
  }

  static bool SlotOfFile(const CacheEntry& slot, std::string_view path,
                         const platform::FileFacts& facts) {
    std::string_view slotPath = TrimmedView(slot.path);
    return !slotPath.empty() && slotPath.back() != '\\' && slotPath == TrimmedView(path) &&
           platform::StampMatches(slot.stamp, facts);
  }
};

// The probes' stores into the read cache, made at the end: only the last three can survive,
// and a later probe never asks for a key an earlier probe stored.
struct PendingStores {
  struct Store {
    std::string key;
    std::string value;
  };
  std::array<Store, 3> last;
  int64_t count = 0;
  int firstPosition = ReadCache.next;

  void Add(std::string key, std::string_view value) {
    Store& store = last[static_cast<size_t>(count % 3)];
    store.key = std::move(key);
    store.value.assign(value);
    ++count;
  }
  // Counts stores that later ones overwrite before the probing ends.
  void Skip(int64_t stores) { count += stores; }
  // The position the ring reaches after `count` stores from where it stood.
  int Position() const { return static_cast<int>((firstPosition + count) % 3); }
  void Flush(const std::string& path, const platform::FileFacts& facts) {
    int64_t kept = std::min<int64_t>(count, 3);
    ReadCache.next = static_cast<int>((firstPosition + count - kept) % 3);
    for (int64_t index = count - kept; index < count; ++index) {
      const Store& store = last[static_cast<size_t>(index % 3)];
      StoreReadAnswer(path, facts, store.key, store.value);
    }
    count = 0;
    firstPosition = ReadCache.next;
  }
};

int32_t ProbeWithQueries(const std::string& name, const std::string& prefix, int32_t start) {
  int32_t number = start;
  while (number < std::numeric_limits<int32_t>::max() &&
         !Query(name, prefix + Forms::IntegerText(number)).empty()) {
    ++number;
  }
  return number;
}

}  // namespace

int32_t FirstUnsetSerial(const std::string& name, const std::string& prefix, int32_t start) {
  if (name.empty()) return start;
  std::string path = ResolveDatabankPath(name);
  platform::FileFacts facts;
  if (!path.empty()) facts = platform::Stat(path);
  // A missing or empty file answers the first probe at once; the probes themselves say it.
  if (!IsFile(facts) || facts.length == 0) return ProbeWithQueries(name, prefix, start);
  size_t leading = prefix.find_first_not_of(' ');
  std::string_view probePrefix =
      leading == std::string::npos ? std::string_view() : std::string_view(prefix).substr(leading);
  // Offsets into the text are kept in 32 bits.
  if (facts.length >= std::numeric_limits<uint32_t>::max()) {
    return ProbeWithQueries(name, prefix, start);
  }
  SerialLines serials = ReadSerialLines(path, probePrefix, start, facts.length);
  if (!serials.complete) return ProbeWithQueries(name, prefix, start);

  ProbeCaches caches(path, facts);
  PendingStores stores;
  auto probeKey = [&](int64_t number) {
    return prefix + Forms::IntegerText(static_cast<int32_t>(number));
  };
  auto lineOf = [&](int64_t number) -> const SerialLines::Value* {
    size_t index = static_cast<size_t>(number - start);
    if (index >= serials.first.size() || serials.first[index].offset == 0) return nullptr;
    return &serials.first[index];
  };
  // An entry with an empty value: the Query itself removes it, as a probe always did.
  auto removeByQuery = [&](int32_t number) {
    stores.Flush(path, facts);
    Query(name, probeKey(number));
    return number;
  };

  if (!accessLog.On() && !caches.AnySlot()) {
    // Nothing to log and no cache to answer: every probe reads the file, and only the read
    // cache's last three stores outlive the probing.
    int32_t number = start;
    const SerialLines::Value* line = nullptr;
    while (number < std::numeric_limits<int32_t>::max() && (line = lineOf(number)) &&
           line->length > 0) {
      ++number;
    }
    bool removes = number < std::numeric_limits<int32_t>::max() && line && line->length == 0;
    int32_t lastProbe =
        number < std::numeric_limits<int32_t>::max() && !removes ? number : number - 1;
    if (!cachingOff) {
      int64_t firstKept = std::max<int64_t>(start, int64_t{lastProbe} - 2);
      stores.Skip(firstKept - start);
      for (int64_t probe = firstKept; probe <= lastProbe; ++probe) {
        const SerialLines::Value* probed = lineOf(probe);
        std::string_view value = probed ? serials.ValueOf(*probed) : std::string_view();
        stores.Add(probeKey(probe), value);
      }
    }
    if (removes) return removeByQuery(number);
    stores.Flush(path, facts);
    return number;
  }

  for (int32_t number = start;; ++number) {
    if (number == std::numeric_limits<int32_t>::max()) {
      stores.Flush(path, facts);
      return number;
    }
    std::string key = probeKey(number);
    std::string_view wanted = TrimmedView(key);
    std::string_view value;
    bool answered = false;
    for (size_t index = 0; index < 3 && !answered; ++index) {
      const CacheEntry& slot = WriteCache.slots[index];
      if (!caches.write[index] || TrimmedView(slot.key) != wanted) continue;
      value = TrimmedView(slot.value);
      LogCachedAnswer(name, key, "write", value);
      answered = true;
    }
    for (size_t index = 0; index < 3 && !answered; ++index) {
      const CacheEntry& slot = ReadCache.slots[index];
      if (!caches.read[index] || TrimmedView(slot.key) != wanted) continue;
      value = TrimmedView(slot.value);
      LogCachedAnswer(name, key, "read", value);
      answered = true;
    }
    if (!answered) {
      const SerialLines::Value* line = lineOf(number);
      if (line && line->length == 0) return removeByQuery(number);
      if (line) value = serials.ValueOf(*line);
      if (!cachingOff) {
        caches.read[static_cast<size_t>((stores.Position() + 1) % 3)] = false;
        stores.Add(key, value);
      }
      LogReadAnswer(name, key, serials.fileNumber, value);
    }
    if (value.empty()) {
      stores.Flush(path, facts);
      return number;
    }
  }
}

}  // namespace Data::Internal
