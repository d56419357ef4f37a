// Fuzz target of the databank store: arbitrary databank bytes, then writes and removals taken
// from the input, each checked against a small model of the line format.
//
// Input: the databank file's bytes, then operations, each after a NUL byte:
//   "S<key>=<value>"  Set(key, value)      (the key ends at the first "=")
//   "R<key>"          RemoveEntry(key)
//   "D"               the databank file is deleted, so the next write finds none
// Other operations are passed over. After each operation:
//   - the file holds exactly the bytes the model expects (in place, appended, rewritten, or
//     untouched for a refused text or a value already recorded);
//   - Query of the key gives the trimmed value, from the write cache and again from the file;
//   - every other key keeps its first value (an empty one may give way to the key's next value
//     when a rewrite drops it);
//   - the same operation repeated changes nothing.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "databank/Data.h"
#include "platform/Forms.h"
#include "platform/testing/FuzzProperty.h"
#include "platform/testing/ModuleState.h"
#include "platform/testing/TestHost.h"

namespace {

constexpr size_t MaximumInputSize = 2048;
constexpr size_t MaximumOperations = 6;
const std::string Databank = "C:\\Data\\x.txt";
const std::string SwapFile = "C:\\TEMP\\DSP.Data.x.txt.TMP";

// The input being run, shown when a property fails so that the case can be replayed.
std::string_view currentInput;

void Require(bool holds, const char* property, std::string_view detail = {}) {
  platform::testing::RequireProperty(holds, "Databank", property, detail, currentInput);
}

// ---- Model of the line format ----

struct ModelLine {
  std::string text;   // without its terminator
  size_t start = 0;   // 0-based position of its first byte
  bool ended = true;  // followed by CR LF or a lone CR
};

// Lines end at CR LF or at a lone CR; a lone LF stays inside its line.
std::vector<ModelLine> SplitLines(std::string_view bytes) {
  std::vector<ModelLine> lines;
  size_t start = 0;
  while (start < bytes.size()) {
    size_t end = bytes.find('\r', start);
    if (end == std::string_view::npos) {
      lines.push_back({std::string(bytes.substr(start)), start, false});
      break;
    }
    lines.push_back({std::string(bytes.substr(start, end - start)), start, true});
    start = end + (end + 1 < bytes.size() && bytes[end + 1] == '\n' ? 2 : 1);
  }
  return lines;
}

bool HasEntry(const std::string& line) {
  return line.find('=') != std::string::npos;
}

std::string KeyOf(const std::string& line) {
  return Forms::Trim(std::string_view(line).substr(0, line.find('=')));
}

std::string ValueOf(const std::string& line) {
  return Forms::Trim(std::string_view(line).substr(line.find('=') + 1));
}

bool Matches(const std::string& line, const std::string& key) {
  return HasEntry(line) && Forms::EqualsIgnoringCase(KeyOf(line), Forms::Trim(key));
}

// The first line of the key; nullptr when none.
const ModelLine* FirstLineOf(const std::vector<ModelLine>& lines, const std::string& key) {
  for (const ModelLine& line : lines)
    if (Matches(line.text, key)) return &line;
  return nullptr;
}

std::string FirstValue(std::string_view bytes, const std::string& key) {
  std::vector<ModelLine> lines = SplitLines(bytes);
  const ModelLine* line = FirstLineOf(lines, key);
  return line ? ValueOf(line->text) : std::string();
}

// The first non-empty value of the key: what a rewrite that drops empty entries leaves first.
std::string FirstNonEmptyValue(std::string_view bytes, const std::string& key) {
  for (const ModelLine& line : SplitLines(bytes))
    if (Matches(line.text, key) && !ValueOf(line.text).empty()) return ValueOf(line.text);
  return {};
}

// The rewrite drops blank lines, lines with an empty key, empty entries and the key's lines.
bool Dropped(const std::string& line, const std::string& key) {
  std::string trimmed = Forms::Trim(line);
  if (trimmed.empty() || trimmed.front() == '=') return true;
  return HasEntry(line) && (ValueOf(line).empty() || Matches(line, key));
}

// A dropped line that holds an LF keeps what follows its first LF, judged the same way.
std::string Rewritten(std::string_view bytes, const std::string& key) {
  std::string result;
  for (const ModelLine& line : SplitLines(bytes)) {
    std::string text = line.text;
    bool kept = true;
    while (Dropped(text, key)) {
      size_t lineFeed = text.find('\n');
      if (lineFeed == std::string::npos) {
        kept = false;
        break;
      }
      text.erase(0, lineFeed + 1);
    }
    if (kept) result += text + "\r\n";
  }
  return result;
}

bool Refused(const std::string& key, const std::string& value) {
  return key.find_first_of("=\r\n") != std::string::npos ||
         value.find_first_of("\r\n") != std::string::npos;
}

// The databank's bytes after Set(key, value); nullopt for no file.
std::optional<std::string> ExpectedAfterSet(const std::optional<std::string>& before,
                                            const std::string& key, const std::string& value) {
  if (Forms::Trim(key).empty() || Refused(key, value)) return before;
  bool removal = Forms::Trim(value).empty();
  if (!before) return removal ? before : key + "=" + value + "\r\n";
  if (removal) return Rewritten(*before, key);
  std::vector<ModelLine> lines = SplitLines(*before);
  const ModelLine* line = FirstLineOf(lines, key);
  if (!line) {
    bool lastLineEnded = lines.empty() || lines.back().ended;
    return *before + (lastLineEnded ? "" : "\r\n") + key + "=" + value + "\r\n";
  }
  if (Forms::EqualsIgnoringCase(ValueOf(line->text), Forms::Trim(value))) return before;
  size_t afterEquals = line->text.find('=') + 1;
  size_t room = line->text.size() - afterEquals;
  // A line holding an LF is never written in place.
  if (value.size() > room || line->text.find('\n') != std::string::npos)
    return Rewritten(*before, key) + Forms::Trim(key) + "=" + Forms::Trim(value) + "\r\n";
  std::string after = *before;
  std::string padded = value + std::string(room - value.size(), ' ');
  after.replace(line->start + afterEquals, room, padded);
  return after;
}

// ---- Running the store ----

struct Operation {
  char kind = 0;
  std::string key;
  std::string value;
};

std::vector<Operation> ParseOperations(std::string_view fields) {
  std::vector<Operation> operations;
  for (std::string_view field : platform::testing::OperationFields(fields, MaximumOperations)) {
    Operation operation{field.front(), std::string(field.substr(1)), {}};
    if (operation.kind == 'S') {
      size_t equals = operation.key.find('=');
      if (equals != std::string::npos) {
        operation.value = operation.key.substr(equals + 1);
        operation.key.resize(equals);
      }
    }
    operations.push_back(std::move(operation));
  }
  return operations;
}

class DatabankRun {
 public:
  // The drive is made once per process: folders made and removed for every input would cost
  // more than the input itself. Each input starts with no databank and no swap file.
  explicit DatabankRun(platform::testing::TestHost& host) : host_(host) {
    Data::ResetForTests();
    host_.CreateFolder("C:\\TEMP");
    host_.CreateFolder("C:\\Data");
    host_.Remove(Databank);
    host_.Remove(SwapFile);
    Data::SetFoldersForTests("C:\\TEMP", "C:\\Prog");
  }
  ~DatabankRun() { Data::ResetForTests(); }
  DatabankRun(const DatabankRun&) = delete;
  DatabankRun& operator=(const DatabankRun&) = delete;

