// A writer process killed with SIGKILL at random moments, a few hundred times, during Set,
// RemoveEntry and serial operations: after every kill each entry it had confirmed is in the
// databank (an operation cut short may or may not have happened), and no line is torn. The next
// writer starts on what the killed one left. Runs on the real host.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <thread>

#include "databank/tests/WholeFile.h"
#include "platform/Forms.h"
#include "platform/testing/TextLines.h"

namespace {

namespace fs = std::filesystem;

constexpr int kKills = 300;

using databank_testing::ReadAll;

// What the writers confirmed, and the operation the last kill cut short.
struct Model {
  std::map<std::string, std::string> keys;  // key -> confirmed value ("" removed)
  std::set<std::string> serials;            // values confirmed in the list
  std::string pending;                      // the begun, unconfirmed operation

  // Takes the report lines from `offset` on.
  void Read(const std::string& report, size_t& offset) {
    while (true) {
      size_t end = report.find('\n', offset);
      if (end == std::string::npos) return;
      std::string line = report.substr(offset, end - offset);
      offset = end + 1;
      if (line == "D") {
        Apply(pending);
        pending.clear();
      } else {
        pending = line.substr(2);
      }
    }
  }

  void Apply(const std::string& operation) {
    std::istringstream words(operation);
    std::string kind, first, second;
    words >> kind >> first >> second;
    if (kind == "set") keys[first] = second == "-" ? "" : second;
    if (kind == "append") serials.insert(first);
    if (kind == "remove") serials.erase(first);
  }
};

struct Databank {
  std::map<std::string, std::string> firstValue;  // upper-cased key -> first line's value
  std::multiset<std::string> serialValues;
  std::vector<std::string> tornLines;
};

Databank Parse(const std::string& content) {
  Databank bank;
  for (const std::string& line : platform::testing::CrLfLines(content)) {
    size_t equals = line.find('=');
    if (equals == std::string::npos || line.find_first_of("\r\n") != std::string::npos) {
      bank.tornLines.push_back(line);
      continue;
    }
    std::string key = Forms::UpperCase(Forms::Trim(line.substr(0, equals)));
    std::string value = Forms::Trim(line.substr(equals + 1));
    bank.firstValue.emplace(key, value);
    if (key.rfind("SERIAL", 0) == 0 && !value.empty()) bank.serialValues.insert(value);
  }
  return bank;
}

}  // namespace

TEST(KillTest, EveryConfirmedEntrySurvivesAKillAtAnyMoment) {
  std::random_device device;
  fs::path root = fs::temp_directory_path() / ("kelo-kill-" + std::to_string(device()));
  fs::path driveC = root / "drive_c";
  fs::create_directories(driveC / "Shared");
  fs::create_directories(driveC / "TEMP");
  std::ofstream(driveC / "FileLoc", std::ios::binary) << "Temporary path=C:\\TEMP\r\n";
  fs::path bank = driveC / "Shared" / "Bank.txt";
  fs::path swap = driveC / "TEMP" / "DSP.Shared.Bank.txt.TMP";
  fs::path report = root / "report";
  std::string driveVariable = "KELO_DRIVE_C=" + driveC.string();

  std::mt19937 random(device());
  Model model;
  size_t reportOffset = 0;
  int cutShort = 0;
  for (int kill = 0; kill < kKills; ++kill) {
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::putenv(driveVariable.data());
      std::string seed = std::to_string(kill + 1);
      ::execl(KELO_KILL_WRITER, KELO_KILL_WRITER, report.c_str(), seed.c_str(),
              static_cast<char*>(nullptr));
      ::_exit(127);
    }
    // The kill comes at a random moment once the writer has begun its work (a slow start, as
    // with sanitizers, would otherwise take most kills).
    auto started = std::chrono::steady_clock::now();
    std::error_code unused;
    while (fs::file_size(report, unused) <= reportOffset + 1 &&
           std::chrono::steady_clock::now() - started < std::chrono::seconds(5)) {
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    std::this_thread::sleep_for(std::chrono::microseconds(random() % 30'000));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ended on its own: " << status;

    model.Read(ReadAll(report), reportOffset);
    if (!model.pending.empty()) ++cutShort;
    Databank found = Parse(ReadAll(bank));
    ASSERT_TRUE(found.tornLines.empty()) << "after kill " << kill << ": " << found.tornLines[0];
    std::istringstream pending(model.pending);
    std::string pendingKind, pendingKey, pendingValue;
    pending >> pendingKind >> pendingKey >> pendingValue;
    for (const auto& [key, value] : model.keys) {
      std::string now = found.firstValue.count(Forms::UpperCase(key))
                            ? found.firstValue[Forms::UpperCase(key)]
                            : std::string();
      bool pendingOnKey = pendingKind == "set" && pendingKey == key;
      std::string pendingResult = pendingValue == "-" ? "" : pendingValue;
      ASSERT_TRUE(now == value || (pendingOnKey && now == pendingResult))
          << "after kill " << kill << ": " << key << " reads [" << now << "], confirmed [" << value
          << "]";
    }
    for (const std::string& value : model.serials) {
      if (pendingKind == "remove" && pendingKey == value) continue;  // cut short: either way
      ASSERT_TRUE(found.serialValues.count(value))
          << "after kill " << kill << ": the record " << value << " is gone\n"
          << ReadAll(bank) << "\nreport:\n"
          << ReadAll(report);
    }
    // A killed writer's swap is stale; the next writer would remove it after 7 s, which this
    // test spares itself (that wait is tested on the test clock).
    fs::remove(swap);
    // An operation cut short counts as not done for what follows: the next confirmation of
    // its key or record settles it.
    if (!model.pending.empty()) {
      std::string kind = pendingKind;
      if (kind == "set") model.keys[pendingKey] = found.firstValue[Forms::UpperCase(pendingKey)];
      if (kind == "append" && found.serialValues.count(pendingKey))
        model.serials.insert(pendingKey);
      if (kind == "remove" && !found.serialValues.count(pendingKey))
        model.serials.erase(pendingKey);
      model.pending.clear();
    }
  }
  std::cout << kKills << " kills, " << cutShort << " in the middle of an operation, "
            << model.keys.size() << " keys and " << model.serials.size() << " records checked\n";
  EXPECT_GT(cutShort, kKills / 2);
  fs::remove_all(root);
}
