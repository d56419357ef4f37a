// Runs the databank fuzz target's properties in the normal test build: the seed corpus, then
// pseudo-random inputs from a fixed seed, built from the pieces that make databank lines tricky.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "platform/testing/FuzzProperty.h"

namespace {

using platform::testing::Pick;
using platform::testing::RunFuzzInput;

// A databank of a few lines: entries, blanks, lines without "=" and every kind of line end.
std::string RandomDatabank(std::mt19937& generator) {
  static const char* const lines[] = {
      "k=old value", " K = v ", "k=",        "k=   ", "a=1", "A=2",
      "b = b = c",   "=x",      " = y",      "",      "   ", "x",
      "key=abc",     "KEY=ABC", "\xE9=\xC9", "c=\n",  "\n",  "k\n=z",
  };
  static const char* const ends[] = {"\r\n", "\r\n", "\r\n", "\r", "\n", ""};
  std::string bytes;
  int count = std::uniform_int_distribution<int>(0, 6)(generator);
  for (int index = 0; index < count; ++index) {
    bytes += Pick(generator, lines);
    bytes += Pick(generator, ends);
  }
  return bytes;
}

std::string RandomOperation(std::mt19937& generator) {
  static const char* const keys[] = {"k", " K ",  "a",   "key", "b", "new",
                                     "x", "\xE9", "k\r", "",    " "};
  static const char* const values[] = {
      "",  " ", "v",   " v ",  "abc",  "ABC",       "a longer value than before",
      "1", "2", "b=c", "x\ry", "\xC9", "old value", "new"};
  int kind = std::uniform_int_distribution<int>(0, 9)(generator);
  if (kind == 0) return "D";
  if (kind <= 2) return std::string("R") + Pick(generator, keys);
  return std::string("S") + Pick(generator, keys) + "=" + Pick(generator, values);
}

std::string RandomInput(std::mt19937& generator) {
  std::string input = RandomDatabank(generator);
  int count = std::uniform_int_distribution<int>(0, 4)(generator);
  for (int index = 0; index < count; ++index) input += '\0' + RandomOperation(generator);
  return input;
}

// Raw bytes, so that inputs the pieces above never form are tried too.
std::string RandomBytes(std::mt19937& generator) {
  static const char alphabet[] = {'k', 'K', 'a', '=', ' ', '\r', '\n', '\0', 'S', 'R', 'D', 'v'};
  std::string input(std::uniform_int_distribution<size_t>(0, 40)(generator), ' ');
  for (char& character : input)
    character = alphabet[std::uniform_int_distribution<size_t>(0, sizeof alphabet - 1)(generator)];
  return input;
}

TEST(DatabankFuzzReplay, SeedCorpusKeepsTheProperties) {
  int count = platform::testing::ReplayCorpus(KELO_FUZZ_CORPUS, RunFuzzInput);
  EXPECT_GE(count, 5);
}

TEST(DatabankFuzzReplay, PseudoRandomInputsKeepTheProperties) {
  std::mt19937 generator(20030815);
  for (int index = 0; index < 2500; ++index) RunFuzzInput(RandomInput(generator));
  for (int index = 0; index < 500; ++index) RunFuzzInput(RandomBytes(generator));
}

}  // namespace
