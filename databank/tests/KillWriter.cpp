// The writer that the kill test stops with SIGKILL at random moments: Set, RemoveEntry and the
// serial operations on one databank, without end. Before each operation it reports what it
// begins ("B"), after it what it finished ("D"), each line written out at once, so the test
// knows which entries were confirmed when the kill came.
//   kelo_databank_kill_writer <report file> <seed>
#include <fcntl.h>
#include <unistd.h>

#include <random>
#include <string>

#include "databank/Data.h"

namespace {

const std::string kBank = "C:\\Shared\\Bank.txt";
int report = -1;

void Report(const std::string& line) {
  std::string text = line + "\n";
  if (::write(report, text.data(), text.size()) != static_cast<ssize_t>(text.size())) _exit(3);
}

}  // namespace

int main(int argumentCount, char** arguments) {
  if (argumentCount != 3) return 2;
  report = ::open(arguments[1], O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  if (report < 0) return 2;
  unsigned seed = static_cast<unsigned>(std::stoul(arguments[2]));
  std::mt19937 random(seed);
  Data::InitDatabankAccess();
  for (int count = 0;; ++count) {
    std::string value =
        "v" + std::to_string(seed) + "_" + std::to_string(count) + std::string(random() % 24, 'x');
    int kind = static_cast<int>(random() % 10);
    if (kind < 5) {
      std::string key = "Key" + std::to_string(random() % 8);
      Report("B set " + key + " " + value);
      Data::Set(kBank, key, value);
    } else if (kind < 6) {
      std::string key = "Key" + std::to_string(random() % 8);
      Report("B set " + key + " -");
      Data::RemoveEntry(kBank, key);
    } else if (kind < 8) {
      Report("B append " + value);
      Data::AppendSerial(kBank, "Serial", value);
    } else {
      int32_t last = Data::NextFreeSerial(kBank, "Serial") - 1;
      if (last < 1) continue;
      int32_t number = static_cast<int32_t>(random() % static_cast<unsigned>(last)) + 1;
      std::string held = Data::Query(kBank, "Serial" + std::to_string(number));
      if (held.empty()) continue;
      if (kind == 8) {
        Report("B remove " + held);
        Data::RemoveSerial(kBank, "Serial", held);
      } else {
        Report("B remove " + held);
        Data::RemoveSerialByNumber(kBank, "Serial", number);
      }
    }
    Report("D");
  }
}
