// File numbers: each open file holds the lowest number from 1 that no other open file of the
// process holds, so diagnostic lines can name it.
#include <vector>

#include "platform/Platform.h"

namespace platform {
namespace {

// Whether number n + 1 is held. Grows only when more files are open at once than ever before, so
// opening a file costs no allocation here.
std::vector<bool>& NumbersInUse() {
  static std::vector<bool> numbers;
  return numbers;
}

int TakeLowestFreeNumber() {
  auto& numbers = NumbersInUse();
  size_t index = 0;
  while (index < numbers.size() && numbers[index]) ++index;
  if (index == numbers.size()) numbers.push_back(false);
  numbers[index] = true;
  return static_cast<int>(index) + 1;
}

}  // namespace

File::File() : number_(TakeLowestFreeNumber()) {}

File::File(File& wrapped) : number_(wrapped.number_) {
  wrapped.number_ = 0;
}

File::~File() {
  ReleaseNumber();
}

void File::ReleaseNumber() {
  if (number_ != 0) NumbersInUse()[static_cast<size_t>(number_ - 1)] = false;
  number_ = 0;
}

}  // namespace platform
