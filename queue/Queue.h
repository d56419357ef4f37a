// The File module's upper part: the interface-file queue through which applications of the Kelo
// system pass texts to each other, and the source headers of its messages. It lies above the
// STATUS registry (a blank source becomes the local ID); the logs part is in logs_interface/File.h.
// The module is called from one thread: its state is process-wide and unguarded.
#pragma once

#include <string>

namespace File {

// ---------------------------------------------------------------------------------------------
// Interface file queue
// ---------------------------------------------------------------------------------------------

// An interface file is a queue of entries, oldest first: each a header line
// "--- Entry by CFP Default on " with the log-line stamp, then the text's lines, each ended by
// CR LF. Every line that begins with "---" counts as a header on reading. Paths given to the
// three entry operations go through MapInterfacePath. Our writers and the remover hold the
// file's lock while they change it; while InterfaceLogOn, each operation logs to "CFP_use.log".

// Appends one entry, header and text, with a single write. Does nothing when the path or the
// text is blank.
void WriteEntry(const std::string& path, const std::string& text);
// The oldest entry's text, each of its lines followed by CR LF (lines before the first header
// belong to it); empty for a blank path, a missing, empty or unreadable file.
std::string ReadTopEntry(const std::string& path);
// Removes the oldest entry: the rest is written to a swap file that then takes the interface
// file's place. When any step fails the interface file keeps all its entries.
void DeleteTopEntry(const std::string& path);
// Removes the oldest entry only when it holds no text at all and another entry follows it (two
// header lines in a row), which would otherwise block the queue.
void DiscardEmptyTopEntry(const std::string& path);
// A swap-file path that does not exist yet, for an interface path already mapped:
// InterfaceTempFolder, "\CFP.", the file's name, ".", a sequence number and a random number from
// 0 to 4095, both in hexadecimal, and ".TMP".
std::string AllocateQueueSwap(const std::string& path);

// Source headers: "SET SOURCE = ", the sending computer's identity and CR LF before the message.

// The source or destination that names no particular computer: as a source it stands for this
// computer's local ID, as a destination for every computer.
inline const std::string NoParticularComputer = "0.0.0.0";

// What ParseSourceHeader finds in a text: the sending computer and the message after the header.
struct SourcedMessage {
  std::string Source;
  std::string Text;
};

// "SET SOURCE = ", the source, CR LF and the text; a blank or "0.0.0.0" source is first replaced
// by the local ID, in the caller's variable too. Empty, changing nothing, for a blank text.
std::string ComposeSourceHeader(std::string& source, const std::string& text);
// Takes apart a text whose first line is a source header ("SET SOURCE" in any letter case, "="
// and the source, CR LF). Any other text, a header line without "=" or a text without CR LF
// included, gives the local ID as source and the whole text unchanged, so no text is lost.
SourcedMessage ParseSourceHeader(const std::string& text);
// Removes one leading and then one trailing CR LF from the caller's text; returns that form with
// blanks trimmed.
std::string TrimLineBreaks(std::string& text);

}  // namespace File
