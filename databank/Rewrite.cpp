// The rewrite of a whole databank and the guarded append of one line.
#include <optional>
#include <string>
#include <string_view>

#include "databank/internal/Caches.h"
#include "databank/internal/LineScan.h"
#include "databank/internal/LineText.h"
#include "databank/internal/ReadFailures.h"
#include "databank/internal/Rewrite.h"
#include "platform/Platform.h"

namespace Data::Internal {
namespace {

// A rewrite disturbed by writers that take no claim starts again at most this often.
constexpr int kRewriteAttempts = 5;

// Where the new content is built: beside the databank, so the final rename stays on one volume.
// Only the holder of the swap name writes it; a file left by a stopped writer is removed first.
std::string NewContentPath(const std::string& path) {
  return path + ".DSP.TMP";
}

// What stays of an old line: the whole line, nothing, or (for a line holding a lone LF) what
// follows an LF.
std::optional<std::string_view> KeptPart(std::string_view line, const KeepLine& keepLine) {
  while (!keepLine(std::string(line))) {
    size_t lineFeed = line.find('\n');
    if (lineFeed == std::string_view::npos) return std::nullopt;
    line.remove_prefix(lineFeed + 1);
  }
  return line;
}

// Copies the lines of the old databank that stay into `content`; false when it cannot be read
// to its end.
bool CollectKeptLines(const std::string& path, const KeepLine& keepLine, std::string& content,
                      RewriteOutcome& outcome) {
  auto oldFile = platform::Open(path, platform::OpenMode::Read);
  if (!oldFile) return false;
  outcome.swapFileNumber = oldFile->Number();
  std::string line;
  while (oldFile->ReadLine(line)) {
    std::optional<std::string_view> kept = KeptPart(line, keepLine);
    if (kept) {
      content += *kept;
      content += "\r\n";
    }
    if (!kept || kept->size() != line.size()) outcome.changed = true;
  }
  if (!oldFile->ReadFailed()) return true;
  NoteReadFailure();
  return false;
}

enum class Attempt { Replaced, Failed, StartAgain };

// Makes the new content file exclusively, a leftover of a stopped writer removed first.
std::unique_ptr<platform::File> CreateNewContentFile(const std::string& newPath) {
  if (platform::Exists(newPath)) platform::CurrentHost().Remove(newPath);
  return platform::Open(newPath, platform::OpenMode::CreateNew);
}

// Writes the new content under the temporary name, pushes it to the disk and renames it onto
// the databank, provided the claim and the databank are still what they were when it was read.
Attempt BuildAndReplace(const std::string& path, const platform::FileFacts& before,
                        const SwapClaim& claim, const KeepLine& keepLine,
                        const std::vector<std::string>& linesToAppend, RewriteOutcome& outcome) {
  std::string newPath = NewContentPath(path);
  platform::Host& host = platform::CurrentHost();
  {
    auto newFile = CreateNewContentFile(newPath);
    if (!newFile) return Attempt::Failed;
    outcome.newFileNumber = newFile->Number();
    // The replacement is no more open to others than the databank it replaces.
    if (outcome.foundFile) host.CopyAccess(path, newPath);
    std::string content;
    bool complete = !outcome.foundFile || CollectKeptLines(path, keepLine, content, outcome);
    for (const std::string& line : linesToAppend) {
      content += line;
      content += "\r\n";
      outcome.changed = true;
    }
    // Without the flush, a power loss soon after the rename can leave an empty databank.
    if (!complete || !newFile->Write(content) || !newFile->Sync()) {
      newFile.reset();
      host.Remove(newPath);
      return Attempt::Failed;
    }
  }
  if (!claim.StillHeld() || !SameFileState(platform::Stat(path), before)) {
    host.Remove(newPath);
    return Attempt::StartAgain;
  }
  if (!host.Replace(newPath, path)) {
    host.Remove(newPath);
    return Attempt::Failed;
  }
  host.SyncFolder(path);
  // A program without claims that removed ours just before the rename may have moved the old
  // databank to the swap name and now copies it back behind the new content: the rewrite then
  // runs again once that program is done.
  return claim.StillHeld() ? Attempt::Replaced : Attempt::StartAgain;
}

// True when every line stays and already ends with CR LF, so the rewrite would change nothing.
bool RewriteKeepsBytes(const std::string& path, int64_t length, const KeepLine& keepLine) {
  ReadWatch watch;
  bool keeps = true;
  int64_t expectedStart = 1;
  ScanLines(path, [&](const ScannedLine& line) {
    keeps = line.start == expectedStart && keepLine(line.text);
    expectedStart = line.start + static_cast<int64_t>(line.text.size()) + 2;
    return keeps;
  });
  return keeps && expectedStart == length + 1 && !watch.SawFailure();
}

}  // namespace

RewriteOutcome RewriteDatabank(const std::string& databank, const std::string& path,
                               const KeepLine& keepLine,
                               const std::vector<std::string>& linesToAppend) {
  RewriteOutcome outcome;
  if (linesToAppend.empty() && !platform::Exists(SwapPathOf(databank))) {
    platform::FileFacts facts = platform::Stat(path);
    if (IsFile(facts) && RewriteKeepsBytes(path, facts.length, keepLine)) {
      outcome.ran = outcome.foundFile = outcome.skipped = true;
      outcome.stampAfter = platform::FileStamp(facts);
      return outcome;
    }
  }
  for (int attempt = 0; attempt < kRewriteAttempts; ++attempt) {
    SwapClaim claim = SwapClaim::Take(databank, true);
    outcome = RewriteOutcome{};
    if (!claim.MayWrite()) return outcome;
    outcome.ran = true;
    platform::FileFacts before = platform::Stat(path);
    outcome.foundFile = IsFile(before);
    if (!outcome.foundFile && linesToAppend.empty()) return outcome;
    Attempt result = BuildAndReplace(path, before, claim, keepLine, linesToAppend, outcome);
    if (result == Attempt::StartAgain) continue;
    outcome.replaced = result == Attempt::Replaced;
    outcome.stampAfter = StampOf(path);
    return outcome;
  }
  outcome.stampAfter = StampOf(path);
  return outcome;
}

bool SameFileState(const platform::FileFacts& first, const platform::FileFacts& second) {
  return first.exists == second.exists && first.identity == second.identity &&
         platform::FileStamp(first) == platform::FileStamp(second);
}

bool StillTheDatabank(const std::string& path, platform::File& file, const SwapClaim& claim) {
  platform::FileFacts atPath = platform::Stat(path);
  return claim.StillHeld() && atPath.exists && atPath.identity == file.Facts().identity;
}

WriteResult AppendLine(const std::string& path, const std::string& line, bool breakFirst,
                       const SwapClaim& claim, int& fileNumber) {
  fileNumber = 0;
  auto file = platform::Open(path, platform::OpenMode::Append);
  if (!file) return WriteResult::Failed;
  fileNumber = file->Number();
  int64_t lengthBefore = file->Facts().length;
  // A part of a line would read as a shorter value, so an append that fails is cut off again.
  if (!file->Write((breakFirst ? "\r\n" : "") + line + "\r\n") || !file->Sync()) {
    file->SetLength(lengthBefore);
    return WriteResult::Failed;
  }
  // A file the append created has its folder entry pushed to the disk as well.
  if (lengthBefore == 0) platform::CurrentHost().SyncFolder(path);
  return StillTheDatabank(path, *file, claim) ? WriteResult::Written : WriteResult::Disturbed;
}

int AppendLineHoldingSwap(const std::string& databank, const std::string& path,
                          const std::string& line, std::string* stampAfter) {
  SwapClaim claim = SwapClaim::Take(databank, false);
  if (!claim.MayWrite()) return 0;
  int number = 0;
  if (AppendLine(path, line, !platform::LastLineEnded(path), claim, number) ==
      WriteResult::Failed) {
    number = 0;
  }
  if (stampAfter) *stampAfter = StampOf(path);
  return number;
}

bool JustRecorded(const std::string& path, const std::string& stamp, const std::string& key) {
  if (stamp.empty()) return false;
  const CacheEntry* slot = FindCached(WriteCache, path, stamp, key);
  return slot != nullptr && !TrimmedView(slot->value).empty();
}

}  // namespace Data::Internal
