// Fuzz target of the interface-file queue and the source header: arbitrary queue-file bytes,
// then writes, reads, removals and source headers taken from the input, each checked against a
// small model of the queue format.
//
// Input: the interface file's bytes, then operations, each after a NUL byte:
//   "W<text>"            WriteEntry(text)
//   "R"                  ReadTopEntry
//   "D"                  DeleteTopEntry
//   "H<source>\n<text>"  ComposeSourceHeader(source, text), then ParseSourceHeader of the result
//   "P<text>"            ParseSourceHeader(text)
// Other operations are passed over; at the end the queue is drained. Properties:
//   - WriteEntry appends exactly the stamped header line, the text and CR LF;
//   - ReadTopEntry gives the oldest entry's lines, each ended by CR LF;
//   - DeleteTopEntry removes exactly the oldest entry and keeps the rest line for line (every
//     line then ended by CR LF), leaving no swap file behind;
//   - the entries come back oldest first, the file's own ones and then each written text; a text
//     line that begins with "---" is read as a header and so starts a further entry;
//   - ParseSourceHeader gives back the source and the text that ComposeSourceHeader put together.
#include <cstdint>
#include <deque>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "databank/Data.h"
#include "databank/testing/LocationIndex.h"
#include "logs_interface/File.h"
#include "platform/Forms.h"
#include "platform/testing/FuzzProperty.h"
#include "platform/testing/ModuleState.h"
#include "platform/testing/TestHost.h"
#include "queue/Queue.h"
#include "status/STATUS.h"

namespace {

constexpr size_t MaximumInputSize = 2048;
constexpr size_t MaximumOperations = 8;
const std::string QueuePath = "C:\\Queue\\KeloC.interface.POF";
const std::string LocalID = "7";
constexpr std::string_view LineBreak = "\r\n";
// The input being run, shown when a property fails so that the case can be replayed.
std::string_view currentInput;

void Require(bool holds, const char* property, std::string_view detail = {}) {
  platform::testing::RequireProperty(holds, "Queue", property, detail, currentInput);
}

// ---- Model of the queue format ----

// Lines end at CR LF or at a lone CR; a lone LF stays inside its line.
std::vector<std::string> SplitLines(std::string_view bytes) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < bytes.size()) {
    size_t end = bytes.find('\r', start);
    if (end == std::string_view::npos) {
      lines.emplace_back(bytes.substr(start));
      break;
    }
    lines.emplace_back(bytes.substr(start, end - start));
    start = end + (end + 1 < bytes.size() && bytes[end + 1] == '\n' ? 2 : 1);
  }
  return lines;
}

bool IsHeader(const std::string& line) {
  return line.starts_with("---");
}

// The texts of the entries as ReadTopEntry gives them, oldest first. Lines before the first
// header belong to the oldest entry.
std::deque<std::string> Entries(const std::vector<std::string>& lines) {
  std::deque<std::string> entries;
  bool headerSeen = false;
  for (const std::string& line : lines) {
    if (IsHeader(line)) {
      if (headerSeen || entries.empty()) entries.emplace_back();
      headerSeen = true;
      continue;
    }
    if (entries.empty()) entries.emplace_back();
    entries.back() += line;
    entries.back() += LineBreak;
  }
  return entries;
}

// The file after its oldest entry is removed: from the second header line on.
std::string WithoutOldestEntry(const std::vector<std::string>& lines) {
  std::string rest;
  int headers = 0;
  for (const std::string& line : lines) {
    if (IsHeader(line)) ++headers;
    if (headers < 2) continue;
    rest += line;
    rest += LineBreak;
  }
  return rest;
}

std::string WithoutOuterLineBreaks(std::string text) {
  if (text.starts_with(LineBreak)) text.erase(0, LineBreak.size());
  if (text.ends_with(LineBreak)) text.erase(text.size() - LineBreak.size());
  return text;
}

// ---- Running the queue ----

struct Operation {
  char kind = 0;
  std::string argument;
};

std::vector<Operation> ParseOperations(std::string_view fields) {
  std::vector<Operation> operations;
  for (std::string_view field : platform::testing::OperationFields(fields, MaximumOperations))
    operations.push_back({field.front(), std::string(field.substr(1))});

  return operations;
}

class QueueRun {
 public:
  // The drive is made once per process: folders made and removed for every input would cost
  // more than the input itself. Each input starts with fresh module state and no queue file.
  explicit QueueRun(platform::testing::TestHost& host) : host_(host) {
    Data::ResetForTests();
    File::ResetForTests();
    STATUS::ResetForTests();
    // The location index and the STATUS databank are only read, so they are written once.
    static bool driveReady = false;
    if (!driveReady) {
      Data::Testing::WriteLocationIndex(host_,
                                        {"Temporary path=C:\\TEMP", "STATUS=C:\\TEMP\\STATUS"});
      host_.WriteFileBytes("C:\\TEMP\\STATUS", "Local ID=" + LocalID + "\r\n");
      host_.CreateFolder("C:\\Queue");
      driveReady = true;
    }
    host_.Remove(QueuePath);
  }
  ~QueueRun() {
    Data::ResetForTests();
    File::ResetForTests();
    STATUS::ResetForTests();
  }
  QueueRun(const QueueRun&) = delete;
  QueueRun& operator=(const QueueRun&) = delete;

  void WriteQueue(std::string_view bytes) {
    host_.WriteFileBytes(QueuePath, bytes);
    expectedLines_ = SplitLines(bytes);
  }

