// The store against the physical floor, in one process and one run: the raw system calls a lookup
// cannot avoid (stat; open + read + memmem + close), two well-known readers of key=value files
// (inih and GLib's GKeyFile) on the same file, and the store's operations through the real POSIX
// host. Each figure is printed with its ratio to its floor, at 100, 1,000 and 100,000 lines, with
// the heap allocations one operation makes.
//
// Usage: kelo_floor_benchmark [folder [part]]   (folder: default $TMPDIR or /tmp; part: lookups,
// serials, snapshot or writes; default all)
#include <fcntl.h>
#include <glib.h>
#include <ini.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <functional>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "databank/Data.h"
#include "platform/testing/ModuleState.h"

// ---- Counting heap allocations ----

namespace {
long long allocations = 0;
}  // namespace

void* operator new(std::size_t size) {
  ++allocations;
  if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
  throw std::bad_alloc();
}
void operator delete(void* memory) noexcept {
  std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
  std::free(memory);
}

namespace {

const char* const kKey = "Bench key";
// Up to 15 characters, so that the text Query returns needs no room of its own on the heap: the
// allocation counts then show the store's own.
const char* const kValue = "value 12345";

double NowNanoseconds() {
  struct timespec moment;
  clock_gettime(CLOCK_MONOTONIC, &moment);
  return static_cast<double>(moment.tv_sec) * 1e9 + static_cast<double>(moment.tv_nsec);
}

// One figure: nanoseconds per operation and heap allocations per operation.
struct Figure {
  double nanoseconds = 0;
  double allocations = 0;
};

// How many runs of an operation make a batch of about 20 ms.
int BatchSize(const std::function<void()>& operation) {
  operation();  // warms the caches and the page cache
  int perBatch = 1;
  for (;;) {
    double start = NowNanoseconds();
    for (int index = 0; index < perBatch; ++index) operation();
    if (NowNanoseconds() - start > 20e6 || perBatch >= (1 << 24)) return perBatch;
    perBatch *= 2;
  }
}

// Measures an operation and its floor in alternating batches, nine of each, and takes the median
// of each: a burst of another process's work on the machine then falls on both alike, and the
// ratio between them holds better than either figure alone.
std::pair<Figure, Figure> MeasureWithFloor(const std::function<void()>& operation,
                                           const std::function<void()>& floor) {
  const int rounds = 9;
  int operationBatch = BatchSize(operation);
  int floorBatch = BatchSize(floor);
  std::vector<double> operationTimes, floorTimes;
  long long operationAllocations = 0, floorAllocations = 0;
  auto batch = [](const std::function<void()>& run, int count, std::vector<double>& times,
                  long long& allocated) {
    long long before = allocations;
    double start = NowNanoseconds();
    for (int index = 0; index < count; ++index) run();
    times.push_back((NowNanoseconds() - start) / count);
    allocated += allocations - before;
  };
  for (int round = 0; round < rounds; ++round) {
    batch(floor, floorBatch, floorTimes, floorAllocations);
    batch(operation, operationBatch, operationTimes, operationAllocations);
  }
  std::sort(operationTimes.begin(), operationTimes.end());
  std::sort(floorTimes.begin(), floorTimes.end());
  return {{operationTimes[rounds / 2],
           static_cast<double>(operationAllocations) / (rounds * operationBatch)},
          {floorTimes[rounds / 2], static_cast<double>(floorAllocations) / (rounds * floorBatch)}};
}

// ---- The file ----

// "[Bench]" first (a line without "=", which the store passes over and GKeyFile needs), then
// `lines` entries, the benchmark's key on the last one.
std::string DatabankText(int lines) {
  std::string text = "[Bench]\r\n";
  for (int line = 1; line < lines; ++line) {
    text += "Key" + std::to_string(line) + "=Value number " + std::to_string(line) + "\r\n";
  }
  text += std::string(kKey) + "=" + kValue + "\r\n";
  return text;
}

// A databank of serial records Font1..Font<records>.
std::string SerialText(int records) {
  std::string text;
  for (int record = 1; record <= records; ++record) {
    text += "Font" + std::to_string(record) + "=Font family " + std::to_string(record) + "\r\n";
  }
  return text;
}

void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << text;
}

