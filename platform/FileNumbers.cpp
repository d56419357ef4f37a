// File numbers: each open file holds the lowest number from 1 that no other open file of the
// process holds, so diagnostic lines can name it.
#include <set>

#include "platform/Platform.h"

namespace platform {
namespace {

std::set<int>& NumbersInUse() {
  static std::set<int> numbers;
  return numbers;
}

int TakeLowestFreeNumber() {
  auto& numbers = NumbersInUse();
  int candidate = 1;
  for (int number : numbers) {
    if (number != candidate) break;
    ++candidate;
  }
  numbers.insert(candidate);
  return candidate;
}

}  // namespace

File::File() : number_(TakeLowestFreeNumber()) {}

File::~File() {
  ReleaseNumber();
}

void File::ReleaseNumber() {
  if (number_ != 0) NumbersInUse().erase(number_);
  number_ = 0;
}

}  // namespace platform
