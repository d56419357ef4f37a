// A writer that stops at any step of a write (simulated by the host throwing before that file
// operation and every later one) leaves a whole databank, and the next writer recovers.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "databank/Data.h"
#include "databank/internal/State.h"
#include "databank/tests/DatabankFixture.h"
#include "platform/testing/ModuleState.h"

namespace {

struct Stop : std::runtime_error {
  Stop() : std::runtime_error("writer stopped") {}
};

struct Scenario {
  const char* name;
  std::function<void()> write;
  std::string after;  // the databank once the write is done
};

const std::string kBefore = "a=1\r\nk=abc\r\nb=2\r\n";
const std::string kTemporary = "C:\\Data\\x.txt.DSP.TMP";

// The next writer's change: b grows, which takes a rewrite.
std::string WithGrownB(std::string content) {
  content.erase(content.find("b=2\r\n"), 5);
  return content + "b=grown to a longer value\r\n";
}

}  // namespace

class RewriteFaultTest : public DatabankTest {
 protected:
  void StartAsNewProcess() {
    host.SetFaultHook(nullptr);
    Data::ResetForTests();
    Data::tempDir = "C:\\TEMP";
  }

  // The number of file operations the write takes from a fresh start.
  int StepsOf(const Scenario& scenario) {
    StartAsNewProcess();
    Write(kBank, kBefore);
    int steps = 0;
    host.SetFaultHook([&](std::string_view, const std::string&) { ++steps; });
    scenario.write();
    StartAsNewProcess();
    EXPECT_EQ(Bytes(kBank), scenario.after) << scenario.name;
    return steps;
  }

  void StopAt(const Scenario& scenario, int stop) {
    StartAsNewProcess();
    host.Remove(kSwap);
    host.Remove(kTemporary);
    Write(kBank, kBefore);
    int step = 0;
    host.SetFaultHook([&](std::string_view, const std::string&) {
      if (++step >= stop) throw Stop();
    });
    // A stop while giving the swap name back is swallowed: the write itself is done.
    try {
      scenario.write();
    } catch (const Stop&) {
    }
    ASSERT_GE(step, stop);
  }
};

TEST_F(RewriteFaultTest, EveryEntrySurvivesAStopAtAnyStepAndTheNextWriterRecovers) {
  const Scenario scenarios[] = {
      {"rewrite", [] { Data::Set(kBank, "k", "longer value"); },
       "a=1\r\nb=2\r\nk=longer value\r\n"},
      {"removal", [] { Data::RemoveEntry(kBank, "k"); }, "a=1\r\nb=2\r\n"},
      {"in place", [] { Data::Set(kBank, "k", "xyz"); }, "a=1\r\nk=xyz\r\nb=2\r\n"},
      {"append", [] { Data::Set(kBank, "n", "4"); }, kBefore + "n=4\r\n"},
  };
  for (const Scenario& scenario : scenarios) {
    int steps = StepsOf(scenario);
    ASSERT_GT(steps, 1) << scenario.name;
    for (int stop = 1; stop <= steps; ++stop) {
      SCOPED_TRACE(std::string(scenario.name) + ", stopped before step " + std::to_string(stop));
      StopAt(scenario, stop);
      std::string left = Bytes(kBank);
      ASSERT_TRUE(left == kBefore || left == scenario.after) << left;
      bool staleSwap = Exists(kSwap);

      StartAsNewProcess();
      int64_t sleptBefore = host.SleptMilliseconds();
      Data::Set(kBank, "b", "grown to a longer value");
      EXPECT_EQ(Bytes(kBank), WithGrownB(left));
      EXPECT_FALSE(Exists(kSwap));
      EXPECT_FALSE(Exists(kTemporary));
      EXPECT_EQ(host.SleptMilliseconds() - sleptBefore > 7000, staleSwap);
    }
  }
}

TEST_F(RewriteFaultTest, SwapStaysEmptyAndTheNewFileReachesTheDiskBeforeItReplaces) {
  // A program of the older rename protocol whose rename fails because the name is taken copies
  // the swap onto the databank: an empty swap gives it nothing to duplicate.
  Write(kBank, kBefore);
  std::string swapDuringReplace = "not seen";
  std::vector<std::string> steps;
  host.SetFaultHook([&](std::string_view operation, const std::string& path) {
    if (operation == "Replace") swapDuringReplace = Bytes(kSwap);
    if (operation != "Open") steps.push_back(std::string(operation) + " " + path);
  });
  Data::Set(kBank, "k", "longer value");
  EXPECT_EQ(swapDuringReplace, "");
  EXPECT_FALSE(Exists(kSwap));
  // The new content is flushed before the rename, the folder entry after it.
  EXPECT_EQ(steps, (std::vector<std::string>{
                       "Write " + kTemporary,
                       "Sync " + kTemporary,
                       "Replace " + kTemporary,
                       "SyncFolder " + std::string(kBank),
                       "Remove " + std::string(kSwap),
                   }));
}

TEST_F(RewriteFaultTest, DatabankIsWholeAtEveryStepOfARewrite) {
  Write(kBank, kBefore);
  const std::string after = "a=1\r\nb=2\r\nk=longer value\r\n";
  std::vector<std::string> seen;
  host.SetFaultHook([&](std::string_view, const std::string&) { seen.push_back(Bytes(kBank)); });
  Data::Set(kBank, "k", "longer value");
  for (const std::string& content : seen) EXPECT_TRUE(content == kBefore || content == after);
}