// ---- Floors through system calls ----

struct stat statResult;

void RawStat(const std::string& path) {
  if (::stat(path.c_str(), &statResult) != 0) std::abort();
}

// open + one read of the whole file + memmem for the key + close.
const void* RawReadFind(const std::string& path, std::vector<char>& buffer) {
  int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) std::abort();
  ssize_t length = ::read(descriptor, buffer.data(), buffer.size());
  ::close(descriptor);
  if (length <= 0) std::abort();
  const void* found = memmem(buffer.data(), static_cast<size_t>(length), kKey, std::strlen(kKey));
  if (!found) std::abort();
  return found;
}

// open + std::getline until the key's line + close.
void GetlineFind(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::string line;
  while (std::getline(file, line)) {
    if (line.compare(0, std::strlen(kKey), kKey) == 0) return;
  }
  std::abort();
}

// ---- Peers ----

int InihHandler(void* user, const char*, const char* name, const char* value) {
  if (std::strcmp(name, kKey) == 0) *static_cast<std::string*>(user) = value;
  return 1;
}

void InihFind(const std::string& path) {
  std::string value;
  ini_parse(path.c_str(), InihHandler, &value);
  if (value.empty()) std::abort();
}

void KeyFileFind(const std::string& path) {
  GKeyFile* keyFile = g_key_file_new();
  if (!g_key_file_load_from_file(keyFile, path.c_str(), G_KEY_FILE_NONE, nullptr)) std::abort();
  gchar* value = g_key_file_get_string(keyFile, "Bench", kKey, nullptr);
  if (!value) std::abort();
  g_free(value);
  g_key_file_free(keyFile);
}

// ---- Printing ----

void PrintFloor(const char* what, int lines, const Figure& floor) {
  std::printf("| %-46s | %7d | %12.0f | %6.2f | %-34s |\n", what, lines, floor.nanoseconds,
              floor.allocations, "(floor)");
}

// Prints an operation beside the floor measured in the batches between its own (the floor's
// figure there can differ from its own row: the machine's load moves both).
void PrintAgainst(const char* what, int lines, const char* floorName,
                  const std::function<void()>& operation, const std::function<void()>& floor) {
  auto [figure, floorFigure] = MeasureWithFloor(operation, floor);
  char ratio[64];
  std::snprintf(ratio, sizeof ratio, "%6.2fx %s (%.0f ns)",
                figure.nanoseconds / floorFigure.nanoseconds, floorName, floorFigure.nanoseconds);
  std::printf("| %-46s | %7d | %12.0f | %6.2f | %-34s |\n", what, lines, figure.nanoseconds,
              figure.allocations, ratio);
}

void Check(bool holds, const char* what) {
  if (!holds) {
    std::fprintf(stderr, "benchmark check failed: %s\n", what);
    std::exit(1);
  }
}

// The Windows text of a host path under the drive Z: (the whole file system).
std::string OnDriveZ(const std::string& hostPath) {
  std::string text = "Z:" + hostPath;
  std::replace(text.begin(), text.end(), '/', '\\');
  return text;
}

void RunLookups(const std::string& folder, int lines) {
  std::string hostPath = folder + "/bench-" + std::to_string(lines) + ".txt";
  std::string text = DatabankText(lines);
  WriteFile(hostPath, text);
  std::string bank = OnDriveZ(hostPath);
  std::vector<char> buffer(text.size() + 1);

  auto stat = [&] { RawStat(hostPath); };
  auto rawRead = [&] { RawReadFind(hostPath, buffer); };
  const std::string key = kKey;
  const std::string value = kValue;
  Data::ClearCaches();
  Check(Data::Query(bank, key) == value, "Query finds the value");

  PrintFloor("stat(2)", lines, MeasureWithFloor(stat, stat).first);
  PrintFloor("open + read + memmem + close", lines, MeasureWithFloor(rawRead, rawRead).first);
  PrintAgainst(
      "open + std::getline scan + close", lines, "raw read", [&] { GetlineFind(hostPath); },
      rawRead);
  PrintAgainst(
      "inih, parse per lookup", lines, "raw read", [&] { InihFind(hostPath); }, rawRead);
  PrintAgainst(
      "GKeyFile, load per lookup", lines, "raw read", [&] { KeyFileFind(hostPath); }, rawRead);
  PrintAgainst(
      "Query, cache hit", lines, "stat", [&] { Data::Query(bank, key); }, stat);
  Data::Set(bank, key, value);  // recorded already: fills the write cache
  PrintAgainst(
      "Set of the recorded value, from cache", lines, "stat", [&] { Data::Set(bank, key, value); },
      stat);
  PrintAgainst(
      "Query from the file (key on the last line)", lines, "raw read",
      [&] {
        Data::ClearCaches();
        Data::Query(bank, key);
      },
      rawRead);
  Data::ClearCaches();
}

