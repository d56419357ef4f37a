#include "databank/tests/LetterPeer.h"

#include <chrono>
#include <optional>

#include "platform/Forms.h"
#include "platform/Platform.h"

namespace LetterPeer {
namespace {

std::string Trimmed(const std::string& text) {
  return Forms::Trim(text);
}

bool HasKey(const std::string& line, const std::string& key) {
  size_t equals = line.find('=');
  return equals != std::string::npos &&
         Forms::EqualsIgnoringCase(Trimmed(line.substr(0, equals)), Trimmed(key));
}

// The first line of the key and where it starts, counting 2 bytes per line end as the protocol
// does.
struct Found {
  std::string line;
  int64_t start = 0;
};

std::optional<Found> FindKey(const std::string& path, const std::string& key) {
  auto file = platform::Open(path, platform::OpenMode::Read);
  if (!file) return std::nullopt;
  std::string line;
  int64_t start = 1;
  while (file->ReadLine(line)) {
    if (HasKey(line, key)) return Found{line, start};
    start += static_cast<int64_t>(line.size()) + 2;
  }
  return std::nullopt;
}

// Waits while the swap file exists, polling, and deletes it once it stood over 7 s.
void AllocateSwap(const std::string& swapPath) {
  auto start = std::chrono::steady_clock::now();
  while (platform::Exists(swapPath)) {
    if (std::chrono::steady_clock::now() - start > std::chrono::seconds(7)) {
      platform::CurrentHost().Remove(swapPath);
      start = std::chrono::steady_clock::now();
    }
    // The protocol polls without pause; a millisecond keeps a shared machine responsive.
    platform::CurrentHost().Sleep(1);
  }
}

bool KeptByRewrite(const std::string& line, const std::string& key) {
  std::string trimmed = Trimmed(line);
  if (trimmed.empty() || trimmed.front() == '=') return false;
  size_t equals = line.find('=');
  if (equals == std::string::npos) return true;
  return !Trimmed(line.substr(equals + 1)).empty() && !HasKey(line, key);
}

void Standard(const std::string& path, const std::string& swapPath, const std::string& key,
              const std::string& value) {
  AllocateSwap(swapPath);
  platform::Host& host = platform::CurrentHost();
  if (platform::Exists(path)) {
    // A failed rename (the swap name taken meanwhile) goes unnoticed, as the protocol has it.
    host.Rename(path, swapPath);
    auto target = platform::Open(path, platform::OpenMode::Append);
    auto source = platform::Open(swapPath, platform::OpenMode::Read);
    if (target && source) {
      // On Windows an open databank cannot be renamed; here another writer may rename the file
      // this one appends to onto the swap name, so the copy stops at the length it began with
      // instead of reading its own appends for ever.
      int64_t length = source->Facts().length;
      std::string line;
      while (source->ReadLine(line) && source->LastLineStart() <= length) {
        if (KeptByRewrite(line, key)) target->Write(line + "\r\n");
      }
    }
  }
  if (!Trimmed(value).empty()) {
    if (auto target = platform::Open(path, platform::OpenMode::Append)) {
      target->Write(Trimmed(key) + "=" + Trimmed(value) + "\r\n");
    }
  }
  host.Remove(swapPath);
}

}  // namespace

void Set(const std::string& path, const std::string& swapPath, const std::string& key,
         const std::string& value) {
  if (Trimmed(value).empty()) return Standard(path, swapPath, key, value);
  std::optional<Found> found = FindKey(path, key);
  if (!found) {
    if (auto file = platform::Open(path, platform::OpenMode::Append)) {
      file->Write(key + "=" + value + "\r\n");
    }
    return;
  }
  size_t equals = found->line.find('=');
  std::string stored = found->line.substr(equals + 1);
  if (Forms::EqualsIgnoringCase(Trimmed(stored), Trimmed(value))) return;
  if (value.size() > stored.size()) return Standard(path, swapPath, key, value);
  std::string padded = value + std::string(stored.size() - value.size(), ' ');
  auto file = platform::Open(path, platform::OpenMode::Bytes);
  if (!file) return;
  int64_t first = found->start + static_cast<int64_t>(equals) + 1;
  // Byte by byte, writing only those that differ.
  for (size_t index = 0; index < padded.size(); ++index) {
    std::string old;
    file->ReadBytes(first + static_cast<int64_t>(index), 1, old);
    if (old.size() != 1 || old[0] != padded[index]) {
      file->WriteBytes(first + static_cast<int64_t>(index), padded.substr(index, 1));
    }
  }
}

}  // namespace LetterPeer
