// The File module's lower part: named logs and the interface temporary folder. The interface-file
// queue, which needs the STATUS registry's local ID, is declared in queue/Queue.h.
// The module is called from one thread: its state is process-wide and unguarded.
#pragma once

#include <string>

namespace File {

// ---------------------------------------------------------------------------------------------
// Named logs and interface-file access
// ---------------------------------------------------------------------------------------------

// Appends one stamped line ("08-15-2003 14:03:27.5507813| text") to the named log. A name without
// ":" lies in the program folder; ".log" is added when the whole path holds no ".". Writes
// whenever called: callers test their own log switch first.
void WriteLog(const std::string& logName, const std::string& text);

// Maps the path with MapInterfacePath, then appends the line and CR LF (open, write, close).
void AppendLine(const std::string& path, const std::string& line);

// The full path to open for an interface file or log: a path without ":" lies in the program
// folder, one that then begins with "\" lies in InterfaceTempFolder. Remembers the last pair and
// answers a repeated input from it; settles the temporary folder on first use.
std::string MapInterfacePath(const std::string& path);

// Settles InterfaceTempFolder from "Temporary path" in the location index, else the environment
// ("Kelo", "TEMP", "TMP"), else the program folder; records a folder it had to choose.
void InitInterfaceAccess();

// The path a named log is written to (the first two steps of WriteLog).
std::string LogPath(const std::string& logName);

// The start-log rule shared by every module's log: with keepPrevious the old log becomes the
// log's path plus ".x" (replacing an older copy), otherwise it is deleted. Writes nothing.
void DisposeOfPreviousLog(const std::string& logName, bool keepPrevious);

// Disposes of the old "CFP_use.log" by the start-log rule and turns InterfaceLogOn on.
void StartInterfaceLog(bool keepPrevious);

// State of the logs part, each empty or off until the operations above change it.
std::string InterfaceTempFolder();  // empty until InitInterfaceAccess has run
bool InterfaceInitialising();       // on while InitInterfaceAccess runs
bool InterfaceLogOn();              // "CFP_use.log" is written while on; stays on once started

}  // namespace File
