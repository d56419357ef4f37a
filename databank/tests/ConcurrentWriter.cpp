// One writer process of the concurrency test: writes its rounds of ConcurrentPlan to the shared
// databank for the given time, then reports how many rounds it finished.
//   kelo_databank_concurrent_writer <writer> <milliseconds> <report file>
#include <chrono>
#include <fstream>
#include <string>

#include "databank/Data.h"
#include "databank/tests/ConcurrentPlan.h"

int main(int argumentCount, char** arguments) {
  if (argumentCount != 4) return 2;
  int writer = std::stoi(arguments[1]);
  auto duration = std::chrono::milliseconds(std::stoi(arguments[2]));
  Data::InitDatabankAccess();
  auto start = std::chrono::steady_clock::now();
  int rounds = 0;
  while (std::chrono::steady_clock::now() - start < duration) {
    for (const ConcurrentPlan::Write& write : ConcurrentPlan::WritesOf(writer, rounds)) {
      Data::Set(ConcurrentPlan::kDatabank, write.key, write.value);
    }
    ++rounds;
  }
  std::ofstream(arguments[3]) << rounds << "\n";
  return 0;
}
