// One writer process of the peer test: writes its rounds of PeerPlan to the shared
// databank for the given time, either through the store or as a program that follows the
// databank protocol to the letter, then reports how many rounds it finished.
//   kelo_databank_peer_writer <store|letter> <writer> <milliseconds> <report file>
#include <chrono>
#include <fstream>
#include <string>

#include "databank/Data.h"
#include "databank/tests/LetterPeer.h"
#include "databank/tests/PeerPlan.h"

int main(int argumentCount, char** arguments) {
  if (argumentCount != 5) return 2;
  bool letter = std::string(arguments[1]) == "letter";
  int writer = std::stoi(arguments[2]);
  auto duration = std::chrono::milliseconds(std::stoi(arguments[3]));
  Data::InitDatabankAccess();
  const std::string swapPath = Data::TempDir() + "\\DSP.Shared.Bank.txt.TMP";
  auto start = std::chrono::steady_clock::now();
  int rounds = 0;
  while (std::chrono::steady_clock::now() - start < duration) {
    for (const PeerPlan::Write& write : PeerPlan::WritesOf(writer, rounds)) {
      if (letter) {
        LetterPeer::Set(PeerPlan::kDatabank, swapPath, write.key, write.value);
      } else {
        Data::Set(PeerPlan::kDatabank, write.key, write.value);
      }
    }
    ++rounds;
  }
  std::ofstream(arguments[4]) << rounds << "\n";
  return 0;
}