void RunSerials(const std::string& folder, int records) {
  std::string hostPath = folder + "/serial-" + std::to_string(records) + ".txt";
  std::string text = SerialText(records);
  WriteFile(hostPath, text);
  std::string bank = OnDriveZ(hostPath);
  std::vector<char> buffer(text.size() + 1);
  // One raw read of the file, every byte looked at once (memchr for a byte it does not hold).
  auto rawRead = [&] {
    int descriptor = ::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC);
    ssize_t length = ::read(descriptor, buffer.data(), buffer.size());
    ::close(descriptor);
    if (length <= 0 || std::memchr(buffer.data(), '\x01', static_cast<size_t>(length))) {
      std::abort();
    }
  };
  const std::string prefix = "Font";
  Data::ClearCaches();
  Check(Data::NextFreeSerial(bank, prefix) == records + 1, "NextFreeSerial counts the records");
  PrintFloor("open + read + memchr + close", records, MeasureWithFloor(rawRead, rawRead).first);
  PrintAgainst(
      "NextFreeSerial, no cache", records, "raw read",
      [&] {
        Data::ClearCaches();
        Data::NextFreeSerial(bank, prefix);
      },
      rawRead);
  Data::ClearCaches();
}

// ---- Writes ----

// open + pwrite of `text` at `offset` (+ fsync) + close.
void RawWriteAt(const std::string& path, const std::string& text, off_t offset, bool flush) {
  int descriptor = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (descriptor < 0 || ::pwrite(descriptor, text.data(), text.size(), offset) < 0) std::abort();
  if (flush && ::fsync(descriptor) != 0) std::abort();
  ::close(descriptor);
}

// open for appending + write (+ fsync) + close.
void RawAppend(const std::string& path, const std::string& text, bool flush) {
  int descriptor = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  if (descriptor < 0 || ::write(descriptor, text.data(), text.size()) < 0) std::abort();
  if (flush && ::fsync(descriptor) != 0) std::abort();
  ::close(descriptor);
}

// Set in place (a value of the same length, alternating) and Set of a new key (an append) on a
// databank of `lines` lines, beside the raw calls that write the same bytes, without and with
// the flush the store makes so that a confirmed write survives a power loss.
void RunWrites(const std::string& folder, int lines) {
  std::string hostPath = folder + "/write-" + std::to_string(lines) + ".txt";
  std::string rawPath = folder + "/write-raw-" + std::to_string(lines) + ".txt";
  std::string text = DatabankText(lines);
  WriteFile(hostPath, text);
  WriteFile(rawPath, text);
  std::string bank = OnDriveZ(hostPath);
  const std::string key = kKey;
  off_t valueOffset = static_cast<off_t>(text.size() - std::strlen(kValue) - 2);
  Data::ClearCaches();
  int turn = 0;
  auto inPlace = [&] { Data::Set(bank, key, ++turn % 2 ? "value 54321" : "value 12345"); };
  for (bool flush : {false, true}) {
    PrintAgainst(flush ? "Set in place (raw: + fsync)" : "Set in place", lines,
                 flush ? "open+pwrite+fsync+close" : "open+pwrite+close", inPlace,
                 [&] { RawWriteAt(rawPath, "value 54321", valueOffset, flush); });
  }
  Check(Data::Query(bank, key).size() == std::strlen(kValue), "Set in place kept the length");
  int appended = 0;
  auto append = [&] { Data::Set(bank, "New key " + std::to_string(++appended), "v"); };
  for (bool flush : {false, true}) {
    PrintAgainst(flush ? "Set of a new key: append (raw: + fsync)" : "Set of a new key: append",
                 lines, flush ? "open+append+fsync+close" : "open+append+close", append,
                 [&] { RawAppend(rawPath, "New key=v\r\n", flush); });
  }
  Data::ClearCaches();
}

