// One interface file shared with programs the test starts beside itself: they see this host's
// drive C:, so they read the same location index and reach the same queue.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "databank/testing/LocationIndex.h"
#include "platform/testing/HelperPrograms.h"
#include "platform/testing/ModuleState.h"
#include "platform/testing/TestHost.h"

namespace QueueTesting {

inline const std::string InterfacePath = "C:\\Queue\\Receiver.interface.POF";

class QueueProcessFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::testing::ResetAllModules();
    // The started programs read the temporary folder from the index; it must be there first.
    Data::Testing::WriteLocationIndex(host, {"Temporary path=C:\\TEMP"});
    host.CreateFolder("C:\\TEMP");
    host.CreateFolder("C:\\Queue");
    host.UseRealClock(true);
  }

  platform::testing::TestHost host;
  platform::testing::HelperPrograms helpers{host.DriveC()};
};

}  // namespace QueueTesting
