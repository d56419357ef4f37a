// The module state of the store as a whole; its test entry points are declared in
// platform/testing/ModuleState.h.
#include "databank/internal/State.h"
#include "databank/Data.h"
#include "databank/internal/Caches.h"
#include "databank/internal/ReadFailures.h"
#include "databank/internal/Rewrite.h"

namespace Data {
namespace Internal {
namespace {

// Failed reads are counted for the whole process. ResetForTests leaves this count alone, so it
// keeps growing across test resets.
uint64_t readFailures = 0;

}  // namespace

void NoteReadFailure() {
  ++readFailures;
}

uint64_t ReadFailureCount() {
  return readFailures;
}

}  // namespace Internal

std::string TempDir() {
  return tempDir;
}

std::string RunPath() {
  return runPath;
}

bool InitInProgress() {
  return initInProgress;
}

bool AccessLogOn() {
  return accessLog.On();
}

// While caching is off, Set neither asks the write cache for a repeated value nor stores what it
// wrote.
void SetCachingOff(bool off) {
  cachingOff = off;
}

bool CachingOff() {
  return cachingOff;
}

// This switches off the write cache alone. Set then scans the file even for a value it just wrote.
void SetWriteCacheOff(bool off) {
  writeCacheOff = off;
}

bool WriteCacheOff() {
  return writeCacheOff;
}

// Puts the module back to its starting state: folders are cleared, both cache switches are on and
// every cache ring is emptied. The swap memory is also forgotten, so a stuck or uncreatable swap
// that was logged earlier is waited for and logged again.
void ResetForTests() {
  tempDir.clear();
  runPath.clear();
  initInProgress = false;
  accessLog.Reset();
  cachingOff = false;
  writeCacheOff = false;
  LastResolved = FirstResolvedPair();
  LastSwapConflict.clear();
  Internal::EmptyRing(ReadCache);
  Internal::EmptyRing(WriteCache);
  Internal::EmptyRing(SerialCache);
  Internal::EmptyRing(LineCache);
  Internal::EmptyRing(LineCountCache);
  Internal::ForgetSwapMemory();
}

// The swap folder becomes the start of every swap name. With "C:\TEMP", the databank
// "C:\Data\x.txt" gets the swap "C:\TEMP\DSP.Data.x.txt.TMP".
void SetFoldersForTests(const std::string& folderOfSwaps, const std::string& programFolder) {
  tempDir = folderOfSwaps;
  runPath = programFolder;
}

void ForgetSerialCacheForTests() {
  Internal::EmptyRing(SerialCache);
}

}  // namespace Data
