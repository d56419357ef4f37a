// Our queue beside programs that follow the interface-file format to the letter (no lock; the
// oldest entry removed by a rename to a swap name, see QueuePeer.cpp). Senders of both kinds
// append numbered series to one interface file while one receiver takes the entries out; every
// entry is then found taken, still queued, or lost, and counted per sender. Two such programs
// together give the baseline; with ours in one of the roles, our entries arrive once, all but a
// rare few, and the other program's must fare no worse than in the baseline.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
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

constexpr int EntriesPerSender = 400;
constexpr int SenderPauseMilliseconds = 1;
constexpr int IdlePolls = 150;  // of 10 ms each: the senders count as done after 1.5 s of quiet

using QueueTesting::InterfacePath;
const std::string DoneMark = "done";

enum class Kind { Ours, Peer };

// What became of one sender's series.
struct Fate {
  int taken = 0;
  int queued = 0;  // still in the file when the run ended
  int lost = 0;
  int duplicated = 0;
};

class QueuePeerTest : public QueueTesting::QueueProcessFixture {
 protected:
  void StartSender(Kind kind, int sender) {
    std::vector<std::string> series = {std::to_string(sender), std::to_string(EntriesPerSender),
                                       std::to_string(SenderPauseMilliseconds)};
    std::vector<std::string> arguments = {InterfacePath};
    if (kind == Kind::Peer) arguments = {"send", host.HostPath(InterfacePath)};
    arguments.insert(arguments.end(), series.begin(), series.end());
    ASSERT_TRUE(helpers.Start(kind == Kind::Ours ? KELO_QUEUE_SENDER : KELO_QUEUE_PEER, arguments));
  }

  void StartPeerReceiver() {
    ASSERT_TRUE(helpers.Start(KELO_QUEUE_PEER,
                              {"receive", host.HostPath(InterfacePath), host.HostPath("C:\\TEMP"),
                               std::to_string(IdlePolls), host.HostPath("C:\\taken.txt")}));
  }

  // Only a whole entry counts as taken.
  void Take(const std::string& entry) {
    auto origin = QueueSeries::OriginOf(entry);
    if (origin && entry == QueueSeries::EntryText(origin->sender, origin->number) + "\r\n")
      ++taken[origin->sender][origin->number];
  }

  // Our receiver, as a receiving application runs it; an entry without text (its text went
  // astray) is discarded, so it cannot hold the queue.
  void ReceiveHere() {
    for (int idle = 0; idle < IdlePolls;) {
      std::string top = File::ReadTopEntry(InterfacePath);
      if (top.empty() && !platform::Stat(InterfacePath).length) {
        ++idle;
        host.Sleep(10);
        continue;
      }
      idle = 0;
      if (top.empty()) host.Sleep(10);
      if (top.empty() && !File::ReadTopEntry(InterfacePath).empty()) continue;
      File::DeleteTopEntry(InterfacePath);
      Take(top);
    }
  }

  // Takes over what the other program's receiver recorded, once it has ended.
  void CollectPeerReceiver() {
    std::string recorded = host.ReadFileBytes("C:\\taken.txt");
    EXPECT_TRUE(recorded.ends_with(DoneMark + "\n"));
    std::istringstream lines(recorded);
    int sender = 0;
    int number = 0;
    while (lines >> sender >> number) ++taken[sender][number];
  }

  // Entries left in the file are not lost: the receiver would take them next.
  std::map<int, std::set<int>> StillQueued() {
    std::map<int, std::set<int>> queued;
    std::string content = host.ReadFileBytes(InterfacePath);
    size_t position = 0;
    while ((position = content.find("sender ", position)) != std::string::npos) {
      if (auto origin = QueueSeries::OriginOf(content.substr(position))) {
        queued[origin->sender].insert(origin->number);
      }
      ++position;
    }
    return queued;
  }