// The snapshot pattern: RemoveAllSerials "Font", then SimpleAddSerial Font1..FontN, on a
// databank of 50 other entries that held the list of the snapshot before. Returns nanoseconds
// per font, the median of three runs.
double SnapshotPerFont(const std::string& folder, int fonts) {
  std::string hostPath = folder + "/snapshot-" + std::to_string(fonts) + ".txt";
  std::string others;
  for (int entry = 1; entry <= 50; ++entry) {
    others += "Setting" + std::to_string(entry) + "=On\r\n";
  }
  std::string bank = OnDriveZ(hostPath);
  std::vector<double> perFont;
  for (int run = 0; run < 3; ++run) {
    WriteFile(hostPath, others + SerialText(fonts));
    Data::ClearCaches();
    double start = NowNanoseconds();
    Data::RemoveAllSerials(bank, "Font");
    for (int font = 1; font <= fonts; ++font) {
      Data::SimpleAddSerial(bank, "Font", "Font family " + std::to_string(font), font);
    }
    perFont.push_back((NowNanoseconds() - start) / fonts);
  }
  Check(Data::NextFreeSerial(bank, "Font") == fonts + 1, "the snapshot wrote every font");
  std::sort(perFont.begin(), perFont.end());
  return perFont[1];
}

void RunSnapshots(const std::string& folder) {
  double first = 0;
  for (int fonts : {100, 1000, 5000}) {
    double perFont = SnapshotPerFont(folder, fonts);
    if (first == 0) first = perFont;
    char ratio[64];
    std::snprintf(ratio, sizeof ratio, "%6.2fx the cost at 100 fonts", perFont / first);
    std::printf("| %-46s | %7d | %12.0f | %6s | %-34s |\n", "snapshot pattern, per font", fonts,
                perFont, "", ratio);
  }
}

}  // namespace

int main(int argumentCount, char** arguments) {
  std::string folder;
  std::string part = argumentCount > 2 ? arguments[2] : "";
  auto runs = [&](const char* name) { return part.empty() || part == name; };
  if (argumentCount > 1 && *arguments[1]) {
    folder = arguments[1];
  } else {
    const char* temporary = std::getenv("TMPDIR");
    folder = std::string(temporary && *temporary == '/' ? temporary : "/tmp");
  }
  folder += "/kelo-floor-benchmark-" + std::to_string(::getpid());
  if (::mkdir(folder.c_str(), 0700) != 0) {
    std::perror("mkdir");
    return 1;
  }
  // The store's module state as a program sets it up, without a location index.
  Data::SetFoldersForTests(OnDriveZ(folder), OnDriveZ(folder));

  std::printf("| %-46s | %7s | %12s | %6s | %-34s |\n", "operation", "lines", "ns/op", "allocs",
              "ratio to floor (floor in between)");
  std::printf("|%s|%s|%s|%s|%s|\n", std::string(48, '-').c_str(), std::string(9, '-').c_str(),
              std::string(14, '-').c_str(), std::string(8, '-').c_str(),
              std::string(36, '-').c_str());
  if (runs("lookups")) {
    for (int lines : {100, 1000, 100000}) RunLookups(folder, lines);
  }
  if (runs("serials")) {
    for (int records : {1000, 8000, 100000}) RunSerials(folder, records);
  }
  if (runs("writes")) RunWrites(folder, 100);
  if (runs("snapshot")) RunSnapshots(folder);

  std::string command = "rm -rf '" + folder + "'";
  if (std::system(command.c_str()) != 0) return 1;
  return 0;
}
