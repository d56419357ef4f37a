// The module state of the store as a whole.
#include "databank/Data.h"
#include "databank/internal/Caches.h"

namespace Data {

void ResetForTests() {
  TempDir.clear();
  RunPath.clear();
  InitInProgress = false;
  AccessLogOn = false;
  CachingOff = false;
  WriteCacheOff = false;
  LastResolvedName.clear();
  LastResolvedPath.clear();
  LastSwapConflict.clear();
  Internal::EmptyRing(ReadCache);
  Internal::EmptyRing(WriteCache);
  Internal::EmptyRing(SerialCache);
  Internal::EmptyRing(LineCache);
  Internal::EmptyRing(LineCountCache);
}

}  // namespace Data
