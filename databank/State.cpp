// The module state of the store as a whole.
#include "databank/Data.h"
#include "databank/internal/Caches.h"
#include "databank/internal/ReadFailures.h"
#include "databank/internal/Rewrite.h"

namespace Data {
namespace Internal {
namespace {

uint64_t readFailures = 0;

}  // namespace

void NoteReadFailure() {
  ++readFailures;
}

uint64_t ReadFailureCount() {
  return readFailures;
}

}  // namespace Internal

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
  Internal::ForgetSwapMemory();
}

}  // namespace Data
