// Swap files: their names, the wait for a name another writer holds, and the claim of a name.
#include <chrono>
#include <cmath>
#include <cstring>
#include <string>

#include "databank/Data.h"
#include "databank/internal/AccessLog.h"
#include "databank/internal/Rewrite.h"
#include "platform/Platform.h"

namespace Data {
namespace Internal {
namespace {

// A swap file present this long is taken to be left by a writer that stopped.
constexpr double kStaleSeconds = 7;
constexpr int kPollMilliseconds = 20;
// A swap that cannot be created although none is there is retried this often before the writer
// goes on without it.
constexpr int kCreateAttempts = 3;

// The name of the folder that holds the databank, from the text as passed; "Root" for the
// location index, for a bare file name and for a file directly in a drive's root.
std::string FolderWord(const std::string& databank) {
  if (databank == "C:\\FileLoc") return "Root";
  size_t lastSeparator = databank.rfind('\\');
  if (lastSeparator == std::string::npos) return "Root";
  std::string folder = databank.substr(0, lastSeparator);
  size_t previousSeparator = folder.rfind('\\');
  if (previousSeparator != std::string::npos) folder = folder.substr(previousSeparator + 1);
  if (folder.empty() || folder.find(':') != std::string::npos) return "Root";
  return folder;
}

// Seconds on a scale that does not wrap at midnight.
double AbsoluteSeconds(const platform::LocalTime& moment) {
  using namespace std::chrono;
  sys_days date = year_month_day{year{moment.year}, month{static_cast<unsigned>(moment.month)},
                                 day{static_cast<unsigned>(moment.day)}};
  return static_cast<double>(date.time_since_epoch().count()) * 86400.0 +
         moment.SecondsSinceMidnight();
}

bool SameIdentity(const uint64_t first[2], const uint64_t second[2]) {
  return first[0] == second[0] && first[1] == second[1];
}

// The wait of one call for a swap name that another writer holds. The time-out measures how long
// one and the same swap file has stood there, so a writer that meets a row of short-lived swaps
// of busy peers never takes a live one for stale.
class ConflictWait {
 public:
  enum class Step { KeepWaiting, Cleared, GiveUp };

  explicit ConflictWait(std::string swapPath) : swapPath_(std::move(swapPath)) {}

  // One pass while the swap file exists: logs, removes a stale swap or sleeps a little.
  Step Pass(const platform::FileFacts& swapFacts) {
    double now = AbsoluteSeconds(platform::Now());
    NoteSwap(swapFacts, now);
    LastSwapConflict = swapPath_;
    if (std::fabs(now - lastWaitingLineSecond_) > 1) {
      LogIfOn({"!!! Swap conflict [", swapPath_, "] Waiting..."});
      lastWaitingLineSecond_ = std::round(now);
    }
    if (now - waitStart_ > kStaleSeconds) return RemoveStaleSwap();
    platform::CurrentHost().Sleep(kPollMilliseconds);
    return Step::KeepWaiting;
  }

 private:
  void NoteSwap(const platform::FileFacts& swapFacts, double now) {
    std::string stamp = platform::FileStamp(swapFacts);
    if (waiting_ && SameIdentity(identity_, swapFacts.identity) && stamp == stamp_) return;
    waiting_ = true;
    waitStart_ = now;
    std::memcpy(identity_, swapFacts.identity, sizeof identity_);
    stamp_ = stamp;
  }

  // The time-out line keeps its one fixed text, which readers of the log look for, and is
  // written once also when the swap cannot be removed: waiting on would then never end, so the
  // write is given up and the databank stays as it is.
  Step RemoveStaleSwap() {
    waiting_ = false;
    bool removed = platform::CurrentHost().Remove(swapPath_) || !platform::Exists(swapPath_);
    WriteDatabaseLog("!!! Swap conflict [" + swapPath_ + "] TIMEOUT. File removed.");
    return removed ? Step::Cleared : Step::GiveUp;
  }

