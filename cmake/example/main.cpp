// kelo-example DATABANK KEY: prints the value under KEY and tells the console about it.
#include <iostream>
#include <string>

#include "databank/Data.h"
#include "messaging/IO.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: kelo-example DATABANK KEY\n";
    return 2;
  }
  std::string value = Data::Query(argv[1], argv[2]);
  std::cout << value << '\n';
  // An empty source stands for this computer's local ID.
  std::string source;
  IO::SendInterfaceMessage(source, "", std::string("LOOKED UP ") + argv[2] + " = " + value);
  return value.empty() ? 1 : 0;
}
