// Reading databanks in blocks, and finding a key's first line without copying lines out.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "databank/internal/LineScan.h"
#include "databank/internal/LineText.h"
#include "platform/Forms.h"

namespace Data::Internal {

const std::array<unsigned char, 256>& CaseFoldTable() {
  static const std::array<unsigned char, 256> table = [] {
    std::array<unsigned char, 256> folded{};
    for (int code = 0; code < 256; ++code) {
      folded[static_cast<size_t>(code)] =
          static_cast<unsigned char>(Forms::UpperCase(static_cast<char>(code)));
    }
    return folded;
  }();
  return table;
}

namespace {

// Finds a text ignoring letter case by Horspool's skipping on pairs of bytes: while the last
// pair of the window occurs nowhere in the wanted text, the window moves on by all but one byte
// of its length without waiting for any lookup, so most bytes of the file are never looked at.
class CaselessSearch {
 public:
  explicit CaselessSearch(std::string_view wanted) : fold_(CaseFoldTable()), wanted_(wanted) {
    size_t length = wanted.size();
    if (length < 2 || length > kLongest) return;
    size_t lastIndex = length - 1;
    // shift_ holds, for the hash of a pair, the index in the wanted text of the pair's second
    // byte (its rightmost occurrence); 0 for pairs that do not occur.
    for (size_t index = 1; index < lastIndex; ++index) {
      shift_[PairHash(wanted[index - 1], wanted[index])] = static_cast<uint8_t>(index);
    }
    uint8_t& last = shift_[PairHash(wanted[lastIndex - 1], wanted[lastIndex])];
    afterPairMatch_ = lastIndex - last;
    last = static_cast<uint8_t>(lastIndex);
  }

  // The position of the next occurrence at or after `from`; npos when there is none.
  size_t Next(std::string_view text, size_t from) const {
    size_t length = wanted_.size();
    if (length == 0 || text.size() < length || from > text.size() - length) {
      return std::string_view::npos;
    }
    if (length == 1 || length > kLongest) return NextByBytes(text, from);
    size_t lastIndex = length - 1;
    size_t lastStart = text.size() - length;
    const char* bytes = text.data();
    for (size_t start = from;;) {
      uint8_t index;
      while ((index = shift_[PairHash(bytes[start + lastIndex - 1], bytes[start + lastIndex])]) ==
             0) {
        start += lastIndex;
        if (start > lastStart) return std::string_view::npos;
      }
      if (index < lastIndex) {
        start += lastIndex - index;  // brings that pair of the wanted text under it
      } else {
        if (Matches(text, start)) return start;
        start += afterPairMatch_;
      }
      if (start > lastStart) return std::string_view::npos;
    }
  }

 private:
  static constexpr size_t kLongest = 255;  // pair indices fit in a byte

  unsigned char Fold(char character) const { return fold_[static_cast<unsigned char>(character)]; }

  uint8_t PairHash(char first, char second) const {
    return static_cast<uint8_t>(Fold(second) - (Fold(first) << 3));
  }

  bool Matches(std::string_view text, size_t start) const {
    for (size_t index = 0; index < wanted_.size(); ++index) {
      if (Fold(text[start + index]) != Fold(wanted_[index])) return false;
    }
    return true;
  }

  size_t NextByBytes(std::string_view text, size_t from) const {
    for (size_t start = from; start + wanted_.size() <= text.size(); ++start) {
      if (Matches(text, start)) return start;
    }
    return std::string_view::npos;
  }

