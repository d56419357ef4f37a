// Internals of the interface-file queue, shared between the queue's own sources only.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/Platform.h"

namespace File::internal {

inline constexpr std::string_view LineBreak = "\r\n";
inline constexpr std::string_view EntryHeaderStart = "--- Entry by CFP Default on ";

// True for every line that reading takes as an entry header.
bool IsEntryHeader(std::string_view line);

// Other programs may write an entry's header and its text in two writes, without a lock. A reader
// or writer that finds a header last gives the text up to this many pauses of a millisecond to
// follow (a text line that begins with "---" may as well end the queue, so the wait is bounded).
// A writer descheduled on a busy machine can take well over 20 ms between its two writes.
inline constexpr int TextWaitPauses = 250;

// True when the path still names the open file (no remover renamed it away).
bool StillAtPath(platform::File& file, const std::string& path);

// True when the file's last line is an ended entry header (its text may still be coming).
bool EndsInHeader(const std::string& path);

// Opens the file and takes its lock. The remover replaces the file while holding the lock, so a
// caller that waited may hold a file that has meanwhile left the path; it then opens the path
// again. Gives the file unlocked when the lock cannot be taken at all or not within ten seconds
// (its holder is paused), and nothing when the path cannot be opened.
std::unique_ptr<platform::File> OpenLocked(const std::string& path, platform::OpenMode mode);

// A file number as the queue's log lines write it: decimal with one leading blank.
std::string FileNumberText(int number);

}  // namespace File::internal
