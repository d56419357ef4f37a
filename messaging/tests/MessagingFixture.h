// A test drive for messaging: a location index that names the temporary folder, the STATUS
// databank (local ID 7) and the console's input file, fresh module state, and helpers to read
// the console's input file and "Console_use.log".
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "databank/Data.h"
#include "databank/testing/LocationIndex.h"
#include "logs_interface/File.h"
#include "messaging/IO.h"
#include "platform/testing/ModuleState.h"
#include "platform/testing/TestHost.h"
#include "platform/testing/TextLines.h"
#include "queue/Queue.h"
#include "status/STATUS.h"

namespace MessagingTesting {

inline const std::string& LocationIndex = Data::LocationIndex;
inline const std::string StatusPath = "C:\\TEMP\\STATUS";
inline const std::string ConsoleInput = "C:\\KeloC\\KeloC.input.POF";
inline const std::string ConsoleLog = "C:\\Prog\\Console_use.log";

class MessagingFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::testing::ResetAllModules();
    Data::Testing::WriteLocationIndex(host, {"Temporary path=C:\\TEMP", "STATUS=" + StatusPath,
                                             "KeloC PO Input=" + ConsoleInput});
    host.WriteFileBytes(StatusPath, "Local ID=7\r\n");
    host.CreateFolder("C:\\KeloC");
  }

  // The entries waiting in the console's input file, oldest first, each as ReadTopEntry gives it.
  std::vector<std::string> ConsoleEntries() {
    std::vector<std::string> entries;
    for (std::string top = File::ReadTopEntry(ConsoleInput); !top.empty();
         top = File::ReadTopEntry(ConsoleInput)) {
      entries.push_back(top);
      File::DeleteTopEntry(ConsoleInput);
    }
    return entries;
  }

  // The texts of "Console_use.log", each without its stamp.
  std::vector<std::string> ConsoleLogTexts() {
    return platform::testing::LogTexts(host.ReadFileBytes(ConsoleLog));
  }

  platform::testing::TestHost host;
};

}  // namespace MessagingTesting
