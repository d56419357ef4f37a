// Lookups in the read and write caches.
#include "databank/internal/Caches.h"

#include "databank/internal/LineText.h"

namespace Data::Internal {

namespace {

// A slot whose trimmed path is empty or ends in "\" never takes part, which leaves out emptied
// slots and folder paths; path and key compare exactly after trimming, so case counts.
bool SlotTakesPart(const CacheEntry& slot, std::string_view path, std::string_view key) {
  std::string_view slotPath = TrimmedView(slot.path);
  if (slotPath.empty() || slotPath.back() == '\\') return false;
  return slotPath == path && TrimmedView(slot.key) == key;
}

bool SlotHits(const CacheEntry& slot, std::string_view path, std::string_view stamp,
              std::string_view key) {
  return SlotTakesPart(slot, path, key) && TrimmedView(slot.stamp) == stamp;
}

// The stamp is compared last: the path and key tell most slots apart more cheaply.
bool SlotHits(const CacheEntry& slot, std::string_view path, const platform::FileFacts& facts,
              std::string_view key) {
  return SlotTakesPart(slot, path, key) && platform::StampMatches(slot.stamp, facts);
}

}  // namespace

// Trims the arguments once before the scan, so the per-slot predicate trims only the slot's own
// fields.
CacheEntry* FindCached(CacheRing<CacheEntry>& ring, std::string_view path, std::string_view stamp,
                       std::string_view key) {
  path = TrimmedView(path);
  stamp = TrimmedView(stamp);
  key = TrimmedView(key);
  return FindInRing(ring, [&](const CacheEntry& slot) { return SlotHits(slot, path, stamp, key); });
}

// Like the lookup above, but the slot's trimmed value must also equal the given value.
CacheEntry* FindCached(CacheRing<CacheEntry>& ring, std::string_view path, std::string_view stamp,
                       std::string_view key, std::string_view value) {
  path = TrimmedView(path);
  stamp = TrimmedView(stamp);
  key = TrimmedView(key);
  value = TrimmedView(value);
  return FindInRing(ring, [&](const CacheEntry& slot) {
    return SlotHits(slot, path, stamp, key) && TrimmedView(slot.value) == value;
  });
}

// Checks each slot's stamp against the stat facts through platform::StampMatches instead of
// comparing two stamp texts.
CacheEntry* FindCached(CacheRing<CacheEntry>& ring, std::string_view path,
                       const platform::FileFacts& facts, std::string_view key) {
  path = TrimmedView(path);
  key = TrimmedView(key);
  return FindInRing(ring, [&](const CacheEntry& slot) { return SlotHits(slot, path, facts, key); });
}

CacheEntry* FindCached(CacheRing<CacheEntry>& ring, std::string_view path,
                       const platform::FileFacts& facts, std::string_view key,
                       std::string_view value) {
  path = TrimmedView(path);
  key = TrimmedView(key);
  value = TrimmedView(value);
  return FindInRing(ring, [&](const CacheEntry& slot) {
    return SlotHits(slot, path, facts, key) && TrimmedView(slot.value) == value;
  });
}

// Returns the empty text when the path is missing or IsFile does not hold for it; otherwise
// returns the stamp FileStamp derives from the stat facts.
std::string StampOf(const std::string& path) {
  platform::FileFacts facts = platform::Stat(path);
  if (!IsFile(facts)) return {};
  return platform::FileStamp(facts);
}

}  // namespace Data::Internal
