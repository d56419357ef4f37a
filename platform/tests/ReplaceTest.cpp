// Replacing a file that readers and writers hold open: the queue's remover and the databank's
// rewrite rely on it on every host.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/testing/TestHost.h"

namespace {

using platform::OpenMode;
using platform::testing::TestHost;

TEST(Replace, GoesOverAFileHeldOpenWhoseHoldersKeepTheOldOne) {
  TestHost host;
  host.WriteFileBytes("C:\\Queue.txt", "old\r\n");
  host.WriteFileBytes("C:\\Swap.TMP", "new\r\n");
  auto reader = platform::Open("C:\\Queue.txt", OpenMode::Read);
  auto writer = platform::Open("C:\\Queue.txt", OpenMode::Append);
  ASSERT_TRUE(reader && writer);
  ASSERT_TRUE(writer->TryLock());

  ASSERT_TRUE(host.Replace("C:\\Swap.TMP", "C:\\Queue.txt"));
  EXPECT_EQ(host.ReadFileBytes("C:\\Queue.txt"), "new\r\n");
  EXPECT_FALSE(platform::Exists("C:\\Swap.TMP"));

  // The holders go on with the old file: a late write reaches it, not the new one.
  ASSERT_TRUE(writer->Write("late\r\n"));
  std::string line;
  ASSERT_TRUE(reader->ReadLine(line));
  EXPECT_EQ(line, "old");
  ASSERT_TRUE(reader->ReadLine(line));
  EXPECT_EQ(line, "late");
  EXPECT_EQ(host.ReadFileBytes("C:\\Queue.txt"), "new\r\n");

  // Once they close, nothing of the old file is left beside the new one.
  reader.reset();
  writer.reset();
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(host.DriveC())) {
    std::string name = entry.path().filename().string();
    if (name.starts_with("Queue")) names.push_back(name);
  }
  EXPECT_EQ(names, std::vector<std::string>{"Queue.txt"});
}

}  // namespace
