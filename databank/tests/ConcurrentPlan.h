// What each process of the concurrency test writes, so that the test can work out the databank
// it must find at the end.
#pragma once

#include <string>
#include <vector>

namespace ConcurrentPlan {

inline const std::string kDatabank = "C:\\Shared\\Bank.txt";
inline constexpr int kOwnKeys = 6;
inline constexpr int kSharedKeys = 3;

// One Set; an empty value removes the key.
struct Write {
  std::string key;
  std::string value;
};

std::string OwnKey(int writer, int index);
std::string SharedKey(int index);
// The writes of one round of a writer: values of changing length force in-place writes,
// rewrites and, after a removal, appends.
std::vector<Write> WritesOf(int writer, int round);

}  // namespace ConcurrentPlan
