// Runs the queue fuzz target's properties in the normal test build: the seed corpus, then
// pseudo-random inputs from a fixed seed, built from the pieces that make queue files tricky.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

#include "platform/testing/FuzzProperty.h"

namespace {

using platform::testing::Pick;
using platform::testing::RunFuzzInput;

// Both ends are included, so Between(generator, 0, 6) can give 0 or 6.
int Between(std::mt19937& generator, int low, int high) {
  return std::uniform_int_distribution<int>(low, high)(generator);
}

// A queue file of a few lines: headers, texts, lines before the first header, every line end.
std::string RandomQueueFile(std::mt19937& generator) {
  static const char* const lines[] = {
      "--- Entry by CFP Default on 08-15-2003 14:03:27.5",
      "--- Entry by CFP Default on 08-15-2003 14:03:28",
      "---",
      "DO hello",
      "",
      "  ",
      "SET SOURCE = A",
      "a\nb",
      "-- almost a header",
  };
  // CR LF is listed three times of six; the empty end runs a line into the next one, or leaves the
  // file's last line unended.
  static const char* const ends[] = {"\r\n", "\r\n", "\r\n", "\r", "\n", ""};
  std::string bytes;
  // From zero to six lines; zero leaves the queue file empty.
  for (int index = Between(generator, 0, 6); index > 0; --index) {
    bytes += Pick(generator, lines);
    bytes += Pick(generator, ends);
  }
  return bytes;
}

std::string RandomOperation(std::mt19937& generator) {
  static const char* const texts[] = {
      "hello",
      "a\r\nb",
      "\r\n",
      "  padded  ",
      "ends with a break\r\n",
      "---not a text",
      "x\r\n---y\r\nz",
      "x\ry",
      "   ",
      "",
      "tab\t",
      "SET SOURCE = A\r\nDO x\r\n",
      "a\nb",
  };
  static const char* const sources[] = {"", "0.0.0.0", " 0.0.0.0 ", "10.0.0.7", " A = B ", "x\ry"};
  static const char* const parsed[] = {
      "SET SOURCE = A\r\nDO x\r\n",
      "set source=\r\n",
      "SET SOURCE A\r\nx",
      "SET SOURCEx=1\r\n\r\n",
      "hello",
      "SET SOURCE = A",
      "SET SOURCE\r\n=x",
      "SET SOURCE = \r\n  \r\n\r\n  ",
  };
  // Cases 5 to 7 all write, so writes take three of the eight draws, deletes two, and the other
  // kinds one each.
  switch (Between(generator, 0, 7)) {
    case 0:
      return "R";
    case 1:
    case 2:
      return "D";
    case 3:
      // The source comes before the first LF, as ComposeAndParse splits it. None of the sources
      // holds an LF, so the whole text, LFs included, stays the text.
      return std::string("H") + Pick(generator, sources) + "\n" + Pick(generator, texts);
    case 4:
      return std::string("P") + Pick(generator, parsed);
    default:
      return std::string("W") + Pick(generator, texts);
  }
}

std::string RandomInput(std::mt19937& generator) {
  std::string input = RandomQueueFile(generator);
  // Each operation follows a NUL, as the target expects. At most six operations keeps every input
  // within MaximumOperations.
  for (int index = Between(generator, 0, 6); index > 0; --index)
    input += '\0' + RandomOperation(generator);
  return input;
}

TEST(QueueFuzzReplay, SeedCorpusKeepsTheProperties) {
  // At least five inputs are required, so an empty or missing corpus fails instead of passing with
  // nothing run.
  int count = platform::testing::ReplayCorpus(KELO_FUZZ_CORPUS, RunFuzzInput);
  EXPECT_GE(count, 5);
}

TEST(QueueFuzzReplay, PseudoRandomInputsKeepTheProperties) {
  // A fixed seed draws the same 2500 inputs on every run, so a failure can be replayed.
  std::mt19937 generator(20030815);
  for (int index = 0; index < 2500; ++index) RunFuzzInput(RandomInput(generator));
}

}  // namespace
