// Query: the value under a key, from the caches while the file is unchanged, else from the file.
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

// The first line of the key: whether there is one, its trimmed value and the file number used.
struct FoundValue {
  bool found = false;
  std::string value;
  int fileNumber = 0;
};

FoundValue ReadValue(const std::string& path, const std::string& key) {
  FoundValue result;
  result.fileNumber = ScanLines(path, [&](const ScannedLine& line) {
    if (!LineMatchesKey(line.text, key)) return true;
    result.found = true;
    result.value = std::string(ValueView(line.text));
    return false;
  });
  return result;
}

// The answer of a cache slot, logged as "DeCached from <which> cache".
std::string AnswerFromCache(const CacheEntry& slot, const std::string& databank,
                            const std::string& key, std::string_view which) {
  std::string value(TrimmedView(slot.value));
  LogIfOn({"Database ", TrimmedView(databank), " Query [", TrimmedView(key),
           "] ==>> DeCached from ", which, " cache [", value, "]"});
  return value;
}

}  // namespace

std::string Query(const std::string& databank, const std::string& key) {
  if (databank.empty() || key.empty()) return {};
  std::string path = ResolveDatabankPath(databank);
  platform::FileFacts facts;
  if (!path.empty()) facts = platform::Stat(path);
  if (!IsFile(facts)) {
    LogIfOn({"Database ", TrimmedView(databank), " serial ", " Query [", TrimmedView(key),
             "] ==>> DATABANK NOT FOUND!!"});
    return {};
  }
  // The stamp is taken before reading: a change made while the file is read then makes the
  // cached answer miss instead of living on under the newer stamp.
  std::string stamp = CachingOff ? std::string() : platform::FileStamp(facts);
  if (!CachingOff && !WriteCacheOff) {
    if (CacheEntry* slot = FindCached(WriteCache, path, stamp, key)) {
      return AnswerFromCache(*slot, databank, key, "write");
    }
  }
  if (!CachingOff) {
    if (CacheEntry* slot = FindCached(ReadCache, path, stamp, key)) {
      return AnswerFromCache(*slot, databank, key, "read");
    }
  }
  if (facts.length == 0) return {};

  ReadWatch watch;
  FoundValue found = ReadValue(path, key);
  // What a failed read left unread may hold the key: the answer stands but is not cached.
  bool readFailed = watch.SawFailure();
  if (found.found && found.value.empty()) {
    RemoveEntry(databank, key);
    if (!CachingOff) stamp = StampOf(path);
  }
  if (!CachingOff && !readFailed) {
    StoreInRing(ReadCache, CacheEntry{Forms::Trim(path), stamp, Forms::Trim(key), found.value});
  }
  LogIfOn({"Database ", TrimmedView(databank), " serial ",
           found.fileNumber == 0 ? std::string() : std::to_string(found.fileNumber), " Query [",
           TrimmedView(key), "] ==>> [", found.value, "]"});
  return found.value;
}

}  // namespace Data
