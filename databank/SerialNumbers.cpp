// Numbering and adding serial records: NextFreeSerial, AppendSerial and SimpleAddSerial.
#include <cstdint>
#include <limits>
#include <string>

#include "databank/Data.h"
#include "databank/internal/AccessLog.h"
#include "databank/internal/Caches.h"
#include "databank/internal/LineText.h"
#include "databank/internal/ReadFailures.h"
#include "databank/internal/Rewrite.h"
#include "databank/internal/SerialProbe.h"
#include "platform/Forms.h"

namespace Data {
namespace {

using namespace Internal;

std::string SerialKey(const std::string& prefix, int32_t number) {
  return prefix + Forms::IntegerText(number);
}

// The first number from `start` up whose key holds no value, as probing Query calls find it.
int32_t FirstFreeFrom(const std::string& name, const std::string& prefix, int32_t start) {
  return FirstUnsetSerial(name, prefix, start);
}

// A free number and whether the serial cache offered it (then it is not yet confirmed).
struct FreeNumber {
  int32_t number = 1;
  bool fromCache = false;
};

const SerialCacheEntry* FindSerialSlot(const std::string& name, const std::string& prefix,
                                       const std::string& stamp) {
  // A databank without a file has no stamp and so matches no slot.
  if (stamp.empty()) return nullptr;
  return FindInRing(SerialCache, [&](const SerialCacheEntry& slot) {
    return slot.databank == name && slot.prefix == prefix && slot.stamp == stamp;
  });
}

FreeNumber FindFreeNumber(const std::string& name, const std::string& prefix) {
  std::string path = ResolveDatabankPath(name);
  if (cachingOff) return {FirstFreeFrom(name, prefix, 1), false};
  // The stamp is taken before the probes: a change made meanwhile makes the slot miss later
  // instead of living on under the newer stamp.
  std::string stamp = StampOf(path);
  if (const SerialCacheEntry* slot = FindSerialSlot(name, prefix, stamp)) {
    return {slot->number, true};
  }
  ReadWatch watch;
  int32_t number = FirstFreeFrom(name, prefix, 1);
  // A probe whose read failed may have missed a record: the number is not remembered.
  if (watch.SawFailure()) return {number, false};
  StoreInRing(SerialCache, SerialCacheEntry{name, stamp, prefix, number});
  return {number, false};
}

}  // namespace

int32_t NextFreeSerial(const std::string& name, const std::string& prefix) {
  return FindFreeNumber(name, prefix).number;
}

void AppendSerial(const std::string& name, const std::string& prefix, const std::string& value) {
  LogIfOn({"Database ", name, " Append serial [", prefix, "] [", value, "]"});
  ReadWatch watch;
  FreeNumber free = FindFreeNumber(name, prefix);
  int32_t number = free.number;
  // A number offered by the cache is checked before use: when the list had a gap, the number
  // after the one last appended may already be taken, and a record is never overwritten.
  if (free.fromCache) number = FirstFreeFrom(name, prefix, number);
  // A probe that could not read the file may take a record in use for free.
  if (watch.SawFailure()) return;
  std::string key = SerialKey(prefix, number);
  Set(name, key, value);
  if (cachingOff || writeCacheOff) return;
  // The next number is offered only when this Set really recorded the value: a refused or blank
  // value leaves `number` free.
  std::string path = ResolveDatabankPath(name);
  std::string stamp = StampOf(path);
  if (!JustRecorded(path, stamp, key) || number == std::numeric_limits<int32_t>::max()) return;
  StoreInRing(SerialCache, SerialCacheEntry{name, stamp, prefix, number + 1});
}

void SimpleAddSerial(const std::string& name, const std::string& prefix, const std::string& value,
                     int32_t number) {
  std::string path = ResolveDatabankPath(name);
  std::string key = Forms::Trim(prefix) + Forms::IntegerText(number);
  // The line is appended here, not by Set, so it passes the same refusal as Set's lines.
  if (RefuseBrokenLineText(name, key, value)) return;
  ReadWatch watch;
  RemoveEntry(name, key);
  int fileNumber = 0;
  // When the removal could not read the file, an older line of the key may stay before the new.
  if (!path.empty() && path.back() != '\\' && !watch.SawFailure()) {
    fileNumber = AppendLineHoldingSwap(name, path, key + "=" + value);
  }
  LogIfOn({"Database ", name, " serial ", std::to_string(fileNumber), " SimpleAddSerial [", prefix,
           "], [", value, "]"});
}

}  // namespace Data
