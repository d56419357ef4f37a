// Reading a databank line by line, knowing where each line really starts.
#pragma once

#include <cstdint>
#include <string>

#include "databank/internal/ReadFailures.h"
#include "platform/Platform.h"

namespace Data::Internal {

// One line as the scan hands it to its visitor.
struct ScannedLine {
  const std::string& text;  // without its terminator (CR LF or a lone CR)
  int64_t start;            // 1-based byte position of its first character in the file
  int32_t number;           // 1 for the first line
};

// Reads the file at `path` from its first line, calling visit(const ScannedLine&) for each line
// until it returns false or the file ends; the file is closed before returning. Returns the file
// number the file held while open, 0 when it could not be opened. A read that fails is noted for
// ReadWatch.
template <typename Visitor>
int ScanLines(const std::string& path, Visitor&& visit) {
  std::unique_ptr<platform::File> file = platform::Open(path, platform::OpenMode::Read);
  if (!file) return 0;
  std::string text;
  int32_t number = 0;
  while (file->ReadLine(text)) {
    ++number;
    if (!visit(ScannedLine{text, file->LastLineStart(), number})) break;
  }
  if (file->ReadFailed()) NoteReadFailure();
  return file->Number();
}

}  // namespace Data::Internal
