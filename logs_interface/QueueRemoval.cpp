// The interface-file queue: removing the oldest entry through a swap file.
//
// The remover holds the interface file's lock throughout. It writes the entries that stay into a
// fresh swap file and only then lets the swap take the interface file's name in one step, so the
// path always names a whole queue: a writer that waited for the lock finds the file replaced and
// appends to the new one, and a step that fails leaves the interface file untouched.
#include <cstdint>

#include "logs_interface/File.h"
#include "logs_interface/LogsInternal.h"
#include "logs_interface/QueueInternal.h"
#include "platform/Forms.h"
#include "platform/Platform.h"

namespace File {

namespace {

// Another remover may claim the same free swap name between our test and our creation.
constexpr int SwapClaimAttempts = 10;
// Far more sequence numbers than any temporary folder holds swap files for one interface file.
constexpr int32_t SwapSequenceLimit = 65536;
constexpr int SwapRandomLimit = 4095;

// The interface file read in full and cut after its oldest entry.
struct QueueSplit {
  bool complete = false;       // read to the end without a failure
  bool oldestHasText = false;  // the oldest entry (lines before the first header included)
  bool laterEntryExists = false;
  std::string remainder;  // from the second header line on, each line ended by CR LF
};

QueueSplit SplitAfterOldestEntry(platform::File& file) {
  QueueSplit split;
  std::string line;
  bool headerSeen = false;
  while (file.ReadLine(line)) {
    bool isHeader = internal::IsEntryHeader(line);
    if (isHeader && headerSeen) split.laterEntryExists = true;
    if (isHeader) headerSeen = true;
    if (split.laterEntryExists) {
      split.remainder += line;
      split.remainder += internal::LineBreak;
    } else if (!isHeader) {
      split.oldestHasText = true;
    }
  }
  split.complete = file.AtEnd();
  return split;
}

void SeedRandomFromClock() {
  double seconds = platform::Now().SecondsSinceMidnight();
  platform::CurrentHost().SeedRandom(static_cast<uint32_t>(seconds * 1000.0));
}

std::string FileName(const std::string& path) {
  size_t lastSeparator = path.find_last_of('\\');
  return lastSeparator == std::string::npos ? path : path.substr(lastSeparator + 1);
}

// Creates a swap file that no one else holds; the path is left in swapPath.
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

// Writes the remainder to a file claimed at swapPath and lets it take the interface file's place.
bool ReplaceFrom(std::unique_ptr<platform::File> claimed, const std::string& swapPath,
                 const std::string& mappedPath, const std::string& remainder) {
  bool written = remainder.empty() || claimed->Write(remainder);
  claimed.reset();
  auto& host = platform::CurrentHost();
  if (written && host.Replace(swapPath, mappedPath)) return true;
  host.Remove(swapPath);
  return false;
}

// Replaces the interface file (locked by the caller) by its remainder. True when it did. The swap
// normally lies in the temporary folder; when that folder is missing or on another volume (a
// rename cannot cross volumes), the same name beside the interface file serves instead, so the
// queue never sticks at its oldest entry.
bool ReplaceByRemainder(const std::string& mappedPath, const std::string& remainder,
                        std::string& swapPath, int& swapNumber) {
  if (auto swap = ClaimSwap(mappedPath, swapPath)) {
    swapNumber = swap->Number();
    if (ReplaceFrom(std::move(swap), swapPath, mappedPath, remainder)) return true;
  }
  if (swapPath.empty()) return false;
  std::string besidePath = FolderOf(mappedPath) + FileName(swapPath);
  auto beside = platform::Open(besidePath, platform::OpenMode::CreateNew);
  if (!beside) return false;
  swapPath = besidePath;
  swapNumber = beside->Number();
  return ReplaceFrom(std::move(beside), besidePath, mappedPath, remainder);
}

enum class Removal { Always, OnlyEmptyFollowedEntry };

void RemoveOldestEntry(const std::string& path, Removal removal) {
  SeedRandomFromClock();
  std::string mappedPath = MapInterfacePath(path);
  platform::FileFacts facts = platform::Stat(mappedPath);
  if (!facts.exists || facts.isFolder || facts.length == 0) return;
  auto interfaceFile = internal::OpenLocked(mappedPath, platform::OpenMode::Read);
  if (!interfaceFile) return;
  QueueSplit split = SplitAfterOldestEntry(*interfaceFile);
  if (!split.complete) return;  // a file not read to its end must not be cut short
  if (removal == Removal::OnlyEmptyFollowedEntry &&
      (split.oldestHasText || !split.laterEntryExists))
    return;
  std::string swapPath;
  int swapNumber = 0;
  // A removal that did not happen is not logged as one.
  if (!ReplaceByRemainder(mappedPath, split.remainder, swapPath, swapNumber)) return;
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
