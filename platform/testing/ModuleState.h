// What tests may do to the state of the library modules beyond their public headers. Each module
// defines its part beside its state; a test program links the modules whose part it calls.
#pragma once

#include <string>

namespace Data {
// Brings the store's whole state, its caches and memos back to how they are at program start.
void ResetForTests();
// Sets the folders InitDatabankAccess would settle (TempDir and RunPath), so that no location
// index is needed.
void SetFoldersForTests(const std::string& folderOfSwaps, const std::string& programFolder);
// Empties the serial cache alone (a benchmark measures NextFreeSerial without it).
void ForgetSerialCacheForTests();
}  // namespace Data

namespace File {
// Forgets the temporary folder, the remembered mapping and the log switch.
void ResetForTests();
}  // namespace File

namespace STATUS {
// Forgets the databank path, the log switch, the local-ID memo and switch, and the seams.
void ResetForTests();
}  // namespace STATUS

namespace IO {
// Forgets LastSourceComputer and turns ConsoleLogOn off.
void ResetForTests();
}  // namespace IO

namespace Agent::Min2Tray {
// Empties the tray record and the texts and clears the flags (the agent's tests only).
void ResetForTests();
}  // namespace Agent::Min2Tray

namespace platform::testing {

// Brings every library module (Data, File, STATUS, IO) back to its state at program start; the
// fixtures call it before and after each test. Links the whole library (kelo_module_state).
void ResetAllModules();

}  // namespace platform::testing
