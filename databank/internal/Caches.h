// Storing into and looking up the three-slot cache rings of the store.
#pragma once

#include <string>
#include <string_view>

#include "databank/internal/State.h"
#include "platform/Platform.h"

namespace Data::Internal {

// Advances the ring's position (1, 2, 0, 1, ...) and overwrites that slot.
template <typename Entry>
void StoreInRing(CacheRing<Entry>& ring, Entry entry) {
  ring.next = (ring.next + 1) % 3;
  ring.slots[ring.next] = std::move(entry);
}

// The first slot, in the order 0, 1, 2, for which matches(slot) holds; nullptr when none.
template <typename Entry, typename Predicate>
Entry* FindInRing(CacheRing<Entry>& ring, Predicate&& matches) {
  for (Entry& slot : ring.slots) {
    if (matches(slot)) return &slot;
  }
  return nullptr;
}

// Empties every slot and sets the position back to 0.
template <typename Entry>
void EmptyRing(CacheRing<Entry>& ring) {
  ring = CacheRing<Entry>{};
}

// The slot of the read or write cache for this path, stamp and key, every field compared exactly
// after trimming; slots whose path is empty or ends with "\" never take part.
CacheEntry* FindCached(CacheRing<CacheEntry>& ring, std::string_view path, std::string_view stamp,
                       std::string_view key);
// The same search with the value taking part as well, as a repeated write looks it up: a later
// slot of the same key and stamp may hold the value when an earlier one does not.
CacheEntry* FindCached(CacheRing<CacheEntry>& ring, std::string_view path, std::string_view stamp,
                       std::string_view key, std::string_view value);

// The same two searches against the facts of the file as they stand now, comparing each slot's
// stamp as numbers: a cache hit then renders no stamp text and allocates nothing.
CacheEntry* FindCached(CacheRing<CacheEntry>& ring, std::string_view path,
                       const platform::FileFacts& facts, std::string_view key);
CacheEntry* FindCached(CacheRing<CacheEntry>& ring, std::string_view path,
                       const platform::FileFacts& facts, std::string_view key,
                       std::string_view value);

// The resolved path of a databank name without a copy when the memo of ResolveDatabankPath
// holds it; otherwise resolved into `storage`. The reference is valid until the next resolution.
const std::string& ResolvedPath(const std::string& name, std::string& storage);

// True when the facts describe a file (not a folder) that exists.
inline bool IsFile(const platform::FileFacts& facts) {
  return facts.exists && !facts.isFolder;
}

// The FileStamp of the file at `path`; empty when there is no file.
std::string StampOf(const std::string& path);

}  // namespace Data::Internal
