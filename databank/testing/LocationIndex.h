// A location index written in one go, for the tests of the store and of every layer above it.
#pragma once

#include <string>
#include <vector>

#include "databank/Data.h"
#include "platform/testing/TestHost.h"

namespace Data::Testing {

// Replaces the location index with the lines ("Temporary path=C:\TEMP"), each ended by CR LF.
inline void WriteLocationIndex(platform::testing::TestHost& host,
                               const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  host.WriteFileBytes(LocationIndex, bytes);
}

}  // namespace Data::Testing
