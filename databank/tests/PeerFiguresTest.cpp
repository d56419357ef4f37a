// The store's writers beside programs that follow the databank protocol to the letter (no claim,
// no lock, a rewrite that moves the databank to the swap name): two such programs together are
// the baseline, then one of them beside the store. Each writer writes its own keys; at the end
// every key must hold its writer's last value on one line. The test prints the figures; two
// store writers lose nothing, and beside a program without claims the store loses next to
// nothing and that program no more than beside its own kind. Runs on the real host.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <random>
#include <sstream>

#include "databank/tests/PeerPlan.h"
#include "databank/tests/WholeFile.h"
#include "platform/Forms.h"
#include "platform/testing/HelperPrograms.h"
#include "platform/testing/TextLines.h"

namespace {

namespace fs = std::filesystem;

constexpr int kMilliseconds = 3000;

using databank_testing::ReadAll;

struct Figures {
  int entries = 0;     // entries that should be there at the end, and entries removed
  int lost = 0;        // an entry missing or wrong, or a removed one back
  int duplicated = 0;  // an entry standing on more than one line
};

// Every line's key (upper-cased) with the values of its lines in file order.
std::map<std::string, std::vector<std::string>> LinesByKey(const std::string& content,
                                                           int& foreignLines) {
  std::map<std::string, std::vector<std::string>> lines;
  for (const std::string& line : platform::testing::CrLfLines(content)) {
    size_t equals = line.find('=');
    if (equals == std::string::npos || line.find_first_of("\r\n") != std::string::npos) {
      ++foreignLines;
      continue;
    }
    lines[Forms::UpperCase(Forms::Trim(line.substr(0, equals)))].push_back(
        Forms::Trim(line.substr(equals + 1)));
  }
  return lines;
}

// The value the key reads (its first line with a value), and how many lines it has.
std::pair<std::string, size_t> Reading(const std::map<std::string, std::vector<std::string>>& lines,
                                       const std::string& key) {
  auto found = lines.find(Forms::UpperCase(key));
  if (found == lines.end()) return {"", 0};
  for (const std::string& value : found->second) {
    if (!value.empty()) return {value, found->second.size()};
  }
  return {"", found->second.size()};
}

Figures FiguresOf(int writer, int rounds,
                  const std::map<std::string, std::vector<std::string>>& lines) {
  Figures figures;
  auto check = [&](const std::string& key, const std::string& expected) {
    auto [value, count] = Reading(lines, key);
    ++figures.entries;
    if (value != expected) ++figures.lost;
    if (count > 1) ++figures.duplicated;
  };
  for (int round = 0; round < rounds; ++round) {
    bool removed = round + PeerPlan::kRemovalDistance < rounds &&
                   PeerPlan::RemovedIn(round + PeerPlan::kRemovalDistance);
    check(PeerPlan::EntryKey(writer, round), removed ? "" : PeerPlan::EntryValue(round));
  }
  for (int round = std::max(0, rounds - 3); round < rounds; ++round) {
    check(PeerPlan::ChurnKey(writer, round), PeerPlan::ChurnValue(round));
  }
  return figures;
}

struct WriterRun {
  std::vector<std::string> modes;  // "store" or "letter" per writer
  std::vector<Figures> figures;
  std::vector<int> rounds;
  int foreignLines = 0;
};

WriterRun RunWriters(const std::vector<std::string>& modes) {
  std::random_device random;
  fs::path root = fs::temp_directory_path() / ("kelo-peer-" + std::to_string(random()));
  fs::path driveC = root / "drive_c";
  fs::create_directories(driveC / "Shared");
  fs::create_directories(driveC / "TEMP");
  std::ofstream(driveC / "FileLoc", std::ios::binary) << "Temporary path=C:\\TEMP\r\n";
  std::ofstream(driveC / "Shared" / "Bank.txt", std::ios::binary) << "INTERNAL FLAG = EXISTS!\r\n";

  WriterRun run;
  run.modes = modes;
  platform::testing::HelperPrograms writers(driveC.string());
  for (size_t writer = 0; writer < modes.size(); ++writer) {
    EXPECT_TRUE(writers.Start(KELO_PEER_WRITER,
                              {modes[writer], std::to_string(writer), std::to_string(kMilliseconds),
                               (root / ("rounds" + std::to_string(writer))).string()}));
  }
  std::vector<int> exitCodes = writers.WaitForAll();
  exitCodes.resize(modes.size(), -1);  // a writer that did not start counts as failed
  auto lines = LinesByKey(ReadAll(driveC / "Shared" / "Bank.txt"), run.foreignLines);
  for (size_t writer = 0; writer < modes.size(); ++writer) {
    EXPECT_EQ(exitCodes[writer], 0);
    int rounds = std::stoi("0" + ReadAll(root / ("rounds" + std::to_string(writer))));
    run.rounds.push_back(rounds);
    run.figures.push_back(FiguresOf(static_cast<int>(writer), rounds, lines));
  }
  fs::remove_all(root);
  return run;
}

void Print(const std::string& label, const WriterRun& run) {
  std::cout << label << ":";
  for (size_t writer = 0; writer < run.modes.size(); ++writer) {
    const Figures& figures = run.figures[writer];
    std::cout << "  " << run.modes[writer] << " writer " << writer << ": " << run.rounds[writer]
              << " rounds, " << figures.lost << " of " << figures.entries << " entries lost, "
              << figures.duplicated << " duplicated;";
  }
  std::cout << "  lines that are no entry: " << run.foreignLines << "\n";
}

}  // namespace

TEST(PeerFiguresTest, StoreWritersLoseAlmostNothingBesideAProgramWithoutClaims) {
  WriterRun baseline = RunWriters({"letter", "letter"});
  Print("two programs without claims (baseline)", baseline);
  WriterRun mixed = RunWriters({"store", "letter"});
  Print("the store beside a program without claims", mixed);
  ASSERT_GT(mixed.rounds[0], 20);
  // Such a program deletes a live swap once it has waited 7 s on its name, however many
  // different swaps stood there; a rewrite caught by that exactly between its last check and its
  // rename can still lose its change (about one entry in one run of ten with sanitizers).
  const Figures& store = mixed.figures[0];
  EXPECT_LE(store.lost + store.duplicated, std::max(1, store.entries / 100));
  // The program without claims fares no worse beside the store than beside its own kind.
  auto rate = [](const Figures& figures) {
    return static_cast<double>(figures.lost + figures.duplicated) / std::max(1, figures.entries);
  };
  EXPECT_LE(rate(mixed.figures[1]), std::max(rate(baseline.figures[0]), rate(baseline.figures[1])));
  WriterRun stores = RunWriters({"store", "store"});
  Print("two store writers", stores);
  for (const Figures& figures : stores.figures) {
    EXPECT_EQ(figures.lost, 0);
    EXPECT_EQ(figures.duplicated, 0);
  }
}
