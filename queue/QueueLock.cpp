// The lock that our writers and the remover of an interface file take around every change.
#include <algorithm>

#include "platform/Platform.h"
#include "queue/QueueInternal.h"

namespace File::internal {

namespace {

// Each retry means the remover replaced the file in between; this many in a row do not happen
// while the remover works at all, so the bound only guards against a path that never settles.
constexpr int OpenAttempts = 100;
// A holder of the lock keeps it for one append or one removal. One that holds it far longer is
// paused (stopped, suspended, in a debugger): the waiter then goes on without the lock, as the
// other programs of the system always do, rather than hang with it. Measured on the monotonic
// clock, so a clock set forward or back neither cuts the wait short nor stretches it.
constexpr int64_t LockWaitLimitMilliseconds = 10'000;
constexpr int LockPollMilliseconds = 5;

// Takes the lock, waiting at most LockWaitLimitMilliseconds for another holder.
bool LockWithinLimit(platform::File& file) {
  int64_t start = platform::MonotonicMilliseconds();
  while (!file.TryLock()) {
    if (platform::MonotonicMilliseconds() - start >= LockWaitLimitMilliseconds) return false;
    platform::CurrentHost().Sleep(LockPollMilliseconds);
  }
  return true;
}

}  // namespace

bool IsEntryHeader(std::string_view line) {
  return line.starts_with("---");
}

bool EndsInHeader(const std::string& path) {
  // Longer than any header this system writes; a longer last line is not waited for.
  constexpr int64_t tailLength = 512;
  platform::FileFacts facts = platform::Stat(path);
  if (!facts.exists || facts.isFolder || facts.length == 0) return false;
  auto file = platform::Open(path, platform::OpenMode::Bytes);
  int64_t count = std::min(tailLength, facts.length);
  std::string tail;
  if (!file || !file->ReadBytes(facts.length - count + 1, static_cast<size_t>(count), tail))
    return false;
  if (tail.ends_with("\r\n"))
    tail.resize(tail.size() - 2);
  else if (tail.ends_with("\r"))
    tail.pop_back();
  else
    return false;
  size_t lineEnd = tail.rfind('\r');
  if (lineEnd == std::string::npos && count < facts.length) return false;
  size_t lineStart = lineEnd == std::string::npos ? 0 : lineEnd + 1;
  if (lineStart < tail.size() && tail[lineStart] == '\n' && lineEnd != std::string::npos)
    ++lineStart;
  return IsEntryHeader(std::string_view(tail).substr(lineStart));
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
    if (!file || !LockWithinLimit(*file)) return file;
    platform::FileFacts atPath = platform::Stat(path);
    if (atPath.exists && file->Facts().identity == atPath.identity) return file;
    file.reset();
  }
  // The path kept changing under us: the last file opened is as good a choice as any.
  return platform::Open(path, mode);
}

}  // namespace File::internal