  std::string swapPath_;
  bool waiting_ = false;
  double waitStart_ = 0;
  double lastWaitingLineSecond_ = 0;
  uint64_t identity_[2] = {};
  std::string stamp_;
};

void LogAllocation(const std::string& databank, const std::string& swapPath) {
  LogIfOn({"Database [", databank, "] ==>> allocated swap [", swapPath, "]"});
}

// Writes the bytes of the file at `sourcePath` into `target`.
void CopyBytesInto(const std::string& sourcePath, platform::File& target) {
  constexpr size_t kChunk = 64 * 1024;
  int64_t length = platform::Stat(sourcePath).length;
  auto source = platform::Open(sourcePath, platform::OpenMode::Bytes);
  if (!source) return;
  std::string bytes;
  for (int64_t position = 1; position <= length; position += kChunk) {
    size_t count = static_cast<size_t>(std::min<int64_t>(kChunk, length - position + 1));
    if (!source->ReadBytes(position, count, bytes) || bytes.empty()) return;
    if (!target.Write(bytes)) return;
  }
}

}  // namespace

std::string SwapPathOf(const std::string& databank) {
  std::string fileName = platform::CurrentHost().ReportedName(ResolveDatabankPath(databank));
  return TempDir + "\\DSP." + FolderWord(databank) + "." + fileName + ".TMP";
}

SwapClaim::SwapClaim(std::string swapPath, State state)
    : swapPath_(std::move(swapPath)), state_(state) {}

SwapClaim::SwapClaim(SwapClaim&& other) noexcept
    : swapPath_(std::move(other.swapPath_)), state_(other.state_) {
  std::memcpy(identity_, other.identity_, sizeof identity_);
  other.state_ = State::Unavailable;
}

SwapClaim::~SwapClaim() {
  // A failure while giving the name back leaves a stale swap, which the next writer removes.
  try {
    Release();
  } catch (...) {
  }
}

SwapClaim SwapClaim::Take(const std::string& databank, bool logAllocation,
                          const std::string* backupOf) {
  std::string swapPath = SwapPathOf(databank);
  ConflictWait wait(swapPath);
  int failedCreates = 0;
  while (true) {
    if (auto file = platform::Open(swapPath, platform::OpenMode::CreateNew)) {
      SwapClaim claim(swapPath, State::Held);
      std::memcpy(claim.identity_, file->Facts().identity, sizeof claim.identity_);
      if (backupOf) CopyBytesInto(*backupOf, *file);
      file.reset();
      if (logAllocation) LogAllocation(databank, swapPath);
      return claim;
    }
    platform::FileFacts swapFacts = platform::Stat(swapPath);
    if (!swapFacts.exists) {
      if (++failedCreates < kCreateAttempts) continue;
      if (logAllocation) LogAllocation(databank, swapPath);
      return SwapClaim(swapPath, State::Unavailable);
    }
    if (wait.Pass(swapFacts) == ConflictWait::Step::GiveUp) {
      return SwapClaim(swapPath, State::GaveUp);
    }
  }
}

void SwapClaim::Release() {
  if (state_ != State::Held) return;
  state_ = State::Unavailable;
  // Only the file this claim created is removed; a writer that timed us out may hold the name.
  platform::FileFacts facts = platform::Stat(swapPath_);
  if (facts.exists && SameIdentity(facts.identity, identity_)) {
    platform::CurrentHost().Remove(swapPath_);
  }
}

}  // namespace Internal

std::string AllocateSwap(const std::string& databank) {
  std::string swapPath = Internal::SwapPathOf(databank);
  Internal::ConflictWait wait(swapPath);
  while (true) {
    platform::FileFacts swapFacts = platform::Stat(swapPath);
    if (!swapFacts.exists) break;
    if (wait.Pass(swapFacts) == Internal::ConflictWait::Step::GiveUp) return {};
  }
  Internal::LogAllocation(databank, swapPath);
  return swapPath;
}

}  // namespace Data
