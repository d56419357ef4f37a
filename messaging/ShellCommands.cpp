// Numbered shell commands, sent to the console as "DO " messages.
#include "messaging/IO.h"
#include "messaging/IOInternal.h"
#include "platform/Forms.h"
#include "queue/Queue.h"

namespace IO {

namespace {

// Commands 2 to 4 ignore the parameter, and 8 uses the app name instead. E.g. 6 with "5" gives
// "Shell: Remove,5". An unknown number gives empty text, so only "DO " is sent.
std::string ShellCommandText(const std::string& app, int32_t commandNumber,
                             const std::string& parameter) {
  switch (commandNumber) {
    case 1:
      return "Shell: IP," + parameter;
    case 2:
      return "Shell: Please synchronize";
    case 3:
      return "Shell: Send ID";
    case 4:
      return "Shell: Send ID List";
    case 5:
      return "Shell: ID," + parameter;
    case 6:
      return "Shell: Remove," + parameter;
    case 7:
      return "Shell: Status," + parameter;
    case 8:
      return "Shell: Return, " + app + ": Echo reply";
    case 9:
      return "Shell: Kelo Plug," + parameter;
    default:
      return "";
  }
}

}  // namespace

void SendShellCommand(const std::string& app, std::string& sourceComputer, int32_t commandNumber,
                      const std::string& parameter) {
  std::string text = ShellCommandText(app, commandNumber, parameter);
  SendInterfaceMessage(sourceComputer, File::NoParticularComputer, text);
  internal::LogConsoleLine("Converted control command; output = [" + text + "]");
  internal::LogConsoleLine("AppName = " + app);
  // This logs the source after SendInterfaceMessage may have rewritten it, not the value the
  // caller passed.
  internal::LogConsoleLine("SourceComputer = " + sourceComputer);
  internal::LogConsoleLine("Command = " + Forms::IntegerText(commandNumber));
  internal::LogConsoleLine("Parameter = " + parameter);
}

}  // namespace IO
