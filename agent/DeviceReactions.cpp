// What the AutoStart databank says to do when a device arrives, leaves or reports an event:
// show a text, make sure the console and an application run, hand a command to the console.
#include "agent/Window.h"
#include "databank/Data.h"
#include "messaging/IO.h"
#include "platform/Forms.h"
#include "platform/StartWindow.h"
#include "queue/Queue.h"
#include "status/STATUS.h"

namespace Agent {

namespace {

// The console takes the command as "DO " and the command, from no particular computer.
void SendToConsole(const std::string& command) {
  std::string source;
  IO::SendInterfaceMessage(source, File::NoParticularComputer, command);
}

// The application's name is the command's text before its first ":"; none without a ":".
std::string ApplicationOf(const std::string& command) {
  const size_t colon = command.find(':');
  return colon == std::string::npos ? std::string() : command.substr(0, colon);
}

}  // namespace

void Window::ReactToArrival(int32_t deviceIdentifier) {
  const std::string device = "&H" + Forms::Hex(deviceIdentifier);
  std::string display = Data::Query(autoStartPath_, device + " arrived Display");
  if (!display.empty()) SplashMe(display, 3);
  const std::string command = Data::Query(autoStartPath_, device + " arrived");
  // A program that is ending (asked during the notice or a wait) starts and sends nothing more.
  if (command.empty() || unloading_) return;
  STATUS::EnsureRunning("KeloC", platform::StartNormalWithoutFocus);
  if (unloading_) return;
  STATUS::EnsureRunning(ApplicationOf(command), platform::StartMinimisedWithoutFocus);
  if (!unloading_) SendToConsole(command);
}

void Window::ReactToRemoval(int32_t deviceIdentifier) {
  const std::string device = "&H" + Forms::Hex(deviceIdentifier);
  std::string display = Data::Query(autoStartPath_, device + " removed Display");
  if (!display.empty()) SplashMe(display, 3);
  const std::string command = Data::Query(autoStartPath_, device + " removed");
  if (!command.empty() && !unloading_) SendToConsole(command);
}

void Window::ReactToOtherEvent(int32_t deviceNumber) {
  std::string display =
      Data::Query(autoStartPath_, "&H" + Forms::Hex(deviceNumber) + " changed Display");
  if (!display.empty()) SplashMe(display, 3);
}

}  // namespace Agent
