// A small program for the program-start tests: writes the arguments it received and the window
// state it was given, one per line, to a file named after itself with ".args" appended.
#include <cstdlib>
#include <fstream>
#include <string>

int main(int argumentCount, char** arguments) {
  std::string output = std::string(arguments[0]) + ".args";
  std::ofstream stream(output + ".partial", std::ios::binary);
  const char* windowState = std::getenv("KELO_WINDOW_STATE");
  stream << "state=" << (windowState ? windowState : "") << "\n";
  for (int index = 1; index < argumentCount; ++index) stream << arguments[index] << "\n";
  stream.close();
  // Renamed when complete, so the test never reads half a file.
  return std::rename((output + ".partial").c_str(), output.c_str()) == 0 ? 0 : 1;
}
