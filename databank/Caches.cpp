// Lookups in the read and write caches.
#include "databank/internal/Caches.h"

#include "databank/internal/LineText.h"

namespace Data::Internal {

CacheEntry* FindCached(CacheRing<CacheEntry>& ring, std::string_view path, std::string_view stamp,
                       std::string_view key) {
  path = TrimmedView(path);
  stamp = TrimmedView(stamp);
  key = TrimmedView(key);
  return FindInRing(ring, [&](const CacheEntry& slot) {
    std::string_view slotPath = TrimmedView(slot.path);
    if (slotPath.empty() || slotPath.back() == '\\') return false;
    return slotPath == path && TrimmedView(slot.stamp) == stamp && TrimmedView(slot.key) == key;
  });
}

std::string StampOf(const std::string& path) {
  platform::FileFacts facts = platform::Stat(path);
  if (!IsFile(facts)) return {};
  return platform::FileStamp(facts);
}

}  // namespace Data::Internal
