// Swap files: their names, the wait for a name another writer holds, and the claim of a name.
#include <cmath>
#include <string>

#include "databank/Data.h"
#include "databank/internal/AccessLog.h"
#include "databank/internal/Rewrite.h"
#include "databank/internal/State.h"
#include "platform/Platform.h"

namespace Data {
namespace Internal {
namespace {

// A swap file without a holder's lock that stands this long was left by a writer that stopped
// (or belongs to a program that takes no lock and has stopped).
constexpr int64_t kStaleMilliseconds = 7000;
// However the swaps of busy or paused writers come and go, a write waits no longer than this.
constexpr int64_t kLongestWaitMilliseconds = 14000;
// A holder gives the name back and takes it again within a millisecond or so: a waiter that
// looked only every 20 ms got one turn in several (two writers finished 74 and 297 rounds).
constexpr int kPollMilliseconds = 2;
// A swap that cannot be created although none is there is retried this often before the write
// is given up.
constexpr int kCreateAttempts = 3;

// One swap file as a waiter saw it: the same file keeps its identity and its stamp.
struct SeenSwap {
  std::string path;
  platform::FileIdentity identity;
  std::string stamp;

  bool Is(const std::string& swapPath, const platform::FileFacts& facts) const {
    return path == swapPath && identity == facts.identity && stamp == platform::FileStamp(facts);
  }
};

SeenSwap Seen(const std::string& swapPath, const platform::FileFacts& facts) {
  return SeenSwap{swapPath, facts.identity, platform::FileStamp(facts)};
}

// Process-wide memory of what was already logged, so that a lasting fault costs one wait and
// one log line, not one per write.
struct SwapMemory {
  SeenSwap stuck;               // a stale swap that could not be removed, or one held too long
  std::string unavailablePath;  // a swap name that could not be created, last logged
};

SwapMemory& Memory() {
  static SwapMemory memory;
  return memory;
}

// The name of the folder that holds the databank, from the text as passed; "Root" for the
// location index, for a bare file name and for a file directly in a drive's root.
std::string FolderWord(const std::string& databank) {
  if (databank == LocationIndex) return "Root";
  size_t lastSeparator = databank.rfind('\\');
  if (lastSeparator == std::string::npos) return "Root";
  std::string folder = databank.substr(0, lastSeparator);
  size_t previousSeparator = folder.rfind('\\');
  if (previousSeparator != std::string::npos) folder = folder.substr(previousSeparator + 1);
  if (folder.empty() || folder.find(':') != std::string::npos) return "Root";
  return folder;
}

// True when a writer of this store holds the swap: it keeps the swap open with a lock for as
// long as it writes. Taking the lock for a moment to find out harms nobody.
bool HeldByLiveWriter(const std::string& swapPath) {
  auto probe = platform::Open(swapPath, platform::OpenMode::Read);
  return probe && !probe->TryLock();
}

// The wait of one call for a swap name that another writer holds, measured on the monotonic
// clock. A locked swap belongs to a live writer and is waited for; an unlocked one is stale once
// one and the same file has stood unlocked for 7 s, so a writer that meets a row of short-lived
// swaps of busy peers never takes a live one for stale. The whole wait is bounded all the same.
class ConflictWait {
 public:
  enum class Step { KeepWaiting, Cleared, GiveUp };

  explicit ConflictWait(std::string swapPath) : swapPath_(std::move(swapPath)) {}

  // One pass while the swap file exists: logs, removes a stale swap or sleeps a little.
  Step Pass(const platform::FileFacts& swapFacts) {
    // A swap already found undeletable or held too long is not waited for again.
    if (Memory().stuck.Is(swapPath_, swapFacts)) return Step::GiveUp;
    int64_t now = platform::MonotonicMilliseconds();
    if (!started_) {
      started_ = true;
      firstSight_ = now;
    }
    bool locked = HeldByLiveWriter(swapPath_);
    NoteSwap(swapFacts, now, locked);
    LastSwapConflict = swapPath_;
    if (std::llabs(now - lastWaitingLine_) > 1000) {
      LogIfOn({"!!! Swap conflict [", swapPath_, "] Waiting..."});
      lastWaitingLine_ = (now + 500) / 1000 * 1000;
    }
    if (!locked && now - unlockedSince_ > kStaleMilliseconds) return RemoveStaleSwap(swapFacts);
    if (now - firstSight_ > kLongestWaitMilliseconds) {
      // Later writes that meet this same file do not wait for it again.
      Memory().stuck = Seen(swapPath_, swapFacts);
      WriteDatabaseLog("!!! Swap conflict [" + swapPath_ + "] Still held after " +
                       std::to_string(kLongestWaitMilliseconds / 1000) +
                       " seconds. Write skipped.");
      return Step::GiveUp;
    }
    platform::CurrentHost().Sleep(kPollMilliseconds);
    return Step::KeepWaiting;
  }

