// Query: the value under a key, from the caches while the file is unchanged, else from the file.
// Also the probing of serial numbers, which must have exactly the effects of Query calls.
#include <algorithm>
#include <array>
#include <limits>
#include <string>
#include <vector>

#include "databank/Data.h"
#include "databank/internal/AccessLog.h"
#include "databank/internal/Caches.h"
#include "databank/internal/LineScan.h"
#include "databank/internal/LineText.h"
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
  if (!AccessLogOn) return;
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
  if (!CachingOff && !WriteCacheOff) {
    if (CacheEntry* slot = FindCached(WriteCache, resolved, facts, key)) {
      return AnswerFromCache(*slot, databank, key, "write");
    }
  }
  if (!CachingOff) {
    if (CacheEntry* slot = FindCached(ReadCache, resolved, facts, key)) {
      return AnswerFromCache(*slot, databank, key, "read");
    }
  }
  if (facts.length == 0) return {};

  KeyLineValue found = FindFirstKeyValue(resolved, key);
  if (found.found && found.value.empty()) {
    std::string path = resolved;  // the removal resolves names of its own
    RemoveEntry(databank, key);
    if (!CachingOff) facts = platform::Stat(path);
    if (!CachingOff) StoreReadAnswer(path, facts, key, found.value);
  } else if (!CachingOff) {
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
    int64_t number;
    size_t offset;
    size_t length;
  };
  std::vector<Line> lines;  // in file order
  std::string values;
  int fileNumber = 0;
  bool complete = true;  // false when a line was too long for a block
};

// The serial number a trimmed key gives under the left-trimmed prefix: the rest must be a decimal
// number as the probes write it (no sign, no leading zero); 0 otherwise.
int64_t SerialNumberOf(std::string_view key, std::string_view prefix) {
  if (key.size() <= prefix.size() || key.size() - prefix.size() > 10) return 0;
  if (!Forms::EqualsIgnoringCase(key.substr(0, prefix.size()), prefix)) return 0;
  std::string_view digits = key.substr(prefix.size());
  if (digits.front() == '0') return 0;
  int64_t number = 0;
  for (char digit : digits) {
    if (digit < '0' || digit > '9') return 0;
    number = number * 10 + (digit - '0');
  }
  return number <= std::numeric_limits<int32_t>::max() ? number : 0;
}

SerialLines ReadSerialLines(const std::string& path, std::string_view prefix) {
  SerialLines result;
  BlockReader reader(path);
  result.fileNumber = reader.FileNumber();
  for (std::string_view region = reader.NextRegion(); !region.empty();
       region = reader.NextRegion()) {
    ForEachLineOf(region, [&](std::string_view line) {
      size_t equals = line.find('=');
      if (equals == std::string_view::npos) return true;
      int64_t number = SerialNumberOf(TrimmedView(line.substr(0, equals)), prefix);
      if (number == 0) return true;
      std::string_view value = TrimmedView(line.substr(equals + 1));
      result.lines.push_back({number, result.values.size(), value.size()});
      result.values.append(value);
      return true;
    });
  }
  result.complete = !reader.LineTooLong();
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
          !CachingOff && !WriteCacheOff && SlotOfFile(WriteCache.slots[index], path, facts);
      read[index] = !CachingOff && SlotOfFile(ReadCache.slots[index], path, facts);
    }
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
  SerialLines serials = ReadSerialLines(path, probePrefix);
  if (!serials.complete) return ProbeWithQueries(name, prefix, start);

  // The first line of each number that can be the answer, which is at most `start` plus the
  // count of serial lines.
  int64_t span = static_cast<int64_t>(serials.lines.size()) + 1;
  std::vector<const SerialLines::Line*> firstLine(static_cast<size_t>(span), nullptr);
  for (const SerialLines::Line& line : serials.lines) {
    int64_t index = line.number - start;
    if (index >= 0 && index < span && !firstLine[static_cast<size_t>(index)]) {
      firstLine[static_cast<size_t>(index)] = &line;
    }
  }

  ProbeCaches caches(path, facts);
  PendingStores stores;
  for (int32_t number = start;; ++number) {
    std::string key = prefix + Forms::IntegerText(number);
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
      int64_t index = static_cast<int64_t>(number) - start;
      const SerialLines::Line* line =
          index < span ? firstLine[static_cast<size_t>(index)] : nullptr;
      if (line && line->length == 0) {
        // An entry with an empty value: the Query itself removes it, as a probe always did.
        stores.Flush(path, facts);
        Query(name, key);
        return number;
      }
      if (line) value = std::string_view(serials.values).substr(line->offset, line->length);
      if (!CachingOff) {
        caches.read[static_cast<size_t>((stores.Position() + 1) % 3)] = false;
        stores.Add(key, value);
      }
      LogReadAnswer(name, key, serials.fileNumber, value);
    }
    if (value.empty() || number == std::numeric_limits<int32_t>::max()) {
      stores.Flush(path, facts);
      return number;
    }
  }
}

}  // namespace Data::Internal
