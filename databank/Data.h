// The databank store: text files of key=value lines that the applications of one machine share.
// Every operation takes a databank name or path, opens, uses and closes its files within itself,
// and never reports a failure to its caller: a failed step is skipped, a missing value is empty.
// The module is called from one thread: its state and caches are process-wide and unguarded.
#pragma once

#include <cstdint>
#include <string>

namespace Data {

// The key and the value standing on one line of a databank; both empty for no entry.
struct LineEntry {
  std::string key;
  std::string value;
};

// ---- Module state: process-wide, empty or off at start, never saved ----

// The folder of swap files; empty until InitDatabankAccess has settled it.
std::string TempDir();
// The program's folder, prefix of relative databank names; empty until InitDatabankAccess.
std::string RunPath();
// On while InitDatabankAccess runs.
bool InitInProgress();
// On when operations write "Database_IO.log" lines; only StartDatabaseLog turns it on.
bool AccessLogOn();
// When on, the path memo and every cache are neither consulted nor filled (off at start).
void SetCachingOff(bool off);
bool CachingOff();
// When on, the write cache is neither consulted nor filled (off at start).
void SetWriteCacheOff(bool off);
bool WriteCacheOff();

// ---- Paths, access log and line text ----

// The location index: the databank in which every application looks up the paths of the others.
inline const std::string LocationIndex = "C:\\FileLoc";

// The temporary folder the applications of the machine share, settled into `folder`: "Temporary
// path" in the location index, else the environment ("Kelo", "TEMP", "TMP"), else the program
// folder. A folder the index did not name is recorded there for all others, after `folder`
// holds it (the store's own swap files go there while it records).
void SettleTemporaryFolder(std::string& folder);
// Settles TempDir (location index, then %Kelo%, %TEMP%, %TMP%, the program folder) and RunPath.
void InitDatabankAccess();
// Turns a databank name into a file path: relative names go under RunPath, "\x" under TempDir.
std::string ResolveDatabankPath(const std::string& name);
// Appends one stamped line to "Database_IO.log" in the program folder, whatever AccessLogOn says.
void WriteDatabaseLog(const std::string& message);
// Keeps the previous log as "Database_IO.log.x" (keep nonzero) or deletes it; turns the log on.
void StartDatabaseLog(int16_t keep);
// The text before the first "=", trimmed; empty when the line has none.
std::string LineKey(const std::string& line);
// The text after the first "=", trimmed; the whole line trimmed when it has none.
std::string LineValue(const std::string& line);
// Skips the leading characters from "A" upwards and reads the rest as a whole number.
int32_t NumberAfterLetters(const std::string& text);
// The first "<folder>\<n>" naming nothing; adds the missing "\" to the caller's folder text.
std::string FirstFreeNumberedPath(std::string& folder);

// ---- Reading and writing entries ----

// The trimmed value under a key; empty when absent. Answers from the caches while the file's
// stamp is unchanged; removes an entry found with an empty value.
std::string Query(const std::string& databank, const std::string& key);
// Stores a value under a key, or removes the key when the value is blank: writes nothing when
// recorded, overwrites in place when it fits, appends a new key, else rewrites through a swap.
// A key holding "=" or a line break, or a value holding one, is refused.
void Set(const std::string& databank, const std::string& key, const std::string& value);
// True when Set and the serial writers refuse the pair: the key holds "=" or a line break, or the
// value a line break (either would read back under another key or as further entries).
bool BreaksLineFormat(const std::string& key, const std::string& value);
// Removes every line of a key by a rewrite of the databank.
void RemoveEntry(const std::string& databank, const std::string& key);
// The swap path of a databank in TempDir, once no other writer holds it: waits while the swap
// file stands, deletes it when it has stood for over 7 s, and returns an empty text when it
// cannot be deleted. The name is not reserved for the caller (the store's own writers claim it
// by creating the swap file exclusively).
std::string AllocateSwap(const std::string& databank);

// ---- Creation and deletion ----

// Creates the file with "INTERNAL FLAG = EXISTS!" and "TDS = <time date>", or completes the
// header of an existing one.
void CreateDatabank(const std::string& name);
// Deletes the file, or only flags it "DELETED!" when its "Unreal delete" entry says YES.
void DeleteDatabank(const std::string& name);

// ---- Serial records and value searches ----

// The key of the last entry whose value contains the fragment, ignoring case.
std::string FindEntry(const std::string& name, const std::string& fragment);
// The key of the last entry whose value equals `value` and whose key contains the prefix.
std::string FindSerial(const std::string& name, const std::string& prefix,
                       const std::string& value);
// The serial number of the record FindSerial finds; 0 when none.
int32_t FindSerialNumber(const std::string& name, const std::string& prefix,
                         const std::string& value);
// The first number n for which prefix+n holds no value; remembered in SerialCache per file stamp.
int32_t NextFreeSerial(const std::string& name, const std::string& prefix);
// Writes the value at the next free serial number of the prefix; never over a record in use.
void AppendSerial(const std::string& name, const std::string& prefix, const std::string& value);
// Writes prefix+number at the end of the databank, removing an older line of that key first.
void SimpleAddSerial(const std::string& name, const std::string& prefix, const std::string& value,
                     int32_t number);
// Removes the record holding the value; the last record moves into its number. Nothing when no
// record of the list holds it.
void RemoveSerial(const std::string& name, const std::string& prefix, const std::string& value);
// Removes the record of that number; the last record moves into its number. Nothing for a
// number outside 1 to the last.
void RemoveSerialByNumber(const std::string& name, const std::string& prefix, int32_t number);
// Removes every entry whose key contains the fragment, ignoring case, in one rewrite; blank
// lines, lines without "=" or key and entries with empty values stay.
void RemoveAllSerials(const std::string& name, const std::string& fragment);

// ---- Line-number queries and cache control ----

// The key and value on line `line` (from 1); the empty entry for a line without "=".
LineEntry QueryByLineNumber(const std::string& name, int32_t line);
// The number of lines of the databank, one empty last line not counted.
int32_t NumberOfLines(const std::string& name);
// Empties all five caches and sets their positions to 0 (the path memo stays).
void ClearCaches();
// Trims and upper-cases the caller's text, then empties every slot with a field equal to it.
void ForgetCached(std::string& text);

}  // namespace Data
