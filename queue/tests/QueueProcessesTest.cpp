// Several sender processes append to one interface file while this process takes the entries
// out, oldest first, the way a receiving application does.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "databank/Data.h"
#include "logs_interface/File.h"
#include "platform/testing/TestHost.h"
#include "queue/Queue.h"
#include "queue/tests/QueueProcessFixture.h"
#include "queue/tests/QueueSeries.h"
#include "status/STATUS.h"

namespace {

constexpr int SenderCount = 4;
constexpr int EntriesPerSender = 300;
constexpr int SenderPauseMilliseconds = 1;
// Polls of an empty file in a row after which the senders count as gone; it only keeps a broken
// queue from hanging the test.
constexpr int IdlePollLimit = 1000;
constexpr int IdlePollMilliseconds = 10;

using QueueTesting::InterfacePath;

// What the receiver saw of the senders' series.
struct Arrivals {
  std::map<int, int> lastNumberBySender;
  std::vector<std::string> faults;
  int count = 0;

  bool AllArrived() const {
    if (static_cast<int>(lastNumberBySender.size()) < SenderCount) return false;
    for (auto [sender, lastNumber] : lastNumberBySender)
      if (lastNumber < EntriesPerSender) return false;
    return true;
  }

  void Take(const std::string& entry) {
    ++count;
    auto origin = QueueSeries::OriginOf(entry);
    if (!origin || entry != QueueSeries::EntryText(origin->sender, origin->number) + "\r\n") {
      faults.push_back("not a whole entry: [" + entry + "]");
      return;
    }
    int& lastNumber = lastNumberBySender[origin->sender];
    if (origin->number != lastNumber + 1)
      faults.push_back("sender " + std::to_string(origin->sender) + ": entry " +
                       std::to_string(origin->number) + " after " + std::to_string(lastNumber));
    lastNumber = origin->number;
  }
};

class QueueProcessesTest : public QueueTesting::QueueProcessFixture {
 protected:
  void StartSenders() {
    for (int number = 1; number <= SenderCount; ++number) {
      ASSERT_TRUE(helpers.Start(KELO_QUEUE_SENDER, {InterfacePath, std::to_string(number),
                                                    std::to_string(EntriesPerSender),
                                                    std::to_string(SenderPauseMilliseconds)}));
    }
  }
};

TEST_F(QueueProcessesTest, EveryEntryArrivesOnceWholeAndInEachSendersOrder) {
  StartSenders();

  Arrivals arrivals;
  for (int idlePolls = 0; !arrivals.AllArrived() && idlePolls < IdlePollLimit;) {
    std::string top = File::ReadTopEntry(InterfacePath);
    if (top.empty()) {
      ++idlePolls;
      host.Sleep(IdlePollMilliseconds);
      continue;
    }
    idlePolls = 0;
    File::DeleteTopEntry(InterfacePath);
    arrivals.Take(top);
  }

  EXPECT_EQ(arrivals.faults, std::vector<std::string>{});
  EXPECT_TRUE(arrivals.AllArrived());
  EXPECT_EQ(arrivals.count, SenderCount * EntriesPerSender);
  EXPECT_EQ(File::ReadTopEntry(InterfacePath), "");
  EXPECT_EQ(helpers.WaitForAll(), std::vector<int>(SenderCount, 0));
}

}  // namespace
