// The IO module's process-wide state and its log switch.
#include "logs_interface/File.h"
#include "messaging/IO.h"
#include "messaging/IOInternal.h"

namespace IO {

namespace {

std::string lastSourceComputer;
bool consoleLogOn = false;

}  // namespace

std::string LastSourceComputer() {
  return lastSourceComputer;
}

void StartConsoleLog(bool keepPrevious) {
  File::DisposeOfPreviousLog(internal::ConsoleLogName, keepPrevious);
  consoleLogOn = true;
}

bool ConsoleLogOn() {
  return consoleLogOn;
}

void ResetForTests() {
  lastSourceComputer.clear();
  consoleLogOn = false;
}

namespace internal {

void SetLastSourceComputer(const std::string& computer) {
  lastSourceComputer = computer;
}

void LogConsoleLine(const std::string& text) {
  if (consoleLogOn) File::WriteLog(ConsoleLogName, text);
}

}  // namespace internal

}  // namespace IO
