// The store's module state: the folders and switches that Data.h lets callers read or switch,
// and the path memo and caches, which stay inside the module.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "databank/Data.h"
#include "platform/LastPair.h"
#include "platform/LogSwitch.h"

namespace Data {

// ---- Records of the caches ----

// One slot of the read and write caches; fields are compared after trimming.
struct CacheEntry {
  std::string path;   // resolved path of the databank
  std::string stamp;  // FileStamp of the file when the slot was written
  std::string key;
  std::string value;
};

// The next free serial number of a prefix.
struct SerialCacheEntry {
  std::string databank;  // the name exactly as passed
  std::string stamp;
  std::string prefix;  // exactly as passed
  int32_t number = 0;
};

// A recent answer of QueryByLineNumber.
struct LineCacheEntry {
  std::string databank;
  std::string stamp;
  int32_t line = 0;
  LineEntry entry;
};

// A known line count of a databank.
struct LineCountCacheEntry {
  std::string databank;
  std::string stamp;
  int32_t count = 0;
};

// Three slots and the position of the last store: a store advances `next` (1, 2, 0, 1, ...) and
// overwrites that slot; a lookup examines slots 0, 1, 2 and takes the first match.
template <typename Entry>
struct CacheRing {
  std::array<Entry, 3> slots;
  int next = 0;
};

// ---- Module state: process-wide, empty or off at start, never saved ----

// Read and switched through the functions of Data.h.
inline std::string tempDir;            // folder of swap files; set by InitDatabankAccess
inline std::string runPath;            // the program's folder, prefix of relative databank names
inline bool initInProgress = false;    // on while InitDatabankAccess runs
inline platform::LogSwitch accessLog;  // on: operations write "Database_IO.log" lines
inline bool cachingOff = false;        // when on, the path memo and every cache are left alone
inline bool writeCacheOff = false;     // when on, the write cache is left alone

// Internal memos and caches.
// Memo of ResolveDatabankPath: the last name and the path it resolved to. It holds the empty
// pair from the start, so an empty name resolves to an empty path before any other resolution.
inline platform::LastPair FirstResolvedPair() {
  return {true, "", ""};
}
inline platform::LastPair LastResolved = FirstResolvedPair();
inline std::string LastSwapConflict;  // swap path of the last conflict AllocateSwap met

inline CacheRing<CacheEntry> ReadCache;   // filled by Query
inline CacheRing<CacheEntry> WriteCache;  // filled by Set, read by Query
inline CacheRing<SerialCacheEntry> SerialCache;
inline CacheRing<LineCacheEntry> LineCache;
inline CacheRing<LineCountCacheEntry> LineCountCache;

}  // namespace Data
