// Whether a file's last line is ended, by the same rule the line reader follows.
#include <algorithm>

#include "platform/Platform.h"

namespace platform {

// A lone LF does not end a line, so a file ending in one still needs a break.
bool LastLineEnded(const std::string& path) {
  FileFacts facts = Stat(path);
  if (!facts.exists || facts.isFolder || facts.length == 0) return true;
  auto file = Open(path, OpenMode::Bytes);
  std::string last;
  int64_t count = std::min<int64_t>(2, facts.length);
  if (!file || !file->ReadBytes(facts.length - count + 1, static_cast<size_t>(count), last)) {
    return true;
  }
  if (last.empty()) return true;
  return last.back() == '\r' || (last.back() == '\n' && last.size() == 2 && last[0] == '\r');
}

}  // namespace platform
