// The rewrite of a whole databank and the guarded append of one line.
#include <string>

#include "databank/internal/Caches.h"
#include "databank/internal/LineScan.h"
#include "databank/internal/Rewrite.h"
#include "platform/Platform.h"

namespace Data::Internal {
namespace {

// Where the new content is built: beside the databank, so the final rename stays on one volume.
// Only the holder of the swap name writes it; a file left by a stopped writer is overwritten.
std::string NewContentPath(const std::string& path) {
  return path + ".DSP.TMP";
}

// Copies the lines of the old databank that stay into `content`; false when it cannot be read.
bool CollectKeptLines(const std::string& path, const KeepLine& keepLine, std::string& content,
                      RewriteOutcome& outcome) {
  auto oldFile = platform::Open(path, platform::OpenMode::Read);
  if (!oldFile) return false;
  outcome.swapFileNumber = oldFile->Number();
  std::string line;
  while (oldFile->ReadLine(line)) {
    if (keepLine(line)) {
      content += line;
      content += "\r\n";
    } else {
      outcome.changed = true;
    }
  }
  return true;
}

// Writes the new content under the temporary name and renames it onto the databank.
bool BuildAndReplace(const std::string& path, const KeepLine& keepLine,
                     const std::vector<std::string>& linesToAppend, RewriteOutcome& outcome) {
  std::string newPath = NewContentPath(path);
  platform::Host& host = platform::CurrentHost();
  {
    auto newFile = platform::Open(newPath, platform::OpenMode::Truncate);
    if (!newFile) return false;
    outcome.newFileNumber = newFile->Number();
    std::string content;
    bool complete = !outcome.foundFile || CollectKeptLines(path, keepLine, content, outcome);
    for (const std::string& line : linesToAppend) {
      content += line;
      content += "\r\n";
      outcome.changed = true;
    }
    if (!complete || !newFile->Write(content)) {
      newFile.reset();
      host.Remove(newPath);
      return false;
    }
  }
  if (host.Replace(newPath, path)) return true;
  host.Remove(newPath);
  return false;
}

// True when every line stays and already ends with CR LF, so the rewrite would change nothing.
bool RewriteKeepsBytes(const std::string& path, int64_t length, const KeepLine& keepLine) {
  bool keeps = true;
  int64_t expectedStart = 1;
  ScanLines(path, [&](const ScannedLine& line) {
    keeps = line.start == expectedStart && keepLine(line.text);
    expectedStart = line.start + static_cast<int64_t>(line.text.size()) + 2;
    return keeps;
  });
  return keeps && expectedStart == length + 1;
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
  SwapClaim claim = SwapClaim::Take(databank, true, &path);
  if (!claim.MayWrite()) return outcome;
  outcome.ran = true;
  outcome.foundFile = IsFile(platform::Stat(path));
  if (!outcome.foundFile && linesToAppend.empty()) return outcome;
  outcome.replaced = BuildAndReplace(path, keepLine, linesToAppend, outcome);
  outcome.stampAfter = StampOf(path);
  return outcome;
}

int AppendLine(const std::string& path, const std::string& line, bool breakFirst) {
  auto file = platform::Open(path, platform::OpenMode::Append);
  if (!file) return 0;
  file->Write((breakFirst ? "\r\n" : "") + line + "\r\n");
  return file->Number();
}

int AppendLineHoldingSwap(const std::string& databank, const std::string& path,
                          const std::string& line, std::string* stampAfter) {
  SwapClaim claim = SwapClaim::Take(databank, false);
  if (!claim.MayWrite()) return 0;
  int number = AppendLine(path, line, !platform::LastLineEnded(path));
  if (stampAfter) *stampAfter = StampOf(path);
  return number;
}

}  // namespace Data::Internal
