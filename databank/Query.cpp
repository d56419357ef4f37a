// Query: the value under a key, from the caches while the file is unchanged, else from the file.
// Also the probing of serial numbers, which must have exactly the effects of Query calls.
#include <algorithm>
#include <array>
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

// The first line of each serial key of a prefix, from one read: where its trimmed value lies in
// `values`, or that the number has no line.
struct SerialLines {
  struct Line {
    int32_t number;
    uint32_t length;
    size_t offset;
  };
  // Room for as many lines and value bytes as the file can hold, taken once and left
  // uninitialised: only what is filled is ever touched.
  std::unique_ptr<Line[]> lines;  // in file order
  size_t lineCount = 0;
  size_t lineRoom = 0;
  std::unique_ptr<char[]> values;
  size_t valuesSize = 0;
  size_t valueRoom = 0;

  std::string_view Value(const Line& line) const {
    return std::string_view(values.get() + line.offset, line.length);
  }
  int fileNumber = 0;
  bool complete = true;  // false when a line was too long for a block
};

// Reads the serial lines of one prefix: a line counts when, after blanks, it holds the prefix
// (letter case disregarded), a decimal number as the probes write it (no sign, no leading zero),
// blanks, and "=": just what a probe's key matches. Walks each line once, without copying it.
class SerialLineReader {
 public:
  SerialLineReader(std::string_view prefix, SerialLines& result)
      : fold_(CaseFoldTable()), prefix_(prefix), result_(result) {
    // A prefix holding "=" or a CR matches no key: no line's key holds either.
    usable_ = prefix.find_first_of("=\r") == std::string_view::npos;
  }

  void Read(std::string_view region) {
    if (!usable_) return;
    const char* next = region.data();
    const char* end = next + region.size();
    while (next < end) {
      const char* lineEnd =
          static_cast<const char*>(std::memchr(next, '\r', static_cast<size_t>(end - next)));
      if (!lineEnd) lineEnd = end;
      Line(next, lineEnd);
      next = lineEnd + 1;
      if (next < end && *next == '\n') ++next;
    }
  }

 private:
  void Line(const char* at, const char* end) {
    while (at < end && *at == ' ') ++at;
    if (end - at <= static_cast<std::ptrdiff_t>(prefix_.size())) return;
    for (char wanted : prefix_) {
      if (fold_[static_cast<unsigned char>(*at++)] != fold_[static_cast<unsigned char>(wanted)]) {
        return;
      }
    }
    if (*at == '0') return;
    const char* digits = at;
    while (at < end && static_cast<unsigned char>(*at - '0') <= 9) ++at;
    if (at == digits || at - digits > 10) return;
    int64_t number = 0;
    for (const char* digit = digits; digit < at; ++digit) number = number * 10 + (*digit - '0');
    if (number > std::numeric_limits<int32_t>::max()) return;
    while (at < end && *at == ' ') ++at;
    if (at == end || *at != '=') return;
    const char* value = at + 1;
    while (value < end && *value == ' ') ++value;
    const char* valueEnd = end;
    while (valueEnd > value && valueEnd[-1] == ' ') --valueEnd;
    size_t length = static_cast<size_t>(valueEnd - value);
    // A file that grew since its length was taken may hold more than the room: the probes
    // then read it themselves.
    if (result_.lineCount == result_.lineRoom || result_.valueRoom - result_.valuesSize < length) {
      result_.complete = false;
      return;
    }
    result_.lines[result_.lineCount++] = SerialLines::Line{
        static_cast<int32_t>(number), static_cast<uint32_t>(length), result_.valuesSize};
    std::memcpy(result_.values.get() + result_.valuesSize, value, length);
    result_.valuesSize += length;
  }

  const std::array<unsigned char, 256>& fold_;
  std::string_view prefix_;
  SerialLines& result_;
  bool usable_ = true;
};

SerialLines ReadSerialLines(const std::string& path, std::string_view prefix,
                            int64_t expectedLength) {
  SerialLines result;
  // Room for every line at once: growing would copy what was collected again and again.
  // A serial line takes at least the prefix, a digit, "=" and a CR.
  result.lineRoom = static_cast<size_t>(expectedLength) / (prefix.size() + 3) + 1;
  result.valueRoom = static_cast<size_t>(expectedLength);
  result.lines.reset(new SerialLines::Line[result.lineRoom]);
  result.values.reset(new char[result.valueRoom + 1]);
  SerialLineReader lines(prefix, result);
  BlockReader reader(path);
  result.fileNumber = reader.FileNumber();
  for (std::string_view region = reader.NextRegion(); !region.empty();
       region = reader.NextRegion()) {
    lines.Read(region);
  }
  result.complete = result.complete && !reader.LineTooLong();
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
  SerialLines serials = ReadSerialLines(path, probePrefix, facts.length);
  if (!serials.complete) return ProbeWithQueries(name, prefix, start);

  // The first line of each number that can be the answer, which is at most `start` plus the
  // count of serial lines.
  int64_t span = static_cast<int64_t>(serials.lineCount) + 1;
  std::vector<const SerialLines::Line*> firstLine(static_cast<size_t>(span), nullptr);
  for (size_t at = 0; at < serials.lineCount; ++at) {
    const SerialLines::Line& line = serials.lines[at];
    int64_t index = int64_t{line.number} - start;
    if (index >= 0 && index < span && !firstLine[static_cast<size_t>(index)]) {
      firstLine[static_cast<size_t>(index)] = &line;
    }
  }

  ProbeCaches caches(path, facts);
  PendingStores stores;
  auto probeKey = [&](int64_t number) {
    return prefix + Forms::IntegerText(static_cast<int32_t>(number));
  };
  auto lineOf = [&](int64_t number) {
    int64_t index = number - start;
    return index < span ? firstLine[static_cast<size_t>(index)] : nullptr;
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
    const SerialLines::Line* line = nullptr;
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
        const SerialLines::Line* probed = lineOf(probe);
        std::string_view value = probed ? serials.Value(*probed) : std::string_view();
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
      const SerialLines::Line* line = lineOf(number);
      if (line && line->length == 0) return removeByQuery(number);
      if (line) value = serials.Value(*line);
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
