// Several processes write one databank at once, each its own keys and some shared ones; the
// final file must hold every process's last value of its own keys, a last value of some process
// for each shared key, and nothing torn or doubled. Runs on the real host.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>

#include "databank/tests/ConcurrentPlan.h"
#include "databank/tests/WholeFile.h"
#include "platform/Forms.h"
#include "platform/testing/HelperPrograms.h"
#include "platform/testing/TextLines.h"

namespace {

namespace fs = std::filesystem;

constexpr int kWriters = 4;
// The test later requires over 20 rounds from each writer in this time.
constexpr int kMilliseconds = 3000;

using databank_testing::ReadAll;

void WriteAll(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

fs::path FreshFolder() {
  std::random_device random;
  // A random suffix keeps separate runs apart in the shared temporary folder.
  fs::path folder = fs::temp_directory_path() / ("kelo-concurrent-" + std::to_string(random()));
  fs::create_directories(folder);
  return folder;
}

// Each key's value, upper-cased key first; fails the test on a line that is no single entry.
std::map<std::string, std::string> ParseEntries(const std::string& content) {
  std::map<std::string, std::string> entries;
  // A last line without CR LF would be a write cut off at the end of the file.
  EXPECT_TRUE(content.empty() || content.ends_with("\r\n")) << "last line without CR LF";
  for (const std::string& line : platform::testing::CrLfLines(content)) {
    size_t equals = line.find('=');
    EXPECT_NE(equals, std::string::npos) << "torn line [" << line << "]";
    // A CR still inside a line after splitting on CR LF marks a torn write.
    EXPECT_EQ(line.find('\r'), std::string::npos) << "torn line [" << line << "]";
    if (equals == std::string::npos) continue;
    std::string key = Forms::UpperCase(Forms::Trim(line.substr(0, equals)));
    // Keys are trimmed and upper-cased, so one key written twice in any letter case fails here.
    bool added = entries.emplace(key, Forms::Trim(line.substr(equals + 1))).second;
    EXPECT_TRUE(added) << "key twice: " << key;
  }
  return entries;
}

}  // namespace

TEST(ConcurrentWritersTest, ProcessesWritingOneDatabankLoseNoUpdateAndTearNoLine) {
  fs::path root = FreshFolder();
  fs::path driveC = root / "drive_c";
  fs::create_directories(driveC / "Shared");
  fs::create_directories(driveC / "TEMP");
  // The location index gives the writers C:\TEMP as their temporary path.
  WriteAll(driveC / "FileLoc", "Temporary path=C:\\TEMP\r\n");
  WriteAll(driveC / "Shared" / "Bank.txt", "INTERNAL FLAG = EXISTS!\r\n");
  fs::path timeoutLog = fs::path(KELO_CONCURRENT_WRITER).parent_path() / "Database_IO.log";
  fs::remove(timeoutLog);

  platform::testing::HelperPrograms writers(driveC.string());
  for (int writer = 0; writer < kWriters; ++writer) {
    ASSERT_TRUE(writers.Start(KELO_CONCURRENT_WRITER,
                              {std::to_string(writer), std::to_string(kMilliseconds),
                               (root / ("rounds" + std::to_string(writer))).string()}));
  }
  std::vector<int> exitCodes = writers.WaitForAll();

  std::map<std::string, std::string> expected{{"INTERNAL FLAG", "EXISTS!"}};
  std::map<std::string, std::set<std::string>> sharedCandidates;
  for (int writer = 0; writer < kWriters; ++writer) {
    ASSERT_EQ(exitCodes[writer], 0) << "writer " << writer;
    int rounds = std::stoi(ReadAll(root / ("rounds" + std::to_string(writer))));
    // With over 20 rounds each writer has passed all 6 own keys, all 3 shared keys and round 10,
    // its first removal.
    ASSERT_GT(rounds, 20) << "writer " << writer;
    std::map<std::string, std::string> last;
    for (int round = 0; round < rounds; ++round) {
      for (const ConcurrentPlan::Write& write : ConcurrentPlan::WritesOf(writer, round)) {
        // Replaying the plan keeps each key's last value, upper-cased as ParseEntries does.
        last[Forms::UpperCase(write.key)] = write.value;
      }
    }
    for (const auto& [key, value] : last) {
      // A shared key may end with any writer's last value; an own key must hold its writer's last
      // value, and an empty last value means the entry is gone.
      if (key.rfind("SHARED", 0) == 0) {
        sharedCandidates[key].insert(value);
      } else if (!value.empty()) {
        expected[key] = value;
      }
    }
  }

  std::map<std::string, std::string> found = ParseEntries(ReadAll(driveC / "Shared" / "Bank.txt"));
  for (const auto& [key, candidates] : sharedCandidates) {
    ASSERT_TRUE(found.count(key)) << key;
    // The shared value found must be the last value of some writer; the key is then dropped so
    // that the comparison below covers only own keys and the flag.
    EXPECT_TRUE(candidates.count(found[key])) << key << " holds " << found[key];
    found.erase(key);
  }
  EXPECT_EQ(found, expected);
  // No swap file may be left, neither in the swap folder nor beside the databank.
  EXPECT_FALSE(fs::exists(driveC / "TEMP" / "DSP.Shared.Bank.txt.TMP"));
  EXPECT_FALSE(fs::exists(driveC / "Shared" / "Bank.txt.DSP.TMP"));
  EXPECT_FALSE(fs::exists(timeoutLog)) << ReadAll(timeoutLog);
  fs::remove_all(root);
}
