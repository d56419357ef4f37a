// Writes that stay sound when other writers pause or take no lock, when the clock is set, when
// a write or a read fails, and on files that other programs wrote.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "databank/Data.h"
#include "databank/tests/DatabankFixture.h"

namespace {

using Messages = std::vector<std::string>;

const std::string kTemporary = "C:\\Data\\x.txt.DSP.TMP";

}  // namespace

class WriteSafetyTest : public DatabankTest {
 protected:
  // A swap held by a live writer of this store: created and locked, as its claim does.
  std::unique_ptr<platform::File> HoldSwap() {
    auto file = host.Open(kSwap, platform::OpenMode::CreateNew);
    EXPECT_TRUE(file && file->Lock());
    return file;
  }

  unsigned ModeOf(const std::string& path) {
    struct stat facts {};
    ::stat(host.HostPath(path).c_str(), &facts);
    return facts.st_mode & 0777;
  }
};

TEST_F(WriteSafetyTest, LiveHolderIsWaitedForPastSevenSecondsAndTheWriteFollows) {
  // A holder paused longer than the stale time (a debugger, a suspended laptop) is still alive:
  // its lock says so, and its swap is not taken.
  Write(kBank, "k=old\r\n");
  auto held = HoldSwap();
  host.OnSleep([&](int) {
    if (host.SleptMilliseconds() >= 10000) held.reset(), host.Remove(kSwap);
  });
  Data::Set(kBank, "k", "longer value");
  EXPECT_EQ(Bytes(kBank), "k=longer value\r\n");
  EXPECT_GE(host.SleptMilliseconds(), 10000);
  EXPECT_TRUE(LogMessages().empty());
}

TEST_F(WriteSafetyTest, WaitForALiveHolderEndsAtItsBoundWithoutWriting) {
  Write(kBank, "k=old\r\n");
  auto held = HoldSwap();
  Data::Set(kBank, "k", "longer value");
  Data::Set(kBank, "n", "1");
  EXPECT_EQ(Bytes(kBank), "k=old\r\n");
  EXPECT_TRUE(Exists(kSwap));
  EXPECT_EQ(Data::Query(kBank, "k"), "old");
  const std::string bound =
      "!!! Swap conflict [C:\\TEMP\\DSP.Data.x.txt.TMP] Still held after 14 seconds. Write "
      "skipped.";
  // The second write meets the same swap and gives up without another wait.
  EXPECT_EQ(LogMessages(), (Messages{bound}));
  EXPECT_LT(host.SleptMilliseconds(), 14100);
}

TEST_F(WriteSafetyTest, StaleTimeIsMeasuredOnTheMonotonicClock) {
  // The local clock jumps an hour forward (daylight saving) and back while a writer waits: the
  // stale swap is removed after 7 s of real waiting, not at the jump and not an hour later.
  for (int jump : {1, -1}) {
    Write(kBank, "k=old\r\n");
    Write(kSwap, "");
    int64_t sleptBefore = host.SleptMilliseconds();
    bool jumped = false;
    host.OnSleep([&](int) {
      if (jumped) return;
      // Setting the local clock, as the daylight-saving change does, moves no monotonic time.
      platform::LocalTime now = host.Now();
      now.hour += jump;
      host.SetNow(now);
      jumped = true;
    });
    Data::Set(kBank, "k", "longer value");
    host.OnSleep(nullptr);
    EXPECT_EQ(Bytes(kBank), "k=longer value\r\n") << jump;
    EXPECT_GT(host.SleptMilliseconds() - sleptBefore, 7000) << jump;
    EXPECT_LT(host.SleptMilliseconds() - sleptBefore, 7500) << jump;
  }
}

