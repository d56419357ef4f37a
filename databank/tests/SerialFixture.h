// A databank store on a substitute host, for the tests of serial records, line queries and cache
// control: one databank file, the access log, and the file calls the host counted.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "databank/Data.h"
#include "platform/testing/ModuleState.h"
#include "platform/testing/TestHost.h"
#include "platform/testing/TextLines.h"

namespace Data::Testing {

class StoreTest : public ::testing::Test {
 protected:
  StoreTest() {
    platform::testing::ResetAllModules();
    // Settled before any test turns the log on, so its lines do not open the log.
    Data::InitDatabankAccess();
    host.CreateFolder("C:\\Data");
  }
  ~StoreTest() override { platform::testing::ResetAllModules(); }

  void WriteDatabank(const std::string& bytes) { host.WriteFileBytes(databank, bytes); }
  std::string ReadDatabank() { return host.ReadFileBytes(databank); }

  // Starts a fresh access log.
  void StartLog() { Data::StartDatabaseLog(0); }
  // The messages of the access log, each without its date, time and "| ".
  std::vector<std::string> LogMessages() {
    return platform::testing::LogTexts(host.ReadFileBytes("C:\\Prog\\Database_IO.log"));
  }
  // The messages that contain `part`.
  std::vector<std::string> LogMessagesWith(const std::string& part) {
    std::vector<std::string> found;
    for (const std::string& message : LogMessages()) {
      if (message.find(part) != std::string::npos) found.push_back(message);
    }
    return found;
  }

  platform::testing::TestHost host;
  const std::string databank = "C:\\Data\\Serials.txt";
};

}  // namespace Data::Testing
