// A test drive with a location index that names the temporary folder and the STATUS databank,
// fresh module state, and helpers to lay out the databank and read "STATUS.log".
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "databank/Data.h"
#include "databank/testing/LocationIndex.h"
#include "logs_interface/File.h"
#include "platform/testing/ModuleState.h"
#include "platform/testing/TestHost.h"
#include "platform/testing/TextLines.h"
#include "status/STATUS.h"

namespace StatusTesting {

inline const std::string& LocationIndex = Data::LocationIndex;
inline const std::string StatusPath = "C:\\TEMP\\STATUS";
inline const std::string StatusLogPath = "C:\\Prog\\STATUS.log";

struct ShownMessageBox {
  std::string title;
  std::string text;
  int style = 0;
};

class StatusFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::testing::ResetAllModules();
    Data::Testing::WriteLocationIndex(host, {"Temporary path=C:\\TEMP", "STATUS=" + StatusPath});
    host.WriteFileBytes(StatusPath, "");
    STATUS::SetMessageBox([this](const std::string& title, const std::string& text, int style) {
      shownBoxes.push_back({title, text, style});
      return STATUS::MessageBoxAnswerOk;
    });
  }

  // The texts of "STATUS.log", without their stamps.
  std::vector<std::string> LogTexts() {
    return platform::testing::LogTexts(host.ReadFileBytes(StatusLogPath));
  }

  // Counts from now on how often the STATUS databank itself is opened.
  void CountDatabankOpens() {
    host.SetFaultHook([this](std::string_view operation, const std::string& path) {
      if (operation == "Open" && path == StatusPath) ++databankOpens;
    });
  }

  size_t CountLogTexts(const std::string& text) {
    size_t count = 0;
    for (const std::string& line : LogTexts()) count += line == text;
    return count;
  }

  platform::testing::TestHost host;
  std::vector<ShownMessageBox> shownBoxes;
  int databankOpens = 0;
};

}  // namespace StatusTesting