TEST_F(WriteSafetyTest, RewriteStartsAgainWhenTheDatabankOrTheClaimChangedWhileItWorked) {
  // Programs that take no claim append at any time, and one whose rename failed on our swap
  // deletes it; the rewrite checks both before it replaces the databank.
  struct Case {
    const char* label;
    std::function<void()> interfere;
    std::string after;
  };
  const Case cases[] = {
      {"a line appended", [this] { Write(kBank, Bytes(kBank) + "peer=1\r\n"); },
       "a=1\r\npeer=1\r\nk=longer value\r\n"},
      {"the swap deleted", [this] { host.Remove(kSwap); }, "a=1\r\nk=longer value\r\n"},
  };
  for (const Case& test : cases) {
    Write(kBank, "a=1\r\nk=old\r\n");
    int syncs = 0;
    host.SetFaultHook([&](std::string_view operation, const std::string&) {
      if (operation == "Sync" && ++syncs == 1) test.interfere();
    });
    Data::Set(kBank, "k", "longer value");
    host.SetFaultHook(nullptr);
    const std::string& expected = test.after;
    EXPECT_EQ(Bytes(kBank), expected) << test.label;
    EXPECT_EQ(syncs, 2) << test.label;
    EXPECT_FALSE(Exists(kSwap)) << test.label;
    EXPECT_FALSE(Exists(kTemporary)) << test.label;
    EXPECT_EQ(Data::Query(kBank, "k"), "longer value");
  }
}

TEST_F(WriteSafetyTest, AppendsAndInPlaceWritesReachTheDisk) {
  Write(kBank, "k=old\r\n");
  host.ResetCounts();
  Data::Set(kBank, "n", "1");
  EXPECT_EQ(host.Counts().sync, 1);
  Data::Set(kBank, "k", "new");
  EXPECT_EQ(host.Counts().sync, 2);
  EXPECT_EQ(Bytes(kBank), "k=new\r\nn=1\r\n");
}

TEST_F(WriteSafetyTest, FailedWriteLeavesTheDatabankAsItWasAndIsNotCached) {
  // The disk fills after 5 bytes of each write.
  struct Case {
    const char* label;
    const char* key;
    const char* value;
  };
  const Case cases[] = {
      {"append", "newkey", "NNNNNNNNNNNNNNNNNNNN"},
      {"in place", "k", "xyz"},
      {"rewrite", "k", "a much longer value"},
  };
  const std::string before = "a=1\r\nk=old value\r\n";
  for (const Case& test : cases) {
    Write(kBank, before);
    Data::ClearCaches();
    host.SetWriteFault([](const std::string& path, size_t bytes) {
      return path == kBank || path == kTemporary ? std::min<size_t>(bytes, 5) : bytes;
    });
    Data::Set(kBank, test.key, test.value);
    host.SetWriteFault(nullptr);
    EXPECT_EQ(Bytes(kBank), before) << test.label;
    EXPECT_FALSE(Exists(kTemporary)) << test.label;
    EXPECT_NE(Data::Query(kBank, test.key), test.value) << test.label;
  }
}

TEST_F(WriteSafetyTest, FailedReplaceIsNotCached) {
  Write(kBank, "k=old\r\n");
  host.SetFaultHook([&](std::string_view operation, const std::string& path) {
    if (operation == "Replace") ::unlink(host.HostPath(path).c_str());
  });
  Data::Set(kBank, "k", "longer value");
  host.SetFaultHook(nullptr);
  EXPECT_EQ(Bytes(kBank), "k=old\r\n");
  EXPECT_EQ(Data::Query(kBank, "k"), "old");
}

TEST_F(WriteSafetyTest, LineHoldingALineFeedIsNeverPaddedInPlace) {
  // A file written with LF ends reads as one line; the old value "1\nb=2\nc=3\n" had room for
  // the new one, and padding it wiped every other entry.
  Write(kBank, "a=1\nb=2\nc=3\n");
  Data::Set(kBank, "a", "new");
  EXPECT_EQ(Bytes(kBank), "b=2\nc=3\n\r\na=new\r\n");
  // The rest stays readable under its first key, and a removal keeps it too.
  EXPECT_EQ(Data::Query(kBank, "a"), "new");
  Data::RemoveEntry(kBank, "b");
  EXPECT_EQ(Bytes(kBank), "c=3\n\r\na=new\r\n");
}

