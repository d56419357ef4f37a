// What each writer of the peer test writes, so that the test can count every entry lost or
// duplicated over the whole run: each round adds a new entry, changes one of three entries in
// place or by a rewrite, and every fourth round removes the entry added 40 rounds before.
#pragma once

#include <string>
#include <vector>

namespace PeerPlan {

inline const std::string kDatabank = "C:\\Shared\\Bank.txt";
inline constexpr int kRemovalDistance = 40;

struct Write {
  std::string key;
  std::string value;  // empty: removal
};

inline std::string EntryKey(int writer, int round) {
  return "W" + std::to_string(writer) + " E" + std::to_string(round);
}

inline std::string EntryValue(int round) {
  return "v" + std::to_string(round);
}

inline std::string ChurnKey(int writer, int round) {
  return "W" + std::to_string(writer) + " C" + std::to_string(round % 3);
}

inline std::string ChurnValue(int round) {
  return "r" + std::to_string(round) + std::string(round * 7 % 19, 'x');
}

inline bool RemovedIn(int round) {
  return round >= kRemovalDistance && round % 4 == 0;
}

inline std::vector<Write> WritesOf(int writer, int round) {
  std::vector<Write> writes{{EntryKey(writer, round), EntryValue(round)},
                            {ChurnKey(writer, round), ChurnValue(round)}};
  if (RemovedIn(round)) writes.push_back({EntryKey(writer, round - kRemovalDistance), ""});
  return writes;
}

}  // namespace PeerPlan
