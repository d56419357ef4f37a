// The interface-file queue: removing the oldest entry through a swap file.
//
// The remover holds the interface file's lock throughout. It writes the entries that stay into a
// fresh swap file and only then lets the swap take the interface file's name in one step, so the
// path always names a whole queue: a writer that waited for the lock finds the file replaced and
// appends to the new one, and a step that fails leaves the interface file untouched.
//
// Other programs of the system append without taking the lock. Whatever they append while the
// swap is written is read on from the open file and copied to the swap before it takes over; what
// reaches the old file after the replacement is read on the same way and appended to the new one.
// The swap is flushed before it replaces the file and the folder after, so a power loss leaves
// either the old queue or the new one at the path.
#include <cstdint>

#include "logs_interface/File.h"
#include "logs_interface/LogsInternal.h"
#include "platform/Forms.h"
#include "platform/Platform.h"
#include "queue/Queue.h"
#include "queue/QueueInternal.h"

namespace File {

namespace {

// Another remover may claim the same free swap name between our test and our creation.
constexpr int SwapClaimAttempts = 10;
// Far more sequence numbers than any temporary folder holds swap files for one interface file.
constexpr int32_t SwapSequenceLimit = 65536;
constexpr int SwapRandomLimit = 4095;
// Rounds of reading on before the replacement: each one means a sender appended in between, so
// this many in a row only happen under a flood, and the removal is then left for another time.
constexpr int CatchUpRounds = 20;

// The interface file read line by line and cut after its oldest entry. Reading may go on later
// from the same open file: lines that senders appended meanwhile join the remainder.
struct QueueSplit {
  bool headerSeen = false;
  bool oldestHasText = false;  // the oldest entry (lines before the first header included)
  bool laterEntryExists = false;
  bool endsInHeader = false;  // the last line read is a header whose text may still be coming
  std::string remainder;      // from the second header line on, each line ended by CR LF

