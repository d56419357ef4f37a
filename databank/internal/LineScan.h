// Reading a databank line by line, knowing where each line really starts.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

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

// Reads a file in large blocks and hands it out as regions of whole lines, so a search can look
// at many lines at once instead of copying each one out. Lives on the caller's stack; allocates
// nothing after opening the file.
class BlockReader {
 public:
  static constexpr size_t kBlockSize = 64 * 1024;

  explicit BlockReader(const std::string& path);
  BlockReader(const BlockReader&) = delete;
  BlockReader& operator=(const BlockReader&) = delete;

  bool IsOpen() const { return file_ != nullptr; }
  // The file number the file holds while open; 0 when it could not be opened.
  int FileNumber() const { return file_ ? file_->Number() : 0; }
  // The next region: it begins a line and ends with a line's terminating CR, or with the end of
  // the file. Empty at the end, after a failed read, or when a line does not fit in one block
  // (LineTooLong; the caller must then read the file line by line).
  std::string_view NextRegion();
  bool LineTooLong() const { return lineTooLong_; }
  // The 0-based position in the file of the first byte of the last region handed out.
  int64_t RegionOffset() const { return regionOffset_; }
  // Reads to the end; true when the file is empty or its last line has its terminator (CR LF
  // or a lone CR).
  bool LastLineEnded();
  // Closes the file early (the destructor closes it otherwise).
  void Close() { file_.reset(); }

 private:
  std::unique_ptr<platform::File> file_;
  size_t held_ = 0;    // bytes carried over from the last region: the start of an unfinished line
  size_t offset_ = 0;  // where the carried bytes begin in buffer_
  int64_t bufferOffset_ = 0;  // the position in the file of buffer_[0]
  int64_t regionOffset_ = 0;
  char lastByte_ = 0;  // the last two bytes read so far
  char beforeLastByte_ = 0;
  bool readAny_ = false;
  bool skipLineFeed_ = false;   // the last region ended with a CR whose LF may follow
  bool lastReadShort_ = false;  // the last read gave less than asked: the file ends there
  bool ended_ = false;
  bool lineTooLong_ = false;
  char buffer_[kBlockSize];
};

// Calls visit(std::string_view line) for each line of a region of BlockReader, without its
// terminator (CR LF or a lone CR), until it returns false; returns false when it did.
template <typename Visitor>
bool ForEachLineOf(std::string_view region, Visitor&& visit) {
  size_t start = 0;
  while (start < region.size()) {
    size_t end = region.find('\r', start);
    if (end == std::string_view::npos) return visit(region.substr(start));
    if (!visit(region.substr(start, end - start))) return false;
    start = end + 1;
    if (start < region.size() && region[start] == '\n') ++start;
  }
  return true;
}

// Forms::UpperCase of every byte: two bytes are equal ignoring letter case when their entries are.
const std::array<unsigned char, 256>& CaseFoldTable();

// The first line of a key, found the way Query finds it (trimmed keys, letter case disregarded),
// with its value trimmed. fileNumber is that of the databank file while it was read.
struct KeyLineValue {
  bool found = false;
  std::string value;
  int fileNumber = 0;
};
KeyLineValue FindFirstKeyValue(const std::string& path, std::string_view key);

// The first line of a key found the same way, as stored (without its terminator) with its
// 1-based start, for a writer. When the key is not found, lastLineEnded tells whether the file's
// last line has its terminator. complete is false when the blocks could not settle it (a key
// holding "=" or a CR, a line longer than a block): the caller reads the file line by line.
struct StoredKeyLine {
  bool found = false;
  std::string text;
  int64_t start = 0;
  bool lastLineEnded = true;
  bool complete = true;
};
StoredKeyLine FindFirstKeyLine(const std::string& path, std::string_view key);

}  // namespace Data::Internal