TEST_F(WriteSafetyTest, RewriteKeepsTheAccessOfTheDatabank) {
  for (unsigned mode : {0600u, 0640u, 0444u}) {
    Write(kBank, "k=old\r\n");
    ::chmod(host.HostPath(kBank).c_str(), mode);
    Data::Set(kBank, "k", "longer value");
    EXPECT_EQ(Bytes(kBank), "k=longer value\r\n");
    EXPECT_EQ(ModeOf(kBank), mode);
    ::chmod(host.HostPath(kBank).c_str(), 0600);
  }
}

// ---- Reads that fail before the end of the file ----

class FailingReadTest : public WriteSafetyTest {
 protected:
  // A databank past the read buffer, whose reads fail from byte 65,536 on as a failing disk's.
  void WriteFailingDatabank() {
    std::string content = "Font1=a\r\nFont2=b\r\nk=old\r\n";
    for (int line = 0; content.size() < 70'000; ++line) {
      content += "filler" + std::to_string(line) + "=x\r\n";
    }
    content += "Font3=c\r\nlate=here\r\n";
    before_ = content;
    Write(kBank, content);
    Data::ClearCaches();
    host.SetReadFault([](const std::string& path, int64_t position) {
      return path == kBank && position >= 65536;
    });
  }

  std::string before_;
};

TEST_F(FailingReadTest, NoReaderWritesBackAFileItCouldNotReadWhole) {
  struct Case {
    const char* label;
    std::function<void()> write;
  };
  const Case cases[] = {
      {"rewrite", [] { Data::Set(kBank, "k", "a much longer value"); }},
      {"removal", [] { Data::RemoveEntry(kBank, "k"); }},
      {"append of a key found past the failure", [] { Data::Set(kBank, "late", "other"); }},
      {"RemoveAllSerials", [] { Data::RemoveAllSerials(kBank, "Font"); }},
      {"RemoveSerial", [] { Data::RemoveSerial(kBank, "Font", "a"); }},
      {"RemoveSerialByNumber", [] { Data::RemoveSerialByNumber(kBank, "Font", 1); }},
      {"AppendSerial", [] { Data::AppendSerial(kBank, "Font", "d"); }},
      {"SimpleAddSerial", [] { Data::SimpleAddSerial(kBank, "Font", "d", 3); }},
  };
  for (const Case& test : cases) {
    WriteFailingDatabank();
    test.write();
    host.SetReadFault(nullptr);
    EXPECT_EQ(Bytes(kBank), before_) << test.label;
    EXPECT_FALSE(Exists(kTemporary)) << test.label;
    EXPECT_FALSE(Exists(kSwap)) << test.label;
  }
}

TEST_F(FailingReadTest, AnswersOfAFailedReadAreNotCached) {
  WriteFailingDatabank();
  EXPECT_EQ(Data::Query(kBank, "late"), "");
  int32_t countWhileFailing = Data::NumberOfLines(kBank);
  EXPECT_EQ(Data::NextFreeSerial(kBank, "Font"), 3);
  host.SetReadFault(nullptr);
  EXPECT_EQ(Data::Query(kBank, "late"), "here");
  EXPECT_GT(Data::NumberOfLines(kBank), countWhileFailing);
  EXPECT_EQ(Data::NextFreeSerial(kBank, "Font"), 4);
}

TEST_F(WriteSafetyTest, NewDatabankWhoseHeaderCannotBeWrittenIsNotLeftHalfMade) {
  host.SetWriteFault([](const std::string& path, size_t bytes) {
    return path == kBank ? std::min<size_t>(bytes, 7) : bytes;
  });
  Data::CreateDatabank(kBank);
  host.SetWriteFault(nullptr);
  EXPECT_FALSE(Exists(kBank));
  host.ResetCounts();
  Data::CreateDatabank(kBank);
  EXPECT_EQ(Bytes(kBank), "INTERNAL FLAG = EXISTS!\r\nTDS = 14:03:27 08-15-2003\r\n");
  EXPECT_EQ(host.Counts().sync, 1);
}
