// The fixture of the agent's tests: a test host with a temporary C: drive and a fake clock, the
// scripted desktop with the facts of a small laptop, and the agent's window on it. Files are
// read back byte for byte, without the databank store's caches.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "agent/Window.h"
#include "agent/scripted/ScriptedDesktop.h"
#include "databank/Data.h"
#include "platform/testing/TestHost.h"

namespace Agent {

class AgentTest : public ::testing::Test {
 protected:
  static inline const std::string& LocationIndex = Data::LocationIndex;
  static inline const std::string SysInfo = "C:\\Prog\\SysInfo.txt";
  static inline const std::string Settings = "C:\\Prog\\Verrin.cfg";
  static inline const std::string AutoStart = "C:\\Prog\\AutoStart.txt";
  static inline const std::string Status = "C:\\Prog\\STATUS";
  // The time-date stamp of the fake clock's first moment.
  static inline const std::string StartStamp = "14:03:27 08-15-2003";

  AgentTest();
  ~AgentTest() override;

  // Creates the window and runs its start-up; the result of Window::Start.
  bool StartAgent();

  // The lines of a file (CR LF ends a line); empty when it is missing.
  std::vector<std::string> Lines(const std::string& path);
  // The trimmed value of the first entry of a key in a file, found as the store finds it;
  // nothing when the key is absent.
  std::optional<std::string> Value(const std::string& path, const std::string& key);
  // The entries whose key contains the text, as "key=value" lines, in file order.
  std::vector<std::string> EntriesContaining(const std::string& path, const std::string& text);
  // Writes a whole file of CR LF lines.
  void WriteLines(const std::string& path, const std::vector<std::string>& lines);
  bool FileExists(const std::string& path);

  // Lets the logic register "app" as running, as a started program would.
  void RegisterAsRunning(const std::string& app);

  platform::testing::TestHost host;
  ScriptedDesktop desktop{host};
  std::unique_ptr<Window> window;
};

}  // namespace Agent
