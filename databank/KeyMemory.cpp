// The keys of the last databank a removal scanned, kept while its file stands unchanged.
#include "databank/internal/KeyMemory.h"

#include <string>
#include <unordered_set>

#include "databank/Data.h"
#include "databank/internal/LineScan.h"
#include "databank/internal/LineText.h"
#include "databank/internal/ReadFailures.h"
#include "databank/internal/Rewrite.h"
#include "databank/internal/State.h"
#include "platform/Forms.h"

namespace Data::Internal {
namespace {

// One databank: the facts it had when its keys were collected, and whether a rewrite would keep
// every line of it that does not hold a dropped key (all lines kept and ended with CR LF).
struct KeyMemory {
  std::string path;
  platform::FileFacts facts;
  std::unordered_set<std::string> keys;  // trimmed and upper-cased, of the lines holding "="
  bool valid = false;
};

KeyMemory memory;

// The form a key is remembered and looked up in: equal for keys Query takes as one.
std::string KeyForm(std::string_view key) {
  return Forms::UpperCase(std::string(TrimmedView(key)));
}

// A line that stays whatever key is dropped: what every line of a remembered file must be.
bool KeptWhateverTheKey(std::string_view line) {
  std::string_view trimmed = TrimmedView(line);
  if (trimmed.empty() || trimmed.front() == '=') return false;
  return line.find('=') == std::string_view::npos || !ValueView(line).empty();
}

// Scans the file into the memory; the memory stays invalid when a line would go or lack its
// CR LF, or when the read failed.
void Remember(const std::string& path, const platform::FileFacts& facts) {
  memory = KeyMemory{path, facts, {}, false};
  ReadWatch watch;
  bool kept = true;
  int64_t expectedStart = 1;
  ScanLines(path, [&](const ScannedLine& line) {
    kept = line.start == expectedStart && KeptWhateverTheKey(line.text);
    expectedStart = line.start + static_cast<int64_t>(line.text.size()) + 2;
    if (kept && line.text.find('=') != std::string::npos) {
      memory.keys.insert(KeyForm(KeyView(line.text)));
    }
    return kept;
  });
  memory.valid = kept && expectedStart == facts.length + 1 && !watch.SawFailure();
  if (!memory.valid) memory.keys.clear();
}

bool Remembers(const std::string& path, const platform::FileFacts& facts) {
  return memory.valid && memory.path == path && SameFileState(memory.facts, facts);
}

}  // namespace

bool KeptByRewrite(std::string_view line, std::string_view key) {
  return KeptWhateverTheKey(line) && !LineMatchesKey(line, key);
}

bool RemovalKeepsBytes(const std::string& path, const platform::FileFacts& facts,
                       std::string_view key) {
  // With caching off nothing is remembered between calls, but the same answer is found.
  if (cachingOff || !Remembers(path, facts)) Remember(path, facts);
  bool keeps = memory.valid && memory.keys.count(KeyForm(key)) == 0;
  if (cachingOff) ForgetKeyMemory();
  return keeps;
}

void NoteAppendedLine(const std::string& path, const platform::FileFacts& before,
                      const platform::FileFacts& after, std::string_view line) {
  if (!Remembers(path, before)) return;
  // Another writer's append in between shows in the length, a replaced file in its identity.
  // In-place writes of others change neither the keys nor which lines a rewrite keeps.
  bool onlyThisLine = after.exists && after.identity == before.identity &&
                      after.length == before.length + static_cast<int64_t>(line.size()) + 2;
  if (!onlyThisLine || !KeptWhateverTheKey(line)) {
    ForgetKeyMemory();
    return;
  }
  if (line.find('=') != std::string_view::npos) memory.keys.insert(KeyForm(KeyView(line)));
  memory.facts = after;
}

void ForgetKeyMemory() {
  memory = KeyMemory{};
}

}  // namespace Data::Internal
