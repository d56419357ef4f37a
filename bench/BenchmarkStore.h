// The setting every databank benchmark runs in: a fresh temporary drive with a temporary folder
// and one databank of the benchmark's content, on a fresh store.
#pragma once

#include <string>

#include "databank/Data.h"
#include "platform/testing/ModuleState.h"
#include "platform/testing/TestHost.h"

class BenchmarkStore {
 public:
  BenchmarkStore(const std::string& databank, const std::string& content) {
    Data::ResetForTests();
    host.CreateFolder("C:\\TEMP");
    host.CreateFolder("C:\\Data");
    Data::SetFoldersForTests("C:\\TEMP", "C:\\Prog");
    host.WriteFileBytes(databank, content);
  }
  ~BenchmarkStore() { Data::ResetForTests(); }
  BenchmarkStore(const BenchmarkStore&) = delete;
  BenchmarkStore& operator=(const BenchmarkStore&) = delete;

  platform::testing::TestHost host;
};
