// The interface-file queue: appending an entry and reading the oldest one.
#include "queue/Queue.h"
#include "logs_interface/File.h"
#include "logs_interface/LogsInternal.h"
#include "platform/Forms.h"
#include "platform/Platform.h"
#include "queue/QueueInternal.h"

namespace File {

namespace {

bool IsBlank(const std::string& text) {
  return Forms::Trim(text).empty();
}

bool HoldsData(const std::string& mappedPath) {
  platform::FileFacts facts = platform::Stat(mappedPath);
  return facts.exists && !facts.isFolder && facts.length > 0;
}

std::string EntryHeader(const std::string& stamp) {
  return std::string(internal::EntryHeaderStart) + stamp;
}

// Everything up to the second header line; the first header itself is left out. Empty when a
// read failed before the entry was whole: a receiver must not act on part of a message.
std::string ReadTopLines(platform::File& file) {
  std::string result;
  std::string line;
  bool headerSeen = false;
  while (file.ReadLine(line)) {
    if (internal::IsEntryHeader(line)) {
      if (headerSeen) return result;
      headerSeen = true;
      continue;
    }
    result += line;
    result += internal::LineBreak;
  }
  if (file.ReadFailed()) result.clear();
  return result;
}

}  // namespace

// Openings of the file for one entry, when removers that take no lock keep renaming it away.
constexpr int WriteAttempts = 5;

void WriteEntry(const std::string& path, const std::string& text) {
  if (IsBlank(text) || IsBlank(path)) return;
  std::string mappedPath = MapInterfacePath(path);
  std::string stamp = Forms::LogStamp(platform::Now());
  // One write for header and text, so that no reader ever sees a header without its text.
  std::string entry = EntryHeader(stamp);
  entry += internal::LineBreak;
  entry += text;
  entry += internal::LineBreak;
  int fileNumber = 0;
  bool written = false;
  for (int attempt = 0; attempt < WriteAttempts && !written; ++attempt) {
    auto file = internal::OpenLocked(mappedPath, platform::OpenMode::Append);
    if (!file) return;
    // Another program between an entry's header and its text: the text first, or ours would
    // take its place under that header.
    for (int pause = 0; pause < internal::TextWaitPauses && internal::EndsInHeader(mappedPath) &&
                        internal::StillAtPath(*file, mappedPath);
         ++pause)
      platform::CurrentHost().Sleep(1);
    // A remover that takes no lock may have renamed the file away meanwhile to copy it: an
    // entry written to it now would come after the copy and be lost.
    if (!internal::StillAtPath(*file, mappedPath)) continue;
    // A last line left unended by another writer would swallow this header, and with it the
    // entry, into the entry before.
    std::string bytes = entry;
    if (!platform::LastLineEnded(mappedPath)) bytes.insert(0, internal::LineBreak);
    if (!file->Write(bytes)) return;
    fileNumber = file->Number();
    written = true;
  }
  if (!written) return;
  if (InterfaceLogOn())
    WriteLog(internal::InterfaceLogName, "Wrote down (" + mappedPath + "," +
                                             internal::FileNumberText(fileNumber) + "):\r\n " +
                                             EntryHeader(stamp) + "| " + text);
}

std::string ReadTopEntry(const std::string& path) {
  if (IsBlank(path)) return {};
  std::string mappedPath = MapInterfacePath(path);
  if (!HoldsData(mappedPath)) return {};
  std::string result;
  int fileNumber = 0;
  {
    // Locked, so that an entry being appended is never read in part.
    auto file = internal::OpenLocked(mappedPath, platform::OpenMode::Read);
    if (!file) return {};
    fileNumber = file->Number();
    result = ReadTopLines(*file);
  }
  if (!result.empty() && InterfaceLogOn())
    WriteLog(
        internal::InterfaceLogName,
        "Read (" + mappedPath + "," + internal::FileNumberText(fileNumber) + "): [" + result + "]");
  return result;
}

}  // namespace File
