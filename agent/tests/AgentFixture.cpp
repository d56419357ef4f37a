/*
 * Gives each agent test the same starting state. The constructor clears leftover module state and
 * then loads the scripted desktop with system properties, screen metrics and fonts; StartAgent
 * builds the Window on that desktop and runs its start-up. The helpers read and write files byte
 * for byte through the test host as CR LF lines, and parse them as key=value entries.
 */
#include "agent/tests/AgentFixture.h"

#include "agent/Min2Tray.h"
#include "databank/Data.h"
#include "logs_interface/File.h"
#include "messaging/IO.h"
#include "platform/Forms.h"
#include "platform/testing/ModuleState.h"
#include "platform/testing/TextLines.h"
#include "status/STATUS.h"

namespace Agent {

namespace {

void ResetModules() {
  platform::testing::ResetAllModules();
  Min2Tray::ResetForTests();
}

}  // namespace

AgentTest::AgentTest() {
  // Module state is cleared before the desktop is filled, so nothing left by an earlier test can
  // leak into this one.
  ResetModules();
  desktop.SetSystemProperty(SystemProperty::ACStatus, 1);
  desktop.SetSystemProperty(SystemProperty::BatteryStatus, 9);
  desktop.SetSystemProperty(SystemProperty::BatteryLifePercent, 100);
  desktop.SetSystemProperty(SystemProperty::BatteryLifeTime, -1);
  desktop.SetSystemProperty(SystemProperty::BatteryFullTime, 7200);
  desktop.SetSystemProperty(SystemProperty::WorkAreaTop, 0);
  desktop.SetSystemProperty(SystemProperty::WorkAreaLeft, 0);
  desktop.SetSystemProperty(SystemProperty::WorkAreaHeight, 11040);
  desktop.SetSystemProperty(SystemProperty::WorkAreaWidth, 15360);
  desktop.SetSystemProperty(SystemProperty::OSPlatform, 2);
  desktop.SetSystemProperty(SystemProperty::OSVersion, 5.1);
  desktop.SetSystemProperty(SystemProperty::OSBuild, 2600);
  desktop.SetSystemProperty(SystemProperty::ScrollBarSize, 240);
  desktop.SetScreen({15360, 11520, 15, 15});
  desktop.SetFonts({"Arial", "Courier New", "Tahoma"});
}

AgentTest::~AgentTest() {
  // The window is destroyed while module state is still in place, and only then is that state
  // cleared.
  window.reset();
  ResetModules();
}

bool AgentTest::StartAgent() {
  window = std::make_unique<Window>(desktop);
  return window->Start();
}

std::vector<std::string> AgentTest::Lines(const std::string& path) {
  return platform::testing::CrLfLines(host.ReadFileBytes(path));
}

std::optional<std::string> AgentTest::Value(const std::string& path, const std::string& key) {
  // Keys are compared trimmed and without regard to case, and the first match wins. Lines are
  // split at the first '=', so a value may itself contain '='. For example, " Beeper = 1" with key
  // "beeper" gives "1".
  for (const std::string& line : Lines(path)) {
    const size_t equals = line.find('=');
    if (equals == std::string::npos) continue;
    if (Forms::EqualsIgnoringCase(Forms::Trim(line.substr(0, equals)), Forms::Trim(key)))
      return Forms::Trim(line.substr(equals + 1));
  }
  return std::nullopt;
}

std::vector<std::string> AgentTest::EntriesContaining(const std::string& path,
                                                      const std::string& text) {
  std::vector<std::string> entries;
  for (const std::string& line : Lines(path)) {
    const size_t equals = line.find('=');
    if (equals == std::string::npos) continue;
    const std::string key = Forms::Trim(line.substr(0, equals));
    // Matches the text anywhere in the trimmed key, ignoring case. The entry is rebuilt trimmed,
    // so the stored "Beeper= 1" comes back as "Beeper=1".
    if (Forms::FindIgnoringCase(key, text) != std::string::npos)
      entries.push_back(key + "=" + Forms::Trim(line.substr(equals + 1)));
  }
  return entries;
}

void AgentTest::WriteLines(const std::string& path, const std::vector<std::string>& lines) {
  std::string bytes;
  // Every line, the last included, ends in CR LF; an empty list writes an empty file.
  for (const std::string& line : lines) bytes += line + "\r\n";
  host.WriteFileBytes(path, bytes);
}

bool AgentTest::FileExists(const std::string& path) {
  return host.Stat(path).exists;
}

void AgentTest::RegisterAsRunning(const std::string& app) {
  // Writes "<app> running=Yes" into STATUS through the data store, as the logic itself would.
  Data::Set(Status, app + " running", "Yes");
}

}  // namespace Agent