  const std::array<unsigned char, 256>& fold_;
  std::string_view wanted_;
  std::array<uint8_t, 256> shift_{};
  size_t afterPairMatch_ = 1;
};

// True when only blanks stand between the start of the line and `position` in a region that
// begins a line.
bool StartsLineKey(std::string_view region, size_t position) {
  while (position > 0 && region[position - 1] == ' ') --position;
  if (position == 0) return true;
  char before = region[position - 1];
  return before == '\r' || (before == '\n' && position >= 2 && region[position - 2] == '\r');
}

// The position of the "=" after the key that occupies [position, position + length) when only
// blanks stand between them; npos otherwise.
size_t EqualsAfterKey(std::string_view region, size_t position, size_t length) {
  size_t after = position + length;
  while (after < region.size() && region[after] == ' ') ++after;
  if (after >= region.size() || region[after] != '=') return std::string_view::npos;
  return after;
}

// The first line of a region sequence whose key is `wanted` (trimmed, without "=" or CR):
// calls found(region, lineBegin, equals) for it and returns true; false when no line has it.
template <typename Found>
bool SearchKeyLine(BlockReader& reader, std::string_view wanted, Found&& found) {
  CaselessSearch search(wanted);
  for (std::string_view region = reader.NextRegion(); !region.empty();
       region = reader.NextRegion()) {
    for (size_t position = search.Next(region, 0); position != std::string_view::npos;
         position = search.Next(region, position + 1)) {
      if (!StartsLineKey(region, position)) continue;
      size_t equals = EqualsAfterKey(region, position, wanted.size());
      if (equals == std::string_view::npos) continue;
      size_t lineBegin = position;
      while (lineBegin > 0 && region[lineBegin - 1] == ' ') --lineBegin;
      found(region, lineBegin, equals);
      return true;
    }
  }
  return false;
}

// A key Query can find by searching for its bytes: not empty, no "=" and no CR.
bool SearchableKey(std::string_view wanted) {
  return !wanted.empty() && wanted.find_first_of("=\r") == std::string_view::npos;
}

// The same answer by reading the file line by line, for files with lines too long for a block.
KeyLineValue FindByLines(const std::string& path, std::string_view key) {
  KeyLineValue result;
  result.fileNumber = ScanLines(path, [&](const ScannedLine& line) {
    if (!LineMatchesKey(line.text, key)) return true;
    result.found = true;
    result.value = std::string(ValueView(line.text));
    return false;
  });
  return result;
}

}  // namespace

BlockReader::BlockReader(const std::string& path)
    : file_(platform::Open(path, platform::OpenMode::Read)) {}

std::string_view BlockReader::NextRegion() {
  if (!file_ || ended_) return {};
  if (offset_ > 0 && held_ > 0) std::memmove(buffer_, buffer_ + offset_, held_);
  bufferOffset_ += static_cast<int64_t>(offset_);
  offset_ = 0;
  for (;;) {
    // A read of a regular file that gave less than asked for met the end of the file: asking
    // again would cost a call that only says so.
    size_t room = kBlockSize - held_;
    int64_t got = lastReadShort_ ? 0 : file_->ReadBlock(buffer_ + held_, room);
    if (got < 0) {
      // What was read so far is not the whole file: readers that act on it must know.
      NoteReadFailure();
      ended_ = true;
      return {};
    }
    lastReadShort_ = static_cast<size_t>(got) < room;
    size_t start = 0;
    size_t end = held_ + static_cast<size_t>(got);
    if (got > 0) {
      beforeLastByte_ = end >= 2 ? buffer_[end - 2] : lastByte_;
      lastByte_ = buffer_[end - 1];
      readAny_ = true;
    }
    if (skipLineFeed_ && end > 0) {
      // The LF of a CR LF split between two reads belongs to the terminator before.
      if (buffer_[0] == '\n') start = 1;
      skipLineFeed_ = false;
    }
    regionOffset_ = bufferOffset_ + static_cast<int64_t>(start);
    if (got == 0) {
      ended_ = true;
      held_ = 0;
      return std::string_view(buffer_ + start, end - start);
    }
    // Searched from the end, where the last line break of a block of short lines lies.
    size_t lastReturn = std::string_view(buffer_ + start, end - start).rfind('\r');
    if (lastReturn == std::string_view::npos) {
      if (end == kBlockSize) {
        lineTooLong_ = true;
        ended_ = true;
        return {};
      }
      if (start > 0) std::memmove(buffer_, buffer_ + start, end - start);
      bufferOffset_ += static_cast<int64_t>(start);
      held_ = end - start;
      continue;
    }
    size_t regionEnd = start + lastReturn + 1;
    size_t carry = regionEnd;
    if (carry < end && buffer_[carry] == '\n') ++carry;
    skipLineFeed_ = carry == end && buffer_[regionEnd - 1] == '\r' && regionEnd == end;
    offset_ = carry;
    held_ = end - carry;
    return std::string_view(buffer_ + start, regionEnd - start);
  }
}

bool BlockReader::LastLineEnded() {
  while (!NextRegion().empty()) {
  }
  return !readAny_ || lastByte_ == '\r' || (lastByte_ == '\n' && beforeLastByte_ == '\r');
}

KeyLineValue FindFirstKeyValue(const std::string& path, std::string_view key) {
  std::string_view wanted = TrimmedView(key);
  // A key holding "=" or a CR is never found by Query's rule; the line reader settles it.
  if (!SearchableKey(wanted)) return FindByLines(path, key);
  KeyLineValue result;
  {
    BlockReader reader(path);
    result.fileNumber = reader.FileNumber();
    result.found =
        SearchKeyLine(reader, wanted, [&](std::string_view region, size_t, size_t equals) {
          std::string_view rest = region.substr(equals + 1);
          result.value.assign(TrimmedView(rest.substr(0, rest.find('\r'))));
        });
    if (result.found || !reader.LineTooLong()) return result;
  }
  return FindByLines(path, key);
}

StoredKeyLine FindFirstKeyLine(const std::string& path, std::string_view key) {
  StoredKeyLine result;
  std::string_view wanted = TrimmedView(key);
  if (!SearchableKey(wanted)) {
    result.complete = false;
    return result;
  }
  BlockReader reader(path);
  result.found =
      SearchKeyLine(reader, wanted, [&](std::string_view region, size_t lineBegin, size_t equals) {
        size_t lineEnd = region.find('\r', equals);
        if (lineEnd == std::string_view::npos) lineEnd = region.size();
        result.text.assign(region.substr(lineBegin, lineEnd - lineBegin));
        result.start = reader.RegionOffset() + static_cast<int64_t>(lineBegin) + 1;
      });
  result.lastLineEnded = result.found || reader.LastLineEnded();
  result.complete = !reader.LineTooLong();
  return result;
}

}  // namespace Data::Internal
