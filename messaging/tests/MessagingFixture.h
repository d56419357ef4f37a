// A test drive for messaging: a location index that names the temporary folder, the STATUS
// databank (local ID 7) and the console's input file, fresh module state, and helpers to read
// the console's input file and "Console_use.log".
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "databank/Data.h"
#include "logs_interface/File.h"
#include "messaging/IO.h"
#include "platform/testing/ModuleState.h"
#include "platform/testing/TestHost.h"
#include "queue/Queue.h"
#include "status/STATUS.h"

namespace MessagingTesting {

inline const std::string LocationIndex = "C:\\FileLoc";
inline const std::string StatusPath = "C:\\TEMP\\STATUS";
inline const std::string ConsoleInput = "C:\\KeloC\\KeloC.input.POF";
inline const std::string ConsoleLog = "C:\\Prog\\Console_use.log";

class MessagingFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::testing::ResetAllModules();
    host.WriteFileBytes(LocationIndex, "Temporary path=C:\\TEMP\r\nSTATUS=" + StatusPath +
                                           "\r\nKeloC PO Input=" + ConsoleInput + "\r\n");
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
    std::vector<std::string> texts;
    std::string log = host.ReadFileBytes(ConsoleLog);
    for (size_t start = 0; start < log.size();) {
      size_t end = log.find("\r\n", start);
      std::string line = log.substr(start, end - start);
      size_t separator = line.find("| ");
      texts.push_back(separator == std::string::npos ? line : line.substr(separator + 2));
      start = end == std::string::npos ? log.size() : end + 2;
    }
    return texts;
  }

  platform::testing::TestHost host;
};

}  // namespace MessagingTesting
