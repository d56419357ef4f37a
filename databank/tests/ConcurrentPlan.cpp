/*
 * Derives the keys and values each concurrency writer sets in a round from writer and round alone,
 * so the test can replay them.
 */
#include "databank/tests/ConcurrentPlan.h"

namespace ConcurrentPlan {

std::string OwnKey(int writer, int index) {
  return "Writer" + std::to_string(writer) + " Key" + std::to_string(index);
}

std::string SharedKey(int index) {
  return "Shared Key" + std::to_string(index);
}

std::vector<Write> WritesOf(int writer, int round) {
  std::string stamp = "w" + std::to_string(writer) + "r" + std::to_string(round);
  std::vector<Write> writes;
  // Rounds 10, 21, 32, ... remove the own key; the other values carry 0 to 18 x's.
  std::string ownValue = round % 11 == 10 ? "" : stamp + std::string(round * 7 % 19, 'x');
  writes.push_back({OwnKey(writer, round % kOwnKeys), ownValue});
  if (round % 3 == 0) {
    writes.push_back(
        {SharedKey(round / 3 % kSharedKeys), stamp + std::string(round * 5 % 13, 'y')});
  }
  return writes;
}

}  // namespace ConcurrentPlan
