// A test drive for the interface-file queue: a location index that names the temporary folder
// and the STATUS databank (local ID 7), fresh module state, and the test clock at
// 08-15-2003 14:03:27.5, so that stamps carry a fraction.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "databank/Data.h"
#include "databank/testing/LocationIndex.h"
#include "logs_interface/File.h"
#include "platform/testing/ModuleState.h"
#include "platform/testing/TestHost.h"
#include "queue/Queue.h"
#include "status/STATUS.h"

namespace QueueTesting {

inline const std::string& LocationIndex = Data::LocationIndex;
inline const std::string TempFolder = "C:\\TEMP";
inline const std::string StatusPath = "C:\\TEMP\\STATUS";
inline const std::string QueuePath = "C:\\Queue\\KeloC.interface.POF";
inline const std::string Stamp = "08-15-2003 14:03:27.5";
inline const std::string Header = "--- Entry by CFP Default on " + Stamp + "\r\n";

class QueueFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::testing::ResetAllModules();
    Data::Testing::WriteLocationIndex(host,
                                      {"Temporary path=" + TempFolder, "STATUS=" + StatusPath});
    host.WriteFileBytes(StatusPath, "Local ID=7\r\n");
    host.CreateFolder("C:\\Queue");
    host.Advance(500);
  }

  std::string QueueBytes() { return host.ReadFileBytes(QueuePath); }

  platform::testing::TestHost host;
};

}  // namespace QueueTesting