  void WriteDatabank(std::string_view bytes) { host_.WriteFileBytes(Databank, bytes); }

  void Run(const Operation& operation) {
    if (operation.kind == 'D') {
      host_.Remove(Databank);
    } else if (operation.kind == 'S') {
      CheckWrite(operation.key, operation.value,
                 [&] { Data::Set(Databank, operation.key, operation.value); });
    } else if (operation.kind == 'R') {
      CheckWrite(operation.key, std::string(), [&] { Data::RemoveEntry(Databank, operation.key); });
    }
    // Each operation starts from empty caches: a stamp kept to the file system's clock step
    // may not tell two quick writes of one length apart, which the caches accept as their limit.
    Data::ClearCaches();
  }

 private:
  std::optional<std::string> Contents() {
    if (!host_.Stat(Databank).exists) return std::nullopt;
    return host_.ReadFileBytes(Databank);
  }

  template <typename Write>
  void CheckWrite(const std::string& key, const std::string& value, const Write& write) {
    std::optional<std::string> before = Contents();
    std::optional<std::string> expected = ExpectedAfterSet(before, key, value);
    write();
    Require(!host_.Stat(SwapFile).exists, "no swap file is left behind");
    std::optional<std::string> after = Contents();
    Require(after.has_value() == expected.has_value(), "the file exists exactly when expected");
    if (!after) return;
    Require(*after == *expected, "the file holds the expected bytes", *after);

    bool written = !Forms::Trim(key).empty() && !Refused(key, value);
    std::string wanted = Forms::Trim(value);
    if (written) {
      Require(Data::Query(Databank, key) == wanted, "Query right after the write gives its value",
              key);
    }
    Data::ClearCaches();
    if (!key.empty()) {
      Require(Data::Query(Databank, key) == FirstValue(*after, key),
              "a fresh Query gives the key's first value", key);
    }
    if (before) CheckOtherKeys(*before, *after, key);

    std::optional<std::string> settled = Contents();
    write();
    Require(Contents() == settled, "the same write repeated changes nothing");
  }

  static bool HasLoneLineFeed(const std::string& bytes) {
    for (size_t at = bytes.find('\n'); at != std::string::npos; at = bytes.find('\n', at + 1))
      if (at == 0 || bytes[at - 1] != '\r') return true;
    return false;
  }

  // Runs Query for every other key of the file as it was before the write.
  void CheckOtherKeys(const std::string& before, const std::string& after,
                      const std::string& writtenKey) {
    std::vector<std::string> checked;
    for (const ModelLine& line : SplitLines(before)) {
      if (!HasEntry(line.text)) continue;
      std::string key = KeyOf(line.text);
      if (key.empty() || Matches(line.text, writtenKey)) continue;
      bool seen = false;
      for (const std::string& earlier : checked)
        seen = seen || Forms::EqualsIgnoringCase(earlier, key);
      if (seen) continue;
      checked.push_back(key);
      std::string now = Data::Query(Databank, key);
      // A rewrite keeps the rest of a dropped line after its lone LF, which may now come first.
      if (HasLoneLineFeed(before)) {
        Require(now == FirstValue(after, key), "another key reads as the file now says", key);
        continue;
      }
      std::string first = FirstValue(before, key);
      if (first.empty()) {
        Require(now.empty() || now == FirstNonEmptyValue(before, key),
                "an empty entry of another key reads empty or gives way to its next value", key);
      } else {
        Require(now == first, "another key keeps its first value", key);
      }
    }
  }

  platform::testing::TestHost& host_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > MaximumInputSize) return 0;
  std::string_view input(reinterpret_cast<const char*>(data), size);
  currentInput = input;
  size_t end = input.find('\0');
  static platform::testing::TestHost host;
  DatabankRun run(host);
  run.WriteDatabank(input.substr(0, end));
  if (end != std::string_view::npos) {
    for (const Operation& operation : ParseOperations(input.substr(end + 1))) run.Run(operation);
  }
  return 0;
}
