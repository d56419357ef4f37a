// Internals of the IO module, shared between its own sources only.
#pragma once

#include <string>

namespace IO::internal {

inline const std::string ConsoleLogName = "Console_use.log";

// Remembers the source computer of the entry ReceiveMessage has just read.
void SetLastSourceComputer(const std::string& computer);

// Writes one line to "Console_use.log" while ConsoleLogOn.
void LogConsoleLine(const std::string& text);

}  // namespace IO::internal
