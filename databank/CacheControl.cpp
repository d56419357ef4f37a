// Managing the five caches of the store at once: ClearCaches and ForgetCached.
#include <string>
#include <string_view>

#include "databank/Data.h"
#include "databank/internal/Caches.h"
#include "databank/internal/KeyMemory.h"
#include "platform/Forms.h"

namespace Data {
namespace {

using namespace Internal;

// True when the field, trimmed and upper-cased, equals the (already trimmed, upper-cased) text.
bool FieldIs(std::string_view field, const std::string& text) {
  return Forms::UpperCase(Forms::Trim(field)) == text;
}

// Empties every slot of the ring for which names(slot) holds; the ring position stays.
template <typename Entry, typename Names>
void ForgetIn(CacheRing<Entry>& ring, Names&& names) {
  for (Entry& slot : ring.slots) {
    if (names(slot)) slot = Entry{};
  }
}

}  // namespace

void ClearCaches() {
  EmptyRing(ReadCache);
  EmptyRing(WriteCache);
  EmptyRing(SerialCache);
  EmptyRing(LineCache);
  EmptyRing(LineCountCache);
  ForgetKeyMemory();
}

void ForgetCached(std::string& text) {
  text = Forms::UpperCase(Forms::Trim(text));
  // The read and write caches hold resolved paths, the other three the names as passed.
  auto pathOrKey = [&](const CacheEntry& slot) {
    return FieldIs(slot.path, text) || FieldIs(slot.key, text);
  };
  ForgetIn(ReadCache, pathOrKey);
  ForgetIn(WriteCache, pathOrKey);
  ForgetIn(SerialCache, [&](const SerialCacheEntry& slot) {
    return FieldIs(slot.databank, text) || FieldIs(slot.prefix, text);
  });
  ForgetIn(LineCache, [&](const LineCacheEntry& slot) {
    return FieldIs(slot.databank, text) || FieldIs(slot.entry.key, text);
  });
  ForgetIn(LineCountCache,
           [&](const LineCountCacheEntry& slot) { return FieldIs(slot.databank, text); });
}

}  // namespace Data
