// Reading the parts of a databank line without copying it.
#pragma once

#include <string>
#include <string_view>

namespace Data::Internal {

// The text without blanks (spaces only) at either end, as a view into it.
std::string_view TrimmedView(std::string_view text);
// The key part of a line: the text before the first "=", trimmed; empty when there is none.
std::string_view KeyView(std::string_view line);
// The value part of a line: the text after the first "=", trimmed; empty when there is none.
std::string_view ValueView(std::string_view line);
// True when the line holds "=" and its trimmed key equals the trimmed wanted key, ignoring
// letter case.
bool LineMatchesKey(std::string_view line, std::string_view wantedKey);
// True when the text, trimmed, occurs in `text` ignoring letter case (an empty part always does).
bool ContainsIgnoringCase(std::string_view text, std::string_view part);
// True, after logging one line when the access log is on, when the key holds "=" or a line break
// or the value holds a line break: such text would read back under another key or as further
// entries. Every writer of single lines refuses it.
bool RefuseBrokenLineText(const std::string& databank, const std::string& key,
                          const std::string& value);
// The text with CR and LF shown as "\r" and "\n", so that it fits on one log line.
std::string OneLineForm(std::string_view text);

}  // namespace Data::Internal
