// What a removal needs to know of a databank it scanned before, so that the snapshot pattern
// (each record's removal before its append) does not read the whole file for every record.
#pragma once

#include <string>
#include <string_view>

#include "platform/Platform.h"

namespace Data::Internal {

// True when a rewrite that drops the lines of `key` keeps this line (the rule of Set's standard
// method): lines that are blank, have an empty key or an empty value go, and so do the key's.
bool KeptByRewrite(std::string_view line, std::string_view key);

// True when removing `key` would give the file at `path` (facts as just taken) back byte for
// byte. Answers from what the last scan of this file, as it still stands, found; otherwise scans
// it once and remembers its keys. A failed read answers false.
bool RemovalKeepsBytes(const std::string& path, const platform::FileFacts& facts,
                       std::string_view key);

// Tells the memory that this program appended `line` with its CR LF to the file at `path`:
// `before` are the facts of the file it opened, `after` those taken right after the append.
// The memory follows only when nothing else can have changed the file in between.
void NoteAppendedLine(const std::string& path, const platform::FileFacts& before,
                      const platform::FileFacts& after, std::string_view line);

// Forgets what was remembered (ClearCaches).
void ForgetKeyMemory();

}  // namespace Data::Internal