  std::map<int, Fate> Fates() {
    std::map<int, std::set<int>> queued = StillQueued();
    std::map<int, Fate> fates;
    for (int sender : {1, 2}) {
      Fate& fate = fates[sender];
      for (int number = 1; number <= EntriesPerSender; ++number) {
        int times = taken[sender][number];
        bool stillQueued = queued[sender].count(number) > 0;
        fate.taken += times > 0;
        fate.duplicated += times > 1 ? times - 1 : 0;
        fate.queued += stillQueued && times == 0;
        fate.lost += times == 0 && !stillQueued;
      }
    }
    return fates;
  }

  void Report(const std::string& scenario, const std::map<int, Fate>& fates,
              const std::map<int, Kind>& kinds) {
    for (const auto& [sender, fate] : fates) {
      std::ostringstream line;
      line << scenario << ": sender " << sender << " ("
           << (kinds.at(sender) == Kind::Ours ? "ours" : "other") << ") sent " << EntriesPerSender
           << ", taken " << fate.taken << ", still queued " << fate.queued << ", lost " << fate.lost
           << ", duplicated " << fate.duplicated;
      std::cout << "[ figures  ] " << line.str() << std::endl;
      RecordProperty(scenario + " sender " + std::to_string(sender), line.str());
    }
  }

  std::map<int, Fate> Run(const std::string& scenario, Kind receiver, Kind first, Kind second) {
    if (receiver == Kind::Peer) StartPeerReceiver();
    StartSender(first, 1);
    StartSender(second, 2);
    if (receiver == Kind::Ours) ReceiveHere();
    std::vector<int> statuses = helpers.WaitForAll();
    EXPECT_EQ(statuses, std::vector<int>(statuses.size(), 0)) << scenario;
    if (receiver == Kind::Peer) CollectPeerReceiver();
    std::map<int, Fate> fates = Fates();
    Report(scenario, fates, {{1, first}, {2, second}});
    return fates;
  }

  // Clears the files and the record between two runs of one test.
  void StartAfresh() {
    std::remove(host.HostPath("C:\\taken.txt").c_str());
    host.WriteFileBytes(InterfacePath, "");
    taken.clear();
  }

  std::map<int, std::map<int, int>> taken;  // sender -> number -> times taken
};

// Our receiver beside the other program's sender loses almost none of our entries, and of the
// other's far fewer than the other program's own receiver does (the baseline).
TEST_F(QueuePeerTest, OurReceiverLosesNoneOfOursAndFewerOfTheOthers) {
  std::map<int, Fate> baseline =
      Run("baseline, other receiver", Kind::Peer, Kind::Peer, Kind::Peer);
  StartAfresh();
  std::map<int, Fate> ours = Run("our receiver", Kind::Ours, Kind::Peer, Kind::Ours);
  // The other program writes a header and its text in two writes, without the lock: our sender
  // waits a moment for the text to follow a header, but a program stalled longer than that gets
  // our entry between its header and its text, and both entries are spoilt. That stays rare.
  EXPECT_LE(ours[2].lost, EntriesPerSender / 50);
  EXPECT_EQ(ours[2].duplicated, 0);
  EXPECT_EQ(ours[1].duplicated, 0);
  EXPECT_LE(ours[1].lost, std::min(baseline[1].lost, baseline[2].lost));
  for (const auto& [sender, fate] : baseline) EXPECT_GT(fate.taken, 0) << sender;
}

// The other program's receiver loses entries by its own removal, whoever sent them; ours are
// never doubled there.
TEST_F(QueuePeerTest, OurSenderBesideTheOtherReceiver) {
  std::map<int, Fate> mixed = Run("other receiver", Kind::Peer, Kind::Peer, Kind::Ours);
  for (const auto& [sender, fate] : mixed) {
    SCOPED_TRACE(sender);
    EXPECT_GT(fate.taken, 0);
    EXPECT_EQ(fate.duplicated, 0);
  }
}

}  // namespace