 private:
  // The stale time runs from the moment this file was first seen without a lock.
  void NoteSwap(const platform::FileFacts& swapFacts, int64_t now, bool locked) {
    bool sameFile = seen_.Is(swapPath_, swapFacts);
    if (!sameFile) seen_ = Seen(swapPath_, swapFacts);
    if (locked || !sameFile || !unlocked_) unlockedSince_ = now;
    unlocked_ = !locked;
  }

  // "TIMEOUT. File removed." is written only when the swap is gone. A swap that cannot be
  // removed (another user's file in a shared folder, a read-only one) ends the write instead,
  // once: later writes that meet the same file give up at once.
  Step RemoveStaleSwap(const platform::FileFacts& swapFacts) {
    unlocked_ = false;
    bool removed = platform::CurrentHost().Remove(swapPath_) || !platform::Exists(swapPath_);
    if (removed) {
      WriteDatabaseLog("!!! Swap conflict [" + swapPath_ + "] TIMEOUT. File removed.");
      return Step::Cleared;
    }
    Memory().stuck = Seen(swapPath_, swapFacts);
    WriteDatabaseLog("!!! Swap conflict [" + swapPath_ +
                     "] TIMEOUT. File cannot be removed. Write skipped.");
    return Step::GiveUp;
  }

  std::string swapPath_;
  bool started_ = false;
  int64_t firstSight_ = 0;
  bool unlocked_ = false;
  int64_t unlockedSince_ = 0;
  int64_t lastWaitingLine_ = -1'000'000'000;
  SeenSwap seen_;
};

void LogAllocation(const std::string& databank, const std::string& swapPath) {
  LogIfOn({"Database [", databank, "] ==>> allocated swap [", swapPath, "]"});
}

// A write without the swap name could lose another writer's change, so it does not happen.
void LogUnavailable(const std::string& swapPath) {
  if (Memory().unavailablePath == swapPath) return;
  Memory().unavailablePath = swapPath;
  WriteDatabaseLog("!!! Swap file [" + swapPath + "] cannot be created. Write skipped.");
}

}  // namespace

std::string SwapPathOf(const std::string& databank) {
  std::string fileName = platform::CurrentHost().ReportedName(ResolveDatabankPath(databank));
  return tempDir + "\\DSP." + FolderWord(databank) + "." + fileName + ".TMP";
}

void ForgetSwapMemory() {
  Memory() = SwapMemory{};
}

SwapClaim::SwapClaim(std::string swapPath, State state)
    : swapPath_(std::move(swapPath)), state_(state) {}

SwapClaim::SwapClaim(SwapClaim&& other) noexcept
    : swapPath_(std::move(other.swapPath_)),
      state_(other.state_),
      lockFile_(std::move(other.lockFile_)),
      identity_(other.identity_) {
  other.state_ = State::Unavailable;
}

SwapClaim::~SwapClaim() {
  // A failure while giving the name back leaves a stale swap, which the next writer removes.
  try {
    Release();
  } catch (...) {
  }
}

SwapClaim SwapClaim::Take(const std::string& databank, bool logAllocation) {
  std::string swapPath = SwapPathOf(databank);
  ConflictWait wait(swapPath);
  int failedCreates = 0;
  while (true) {
    if (auto file = platform::Open(swapPath, platform::OpenMode::CreateNew)) {
      // The lock tells waiters that this holder lives. A waiter's probe holds it only for a
      // moment, so waiting for it here is short.
      file->Lock();
      file->ReleaseNumber();
      SwapClaim claim(swapPath, State::Held);
      claim.identity_ = file->Facts().identity;
      claim.lockFile_ = std::move(file);
      if (logAllocation) LogAllocation(databank, swapPath);
      return claim;
    }
    platform::FileFacts swapFacts = platform::Stat(swapPath);
    if (!swapFacts.exists) {
      if (++failedCreates < kCreateAttempts) continue;
      LogUnavailable(swapPath);
      return SwapClaim(swapPath, State::Unavailable);
    }
    if (wait.Pass(swapFacts) == ConflictWait::Step::GiveUp) {
      return SwapClaim(swapPath, State::GaveUp);
    }
  }
}

bool SwapClaim::StillHeld() const {
  if (state_ != State::Held) return false;
  platform::FileFacts facts = platform::Stat(swapPath_);
  return facts.exists && facts.identity == identity_;
}

void SwapClaim::Release() {
  if (state_ != State::Held) return;
  // Only the file this claim created is removed; a writer that timed us out may hold the name.
  if (StillHeld()) platform::CurrentHost().Remove(swapPath_);
  state_ = State::Unavailable;
  lockFile_.reset();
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
