// Lines of a file read in blocks from its start: a line ends at CR LF or at a lone CR (a lone LF
// stays in the line), and a line longer than LineLengthLimit counts as a failed read, so a device
// or a file without line ends can never fill the memory. The hosts' files and the test host's
// wrapper read lines through it, so they split them alike. Internal to the platform layer.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/Platform.h"

namespace platform {

class LineReader {
 public:
  // A source gives the next bytes of the file: source(buffer, size, offset) stores up to `size`
  // bytes of the file from `offset` (0-based, always where the last read ended) and returns their
  // count, 0 at the end, or -1 on a failure.
  template <typename Source>
  bool ReadLine(std::string& line, const Source& source) {
    line.clear();
    if (!HaveData(source)) return false;
    lastLineStart_ = bufferPosition_ + static_cast<int64_t>(bufferNext_) + 1;
    for (;;) {
      const char* start = buffer_.data() + bufferNext_;
      size_t available = bufferEnd_ - bufferNext_;
      const void* carriageReturn = std::memchr(start, '\r', available);
      if (carriageReturn) {
        size_t length = static_cast<size_t>(static_cast<const char*>(carriageReturn) - start);
        line.append(start, length);
        bufferNext_ += length + 1;
        if (BeyondBound(line)) return false;
        // A line feed right after the carriage return belongs to the terminator.
        if (HaveData(source) && buffer_[bufferNext_] == '\n') ++bufferNext_;
        return !readFailed_;
      }
      line.append(start, available);
      bufferNext_ = bufferEnd_;
      if (BeyondBound(line) || !HaveData(source)) return !readFailed_;
    }
  }

  // True when no further line can be read (at the end, or after a failed read).
  template <typename Source>
  bool AtEnd(const Source& source) {
    return !HaveData(source);
  }

  // The 1-based byte position at which the line last returned starts.
  int64_t LastLineStart() const { return lastLineStart_; }
  bool ReadFailed() const { return readFailed_; }
  void MarkFailed() { readFailed_ = true; }

  // Where the next read of the file continues (0-based): after the bytes handed to the reader.
  int64_t NextOffset() const { return bufferPosition_ + static_cast<int64_t>(bufferEnd_); }
  // Notes that `count` bytes were read past the reader (a block read, never mixed with lines).
  void Skip(int64_t count) { bufferPosition_ += count; }

 private:
  static constexpr size_t kBlockSize = 64 * 1024;

  // Makes at least one unread byte available; false at the end of the file or on a failure.
  template <typename Source>
  bool HaveData(const Source& source) {
    if (bufferNext_ < bufferEnd_) return true;
    if (readFailed_) return false;
    if (buffer_.empty()) buffer_.resize(kBlockSize);
    bufferPosition_ += static_cast<int64_t>(bufferEnd_);
    bufferNext_ = bufferEnd_ = 0;
    int64_t count = source(buffer_.data(), buffer_.size(), bufferPosition_);
    if (count < 0) readFailed_ = true;
    if (count <= 0) return false;
    bufferEnd_ = static_cast<size_t>(count);
    return true;
  }

  // A line beyond the bound is no line of a text file (a runaway file without line ends): reading
  // fails rather than holding it all in memory.
  bool BeyondBound(std::string& line) {
    if (line.size() <= LineLengthLimit) return false;
    readFailed_ = true;
    line.clear();
    return true;
  }

  std::vector<char> buffer_;
  size_t bufferNext_ = 0;       // next unread byte in buffer_
  size_t bufferEnd_ = 0;        // bytes held in buffer_
  int64_t bufferPosition_ = 0;  // file offset of buffer_[0]
  int64_t lastLineStart_ = 0;   // 1-based
  bool readFailed_ = false;
};

}  // namespace platform
