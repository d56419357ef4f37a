// A fresh store on a substitute host: drive C: in a temporary folder, the program in C:\Prog, swap
// files in C:\TEMP, the fake clock at 08-15-2003 14:03:27.
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "databank/Data.h"
#include "platform/testing/ModuleState.h"
#include "platform/testing/TestHost.h"
#include "platform/testing/TextLines.h"

class DatabankTest : public ::testing::Test {
 protected:
  DatabankTest() {
    platform::testing::ResetAllModules();
    host.CreateFolder("C:\\TEMP");
    host.CreateFolder("C:\\Data");
    Data::SetFoldersForTests("C:\\TEMP", "C:\\Prog");
  }
  ~DatabankTest() override { platform::testing::ResetAllModules(); }

  std::string Bytes(const std::string& path) { return host.ReadFileBytes(path); }
  void Write(const std::string& path, const std::string& bytes) {
    host.WriteFileBytes(path, bytes);
  }
  bool Exists(const std::string& path) { return host.Stat(path).exists; }

  // The lines of "Database_IO.log" without their stamps.
  std::vector<std::string> LogMessages() { return platform::testing::LogTexts(Bytes(kLog)); }

  // Switches the access log on with an empty log.
  void StartLog() { Data::StartDatabaseLog(0); }

  static constexpr const char* kLog = "C:\\Prog\\Database_IO.log";
  static constexpr const char* kBank = "C:\\Data\\x.txt";
  static constexpr const char* kSwap = "C:\\TEMP\\DSP.Data.x.txt.TMP";

  platform::testing::TestHost host;
};