  void Take(const std::string& line) {
    bool isHeader = internal::IsEntryHeader(line);
    endsInHeader = isHeader;
    if (isHeader && headerSeen) laterEntryExists = true;
    if (isHeader) headerSeen = true;
    if (laterEntryExists) {
      remainder += line;
      remainder += internal::LineBreak;
    } else if (!isHeader) {
      oldestHasText = true;
    }
  }
};

// Reads on to the end. False when a read failed: what was read is not the whole file, and a
// remover that wrote it back would cut the queue short.
bool ReadOn(platform::File& file, QueueSplit& split) {
  std::string line;
  while (file.ReadLine(line)) split.Take(line);
  return !file.ReadFailed();
}

void SeedRandomFromClock() {
  double seconds = platform::Now().SecondsSinceMidnight();
  platform::CurrentHost().SeedRandom(static_cast<uint32_t>(seconds * 1000.0));
}

std::string FileName(const std::string& path) {
  size_t lastSeparator = path.find_last_of('\\');
  return lastSeparator == std::string::npos ? path : path.substr(lastSeparator + 1);
}

// Creates a swap file that no one else holds (exclusively, under a fresh name); the path is left
// in swapPath.
std::unique_ptr<platform::File> ClaimSwap(const std::string& mappedPath, std::string& swapPath) {
  for (int attempt = 0; attempt < SwapClaimAttempts; ++attempt) {
    swapPath = AllocateQueueSwap(mappedPath);
    if (auto swap = platform::Open(swapPath, platform::OpenMode::CreateNew)) return swap;
  }
  return nullptr;
}

std::string FolderOf(const std::string& path) {
  size_t lastSeparator = path.find_last_of('\\');
  return lastSeparator == std::string::npos ? std::string() : path.substr(0, lastSeparator + 1);
}

bool SamePlace(const platform::FileFacts& first, const platform::FileFacts& second) {
  return first.exists && second.exists && first.identity == second.identity;
}

// Writes the remainder to the claimed swap, catching up with what senders append meanwhile, and
// lets the swap take the interface file's place. The interface file must still be the one read.
bool ReplaceFrom(platform::File& interfaceFile, QueueSplit& split,
                 std::unique_ptr<platform::File> claimed, const std::string& swapPath,
                 const std::string& mappedPath) {
  auto& host = platform::CurrentHost();
  size_t written = 0;
  bool ready = false;
  for (int round = 0; round < CatchUpRounds && !ready; ++round) {
    if (written < split.remainder.size() &&
        !claimed->Write(std::string_view(split.remainder).substr(written))) {
      break;
    }
    written = split.remainder.size();
    bool readWhole = ReadOn(interfaceFile, split);
    for (int pause = 0; readWhole && split.endsInHeader && pause < internal::TextWaitPauses &&
                        written == split.remainder.size();
         ++pause) {
      host.Sleep(1);
      readWhole = ReadOn(interfaceFile, split);
    }
    if (!readWhole) break;
    ready = written == split.remainder.size();
  }
  ready = ready && claimed->Sync();
  claimed.reset();
  // A peer may have renamed the file away to remove an entry itself; its queue is not ours to
  // replace then.
  ready = ready && SamePlace(interfaceFile.Facts(), platform::Stat(mappedPath));
  if (ready) {
    host.CopyAccess(mappedPath, swapPath);
    if (host.Replace(swapPath, mappedPath)) {
      host.SyncFolder(mappedPath);
      return true;
    }
  }
  host.Remove(swapPath);
  return false;
}

// Replaces the interface file (locked by the caller) by its remainder. True when it did. The swap
// normally lies in the temporary folder; when that folder is missing or on another volume (a
// rename cannot cross volumes), the same name beside the interface file serves instead, so the
// queue never sticks at its oldest entry.
bool ReplaceByRemainder(platform::File& interfaceFile, QueueSplit& split,
                        const std::string& mappedPath, std::string& swapPath, int& swapNumber) {
  if (auto swap = ClaimSwap(mappedPath, swapPath)) {
    swapNumber = swap->Number();
    if (ReplaceFrom(interfaceFile, split, std::move(swap), swapPath, mappedPath)) return true;
  }
  if (swapPath.empty() || interfaceFile.ReadFailed()) return false;
  std::string besidePath = FolderOf(mappedPath) + FileName(swapPath);
  auto beside = platform::Open(besidePath, platform::OpenMode::CreateNew);
  if (!beside) return false;
  swapPath = besidePath;
  swapNumber = beside->Number();
  return ReplaceFrom(interfaceFile, split, std::move(beside), besidePath, mappedPath);
}

// Lines that senders wrote to the replaced file after its last reading (they held it open across
// the replacement) are appended to the new one, so no entry is lost with the old file. A sender
// found writing there is given a moment to finish, its text included.
void CarryOverLateLines(platform::File& replacedFile, const std::string& mappedPath) {
  std::string late;
  bool endsInHeader = false;
  auto readOn = [&] {
    size_t before = late.size();
    std::string line;
    while (replacedFile.ReadLine(line)) {
      late += line;
      late += internal::LineBreak;
      endsInHeader = internal::IsEntryHeader(line);
    }
    return late.size() != before;
  };
  readOn();
  for (int pause = 0; !late.empty() && pause < internal::TextWaitPauses; ++pause) {
    platform::CurrentHost().Sleep(1);
    if (!readOn() && !endsInHeader) break;
  }
  if (late.empty()) return;
  if (auto file = internal::OpenLocked(mappedPath, platform::OpenMode::Append)) {
    if (!platform::LastLineEnded(mappedPath)) late.insert(0, internal::LineBreak);
    file->Write(late);
  }
}

enum class Removal { Always, OnlyEmptyFollowedEntry };

void RemoveOldestEntry(const std::string& path, Removal removal) {
  SeedRandomFromClock();
  std::string mappedPath = MapInterfacePath(path);
  platform::FileFacts facts = platform::Stat(mappedPath);
  if (!facts.exists || facts.isFolder || facts.length == 0) return;
  auto interfaceFile = internal::OpenLocked(mappedPath, platform::OpenMode::Read);
  if (!interfaceFile) return;
  QueueSplit split;
  if (!ReadOn(*interfaceFile, split)) return;  // a file not read to its end must not be cut short
  if (removal == Removal::OnlyEmptyFollowedEntry &&
      (split.oldestHasText || !split.laterEntryExists))
    return;
  std::string swapPath;
  int swapNumber = 0;
  // A removal that did not happen is not logged as one.
  if (!ReplaceByRemainder(*interfaceFile, split, mappedPath, swapPath, swapNumber)) return;
  CarryOverLateLines(*interfaceFile, mappedPath);
  // Opened first and second, so the log shows 1 and 2 in the places it always has.
  int interfaceNumber = interfaceFile->Number();
  // The lock goes only now, after the replacement: waiting writers then see the new file.
  interfaceFile.reset();
  if (InterfaceLogOn())
    WriteLog(internal::InterfaceLogName, "Deleted top entry from " + mappedPath + "," +
                                             internal::FileNumberText(interfaceNumber) + ", swap " +
                                             swapPath + "," + internal::FileNumberText(swapNumber));
}

}  // namespace

void DeleteTopEntry(const std::string& path) {
  RemoveOldestEntry(path, Removal::Always);
}

void DiscardEmptyTopEntry(const std::string& path) {
  RemoveOldestEntry(path, Removal::OnlyEmptyFollowedEntry);
}

std::string AllocateQueueSwap(const std::string& path) {
  if (InterfaceTempFolder().empty() && !InterfaceInitialising()) InitInterfaceAccess();
  auto& host = platform::CurrentHost();
  std::string prefix = InterfaceTempFolder() + "\\CFP." + FileName(path) + ".";
  std::string candidate;
  for (int32_t sequence = 1; sequence <= SwapSequenceLimit; ++sequence) {
    auto randomNumber = static_cast<int32_t>(Forms::RoundHalfEven(host.Random() * SwapRandomLimit));
    candidate = prefix + Forms::Hex(sequence) + "." + Forms::Hex(randomNumber) + ".TMP";
    if (!platform::Exists(candidate)) break;
  }
  return candidate;
}

}  // namespace File
