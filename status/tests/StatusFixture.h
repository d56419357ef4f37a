// A test drive with a location index that names the temporary folder and the STATUS databank,
// fresh module state, and helpers to lay out the databank and read "STATUS.log".
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "databank/Data.h"
#include "logs_interface/File.h"
#include "platform/testing/ModuleState.h"
#include "platform/testing/TestHost.h"
#include "status/STATUS.h"

namespace StatusTesting {

inline const std::string LocationIndex = "C:\\FileLoc";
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
    host.WriteFileBytes(LocationIndex, "Temporary path=C:\\TEMP\r\nSTATUS=" + StatusPath + "\r\n");
    host.WriteFileBytes(StatusPath, "");
    STATUS::SetMessageBox([this](const std::string& title, const std::string& text, int style) {
      shownBoxes.push_back({title, text, style});
      return STATUS::MessageBoxAnswerOk;
    });
  }

  // The texts of "STATUS.log", without their stamps.
  std::vector<std::string> LogTexts() {
    std::vector<std::string> texts;
    std::string log = host.ReadFileBytes(StatusLogPath);
    size_t start = 0;
    while (start < log.size()) {
      size_t end = log.find("\r\n", start);
      std::string line = log.substr(start, end - start);
      size_t separator = line.find("| ");
      texts.push_back(separator == std::string::npos ? "(no stamp) " + line
                                                     : line.substr(separator + 2));
      start = end == std::string::npos ? log.size() : end + 2;
    }
    return texts;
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
