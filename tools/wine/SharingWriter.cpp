// The Windows side of the test that shares one drive C: between the Linux and the Windows build:
// writes COUNT keys into a databank and sends COUNT messages to the console's input file, while
// the Linux build does the same with keys and messages of its own.
//   sharing-writer DATABANK TAG COUNT   keys TAG1..TAGn = "written by TAG", messages "TAG n"
#include <cstdlib>
#include <string>

#include "databank/Data.h"
#include "messaging/IO.h"

int main(int argc, char** argv) {
  if (argc != 4) return 2;
  const std::string databank = argv[1], tag = argv[2];
  const int count = std::atoi(argv[3]);
  for (int number = 1; number <= count; ++number) {
    Data::Set(databank, tag + std::to_string(number), "written by " + tag);
    std::string source;
    IO::SendInterfaceMessage(source, "", tag + " " + std::to_string(number));
  }
  return 0;
}
