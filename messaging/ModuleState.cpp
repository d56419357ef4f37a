// The IO module's process-wide state and its log switch.
#include "logs_interface/File.h"
#include "messaging/IO.h"
#include "messaging/IOInternal.h"
#include "platform/LogSwitch.h"

namespace IO {

namespace {

// Empty until ReceiveMessage reads an entry; ReplyToSender and AnswerPing route to it.
std::string lastSourceComputer;
platform::LogSwitch consoleLog;

}  // namespace

std::string LastSourceComputer() {
  return lastSourceComputer;
}

void StartConsoleLog(bool keepPrevious) {
  // The switch gets the full path, so the ".x" copy lies beside the log in the same folder.
  consoleLog.Start(File::LogPath(internal::ConsoleLogName), keepPrevious);
}

bool ConsoleLogOn() {
  return consoleLog.On();
}

// Clears both, so a test starts with no sender and the console log off.
void ResetForTests() {
  lastSourceComputer.clear();
  consoleLog.Reset();
}

namespace internal {

void SetLastSourceComputer(const std::string& computer) {
  lastSourceComputer = computer;
}

void LogConsoleLine(const std::string& text) {
  // Passes the name, not the path, so WriteLog resolves the folder again on every line.
  if (consoleLog.On()) File::WriteLog(ConsoleLogName, text);
}

}  // namespace internal

}  // namespace IO
