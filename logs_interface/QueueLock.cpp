// The lock that our writers and the remover of an interface file take around every change.
#include <algorithm>

#include "logs_interface/QueueInternal.h"
#include "platform/Platform.h"

namespace File::internal {

namespace {

// Each retry means the remover replaced the file in between; this many in a row do not happen
// while the remover works at all, so the bound only guards against a path that never settles.
constexpr int OpenAttempts = 100;

bool SameFile(const platform::FileFacts& first, const platform::FileFacts& second) {
  return std::equal(std::begin(first.identity), std::end(first.identity),
                    std::begin(second.identity));
}

}  // namespace

bool IsEntryHeader(std::string_view line) {
  return line.starts_with("---");
}

std::string FileNumberText(int number) {
  // Appended rather than joined with +, which GCC 12 flags with a false -Wrestrict at -O3.
  std::string text = " ";
  text += std::to_string(number);
  return text;
}

std::unique_ptr<platform::File> OpenLocked(const std::string& path, platform::OpenMode mode) {
  std::unique_ptr<platform::File> file;
  for (int attempt = 0; attempt < OpenAttempts; ++attempt) {
    file = platform::Open(path, mode);
    if (!file || !file->Lock()) return file;
    platform::FileFacts atPath = platform::Stat(path);
    if (atPath.exists && SameFile(file->Facts(), atPath)) return file;
    file.reset();
  }
  // The path kept changing under us: the last file opened is as good a choice as any.
  return platform::Open(path, mode);
}

}  // namespace File::internal