  void Run(const Operation& operation) {
    switch (operation.kind) {
      case 'W':
        return Write(operation.argument);
      case 'R':
        return Read();
      case 'D':
        return Delete();
      case 'H':
        return ComposeAndParse(operation.argument);
      case 'P':
        return Parse(operation.argument);
      default:
        return;
    }
  }

  // Takes every entry, oldest first, and ends with an empty file.
  void Drain() {
    while (!Entries(expectedLines_).empty()) {
      Read();
      Delete();
    }
    Require(Contents().empty(), "a drained queue leaves an empty file", Contents());
  }

 private:
  std::string Contents() { return host_.ReadFileBytes(QueuePath); }

  void Write(const std::string& text) {
    std::string before = Contents();
    // A foreign last line without its line end is ended first, so the header stays a header.
    bool unended = !before.empty() && before.back() != '\r' && !before.ends_with(LineBreak);
    std::string stamp = Forms::LogStamp(platform::Now());
    File::WriteEntry(QueuePath, text);
    if (Forms::Trim(text).empty()) {
      Require(Contents() == before, "a blank text writes nothing");
      return;
    }
    std::string header = "--- Entry by CFP Default on " + stamp;
    Require(Contents() == before + (unended ? "\r\n" : "") + header + "\r\n" + text + "\r\n",
            "an entry is the stamped header, the text and CR LF", Contents());
    // The entry's lines follow the file's own lines, whatever their end; a text line beginning
    // with "---" is taken for a header, so such a text reads as several entries.
    for (std::string& line : SplitLines(header + "\r\n" + text + "\r\n"))
      expectedLines_.push_back(std::move(line));
  }

  void Read() {
    std::string bytes = Contents();
    std::deque<std::string> entries = Entries(SplitLines(bytes));
    std::string top = File::ReadTopEntry(QueuePath);
    Require(top == (entries.empty() ? std::string() : entries.front()),
            "ReadTopEntry gives the oldest entry's lines", top);
    std::deque<std::string> expected = Entries(expectedLines_);
    Require(top == (expected.empty() ? std::string() : expected.front()),
            "entries come back in the order they were written", top);
    Require(Contents() == bytes, "reading changes nothing");
  }

  void Delete() {
    bool existed = host_.Stat(QueuePath).exists;
    std::string before = Contents();
    File::DeleteTopEntry(QueuePath);
    Require(host_.Stat(QueuePath).exists == existed, "the queue file stays or stays missing");
    std::string after = Contents();
    Require(after == WithoutOldestEntry(SplitLines(before)),
            "DeleteTopEntry removes exactly the oldest entry", after);
    RequireNoSwapFile();
    expectedLines_ = SplitLines(WithoutOldestEntry(expectedLines_));
  }

  void RequireNoSwapFile() {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(host_.DriveC() + "/TEMP", error))
      Require(!entry.path().filename().string().starts_with("CFP."), "no swap file is left behind",
              entry.path().filename().string());
  }

  void ComposeAndParse(const std::string& argument) {
    size_t end = argument.find('\n');
    std::string source = argument.substr(0, end);
    std::string text = end == std::string::npos ? std::string() : argument.substr(end + 1);
    std::string originalSource = source;
    std::string composed = File::ComposeSourceHeader(source, text);
    if (Forms::Trim(text).empty()) {
      Require(composed.empty() && source == originalSource,
              "a blank text gives nothing and keeps the source");
      return;
    }
    std::string trimmedSource = Forms::Trim(originalSource);
    bool unspecific = trimmedSource.empty() || trimmedSource == "0.0.0.0";
    Require(source == (unspecific ? LocalID : originalSource),
            "an unspecific source becomes the local ID, in the caller's variable too", source);
    // A source that holds a line break would end the header line early; no sender sends one.
    if (source.find(LineBreak) != std::string::npos) return;
    File::SourcedMessage message = File::ParseSourceHeader(composed);
    Require(message.Source == Forms::Trim(source), "the parsed source is the composed one",
            message.Source);
    Require(message.Text == WithoutOuterLineBreaks(Forms::Trim(text)),
            "the parsed text is the composed one, without outer blanks and line breaks",
            message.Text);
  }

  void Parse(const std::string& text) {
    File::SourcedMessage message = File::ParseSourceHeader(text);
    Require(message.Source.find(LineBreak) == std::string::npos,
            "a parsed source never holds a line break", message.Source);
    Require(text.find(message.Text) != std::string::npos, "the parsed text is part of the input",
            message.Text);
    bool looksLikeHeader = Forms::EqualsIgnoringCase(text.substr(0, 10), "SET SOURCE");
    if (!looksLikeHeader) {
      Require(message.Source == LocalID && message.Text == text,
              "a text without a source header stays whole, from the local computer", message.Text);
    }
  }

  platform::testing::TestHost& host_;
  // The lines the queue should hold: the file's own, then those of every entry written.
  std::vector<std::string> expectedLines_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > MaximumInputSize) return 0;
  std::string_view input(reinterpret_cast<const char*>(data), size);
  currentInput = input;
  static platform::testing::TestHost host;
  QueueRun run(host);
  size_t end = input.find('\0');
  run.WriteQueue(input.substr(0, end));
  if (end != std::string_view::npos) {
    for (const Operation& operation : ParseOperations(input.substr(end + 1))) run.Run(operation);
  }
  run.Drain();
  return 0;
}
