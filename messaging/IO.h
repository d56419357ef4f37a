// The IO module: messages between applications of the Kelo system. Every message goes to the
// console "KeloC" through its input interface file (location-index key "KeloC PO Input"); an
// application takes its own messages from its interface or outbox file.
// The module is called from one thread: its state is process-wide and unguarded.
#pragma once

#include <cstdint>
#include <string>

namespace IO {

// ---------------------------------------------------------------------------------------------
// Sending
// ---------------------------------------------------------------------------------------------

// Appends to the console's input file the source header and "DO " and the text, or, for a
// destination other than "" and "0.0.0.0", "SENDTO [", the destination, "] " and the text. An
// empty, blank or "0.0.0.0" source becomes the local ID, in the caller's variable too.
void SendInterfaceMessage(std::string& sourceComputer, const std::string& destinationComputer,
                          const std::string& text);
// Sends the text from this computer's local ID to the computer of the last received message.
void ReplyToSender(const std::string& text);

// ---------------------------------------------------------------------------------------------
// Receiving
// ---------------------------------------------------------------------------------------------

// Takes the oldest message out of app's interface file (type 0), outbox file (type 1) or plain
// ".POF" file (any other type), found under app and the kind in the location index. Without an
// index entry it records the default file in the program folder and returns empty. Remembers
// the sender in LastSourceComputer, answers a ping ("!") with "User:!!" itself and returns
// empty for it. An oldest entry without text is removed so it cannot block the entries behind.
std::string ReceiveMessage(const std::string& app, int32_t applicationType);

// Sends shell command 1 to 9 ("Shell: ..." with the parameter appended) to the console as a
// "DO " message; any other number sends "DO " alone. The source changes as in
// SendInterfaceMessage.
void SendShellCommand(const std::string& app, std::string& sourceComputer, int32_t commandNumber,
                      const std::string& parameter);

// ---------------------------------------------------------------------------------------------
// Module state and log
// ---------------------------------------------------------------------------------------------

// The source computer of the last entry ReceiveMessage read ("0.0.0.0" for one without a source
// header); empty until then.
std::string LastSourceComputer();

// Disposes of the old "Console_use.log" (kept as "Console_use.log.x" or deleted) and turns
// ConsoleLogOn on.
void StartConsoleLog(bool keepPrevious);
// "Console_use.log" is written while on; off at start, stays on once started.
bool ConsoleLogOn();

}  // namespace IO
