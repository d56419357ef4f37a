// Telling a read that failed from the end of a file, for the store's readers that act on what
// they read.
#pragma once

#include <cstdint>

namespace Data::Internal {

// Counts a line scan whose read failed before the end of its file.
void NoteReadFailure();
uint64_t ReadFailureCount();

// Watches the store's scans from its construction on. A reader that writes back or caches what
// it read checks it first: lines read before a failure are not the whole file.
class ReadWatch {
 public:
  ReadWatch() : start_(ReadFailureCount()) {}
  bool SawFailure() const { return ReadFailureCount() != start_; }

 private:
  uint64_t start_;
};

}  // namespace Data::Internal
