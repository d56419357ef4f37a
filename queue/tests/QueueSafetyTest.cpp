// The queue removal beside senders that take no lock, a failing disk, a paused lock holder and a
// power loss: no entry is lost, and a queue that was not read whole is never written back.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <stdexcept>

#include "queue/tests/QueueFixture.h"

namespace {

using QueueTesting::Header;
using QueueTesting::QueuePath;

class QueueSafetyTest : public QueueTesting::QueueFixture {
 protected:
  // Appends as the other programs of the system do: open, append, close, without any lock.
  void AppendLikeAPeer(const std::string& text) {
    int descriptor = ::open(host.HostPath(QueuePath).c_str(), O_WRONLY | O_APPEND);
    ASSERT_GE(descriptor, 0);
    ASSERT_EQ(::write(descriptor, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    ::close(descriptor);
  }

  bool IsSwap(const std::string& path) { return path.find("CFP.") != std::string::npos; }

  bool SwapLeft() {
    for (const char* folder : {"/TEMP", "/Queue"}) {
      std::string listing = host.DriveC() + folder;
      if (auto* directory = ::opendir(listing.c_str())) {
        bool found = false;
        while (auto* entry = ::readdir(directory)) {
          if (std::string(entry->d_name).rfind("CFP.", 0) == 0) found = true;
        }
        ::closedir(directory);
        if (found) return true;
      }
    }
    return false;
  }

  const std::string peerEntry = "--- Entry by a peer\r\npeer text\r\n";
};

// A sender that takes no lock may append at any step of the removal; its entry stays in the queue
// behind the ones that were there.
TEST_F(QueueSafetyTest, AnEntryAppendedWithoutTheLockDuringTheRemovalIsKept) {
  for (const char* step : {"Write", "Sync", "Replace"}) {
    SCOPED_TRACE(step);
    host.WriteFileBytes(QueuePath, "");
    File::WriteEntry(QueuePath, "one");
    File::WriteEntry(QueuePath, "two");
    bool appended = false;
    host.SetFaultHook([&](std::string_view operation, const std::string& path) {
      if (operation == step && IsSwap(path) && !appended) {
        appended = true;
        AppendLikeAPeer(peerEntry);
      }
    });

    File::DeleteTopEntry(QueuePath);

    host.SetFaultHook(nullptr);
    EXPECT_TRUE(appended);
    EXPECT_EQ(QueueBytes(), Header + "two\r\n" + peerEntry);
    EXPECT_FALSE(SwapLeft());
  }
}

// Another program that wrote an entry's header and not yet its text gets a moment to finish, so
// our entry never lands under its header; a queue that simply ends in a "---" line costs only the
// short wait.
TEST_F(QueueSafetyTest, AWriterLetsAnotherProgramFinishItsEntryFirst) {
  host.WriteFileBytes(QueuePath, "--- Entry by a peer\r\n");
  int pauses = 0;
  host.OnSleep([&](int) {
    if (++pauses == 3) AppendLikeAPeer("peer text\r\n");
  });
  File::WriteEntry(QueuePath, "ours");
  EXPECT_EQ(QueueBytes(), peerEntry + Header + "ours\r\n");
  host.OnSleep([](int) {});

  host.WriteFileBytes(QueuePath, Header + "---\r\n");
  const int64_t slept = host.SleptMilliseconds();
  File::WriteEntry(QueuePath, "after dashes");
  const std::string bytes = QueueBytes();
  EXPECT_TRUE(bytes.starts_with(Header + "---\r\n--- Entry by CFP Default on ")) << bytes;
  EXPECT_TRUE(bytes.ends_with("\r\nafter dashes\r\n")) << bytes;
  EXPECT_LE(host.SleptMilliseconds() - slept, 250);
}

// A remover that takes no lock renames the file away while the writer waits for another
// program's text: the entry goes into the file that now stands at the path, not after the copy.
TEST_F(QueueSafetyTest, AWriterWhoseFileWasRenamedAwayWritesToTheNewOne) {
  host.WriteFileBytes(QueuePath, "--- Entry by a peer\r\n");
  int pauses = 0;
  host.OnSleep([&](int) {
    if (++pauses != 3) return;
    ASSERT_TRUE(
        host.Rename(QueuePath, QueueTesting::TempFolder + "\\CFP.KeloC.interface.POF.1.A.TMP"));
    host.WriteFileBytes(QueuePath, "");
  });
  File::WriteEntry(QueuePath, "ours");
  host.OnSleep([](int) {});
  EXPECT_EQ(QueueBytes(), Header + "ours\r\n");
}

// The swap reaches stable storage before it takes the interface file's name, and the folder entry
// after, so a power loss leaves the old queue or the new one, never an empty file.
TEST_F(QueueSafetyTest, TheSwapIsFlushedBeforeTheReplaceAndTheFolderAfter) {
  File::WriteEntry(QueuePath, "one");
  File::WriteEntry(QueuePath, "two");
  std::vector<std::string> steps;
  host.SetFaultHook([&](std::string_view operation, const std::string& path) {
    if (operation == "Sync" || operation == "Replace" || operation == "SyncFolder")
      steps.push_back(std::string(operation) + (IsSwap(path) ? " swap" : " queue"));
  });

  File::DeleteTopEntry(QueuePath);

  const std::vector<std::string> expected = {"Sync swap", "Replace swap", "SyncFolder queue"};
  EXPECT_EQ(steps, expected);
}

// A read that fails partway (a failing disk) leaves the queue as it was, whichever reading fails:
// the first one, or the one that catches up with a sender's append.
TEST_F(QueueSafetyTest, AFailedReadKeepsTheInterfaceFileAsItWas) {
  // Longer than one read, so the first reading fails after it has read part of the file.
  for (int entry = 0; entry < 3000; ++entry)
    File::WriteEntry(QueuePath, "entry " + std::to_string(entry));
  const std::string before = QueueBytes();
  const auto length = static_cast<int64_t>(before.size());
  ASSERT_GT(length, 128 * 1024);
  host.SetReadFault([&](const std::string& path, int64_t position) {
    return path == QueuePath && position >= 64 * 1024;
  });
  File::DeleteTopEntry(QueuePath);
  File::DiscardEmptyTopEntry(QueuePath);
  EXPECT_EQ(QueueBytes(), before);
  EXPECT_FALSE(SwapLeft());
  // The oldest entry lies before the failing part and is read whole; one cut by the failure is
  // not given out in part.
  EXPECT_EQ(File::ReadTopEntry(QueuePath), "entry 0\r\n");
  host.SetReadFault(
      [&](const std::string& path, int64_t position) { return path == QueuePath && position > 0; });
  host.WriteFileBytes(QueuePath, Header + std::string(70000, 'x') + "\r\n" + Header + "b\r\n");
  EXPECT_EQ(File::ReadTopEntry(QueuePath), "");
  host.WriteFileBytes(QueuePath, before);

  host.SetReadFault([&](const std::string& path, int64_t position) {
    return path == QueuePath && position > length;
  });
  host.SetFaultHook([&](std::string_view operation, const std::string& path) {
    if (operation == "Write" && IsSwap(path)) AppendLikeAPeer(peerEntry);
  });
  File::DeleteTopEntry(QueuePath);
  host.SetFaultHook(nullptr);
  EXPECT_EQ(QueueBytes(), before + peerEntry);
  EXPECT_FALSE(SwapLeft());
}

// A peer that removes entries its own way renames the interface file away; the file then at the
// path is not the one that was read, and is not replaced by it.
TEST_F(QueueSafetyTest, AFileRenamedAwayMeanwhileIsNotReplaced) {
  File::WriteEntry(QueuePath, "one");
  File::WriteEntry(QueuePath, "two");
  host.SetFaultHook([&](std::string_view operation, const std::string& path) {
    if (operation != "Sync" || !IsSwap(path)) return;
    std::string hostPath = host.HostPath(QueuePath);
    ASSERT_EQ(::rename(hostPath.c_str(), (hostPath + ".peer").c_str()), 0);
    int descriptor = ::open(hostPath.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    ASSERT_GE(descriptor, 0);
    ::close(descriptor);
    AppendLikeAPeer(peerEntry);
  });

  File::DeleteTopEntry(QueuePath);

  host.SetFaultHook(nullptr);
  EXPECT_EQ(QueueBytes(), peerEntry);
  EXPECT_FALSE(SwapLeft());
}

// The swap is readable by its owner only while it is written, and the new queue gets the rights
// of the file it replaces (a queue shared by a group stays shared, a private one private).
TEST_F(QueueSafetyTest, TheSwapIsPrivateAndTheNewQueueKeepsTheRights) {
  File::WriteEntry(QueuePath, "one");
  File::WriteEntry(QueuePath, "two");
  const std::string hostPath = host.HostPath(QueuePath);
  ASSERT_EQ(::chmod(hostPath.c_str(), 0640), 0);
  mode_t swapRights = 0777;
  host.SetFaultHook([&](std::string_view operation, const std::string& path) {
    struct stat facts;
    if (operation == "Write" && IsSwap(path) && ::stat(host.HostPath(path).c_str(), &facts) == 0)
      swapRights = facts.st_mode & 0777;
  });

  File::DeleteTopEntry(QueuePath);

  EXPECT_EQ(swapRights, 0600u);
  struct stat facts;
  ASSERT_EQ(::stat(hostPath.c_str(), &facts), 0);
  EXPECT_EQ(facts.st_mode & 0777, 0640u);
  EXPECT_EQ(QueueBytes(), Header + "two\r\n");
}

// A holder of the lock that does not let go (stopped, suspended) keeps a writer waiting for ten
// seconds on the monotonic clock, then the writer goes on as the lockless programs do. Setting
// the local clock meanwhile moves nothing.
TEST_F(QueueSafetyTest, APausedLockHolderDelaysAWriterOnlyForTheBound) {
  File::WriteEntry(QueuePath, "one");
  int held = ::open(host.HostPath(QueuePath).c_str(), O_RDONLY);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  host.OnSleep([&](int) { host.Advance(-1); });  // the local clock going back as time passes
  const int64_t start = host.MonotonicNanoseconds();

  File::WriteEntry(QueuePath, "two");

  const int64_t waited = (host.MonotonicNanoseconds() - start) / 1'000'000;
  ::close(held);
  EXPECT_GE(waited, 10'000);
  EXPECT_LT(waited, 10'100);
  EXPECT_EQ(File::ReadTopEntry(QueuePath), "one\r\n");
  File::DeleteTopEntry(QueuePath);
  EXPECT_EQ(File::ReadTopEntry(QueuePath), "two\r\n");
}

}  // namespace
