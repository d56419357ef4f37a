// A small program for the program-start tests: writes the arguments it received and the window
// state it was given, one per line, to a file named after itself with ".args" appended.
#include <cstdlib>
#include <fstream>
#include <string>

#ifdef _WIN32
#include "platform/win32/WindowsApi.h"
#endif

namespace {

// The window state the program was started with: STARTUPINFO's on Windows, the variable the
// POSIX host passes it in elsewhere.
std::string WindowState() {
#ifdef _WIN32
  STARTUPINFOA startup{};
  ::GetStartupInfoA(&startup);
  if ((startup.dwFlags & STARTF_USESHOWWINDOW) == 0) return {};
  return std::to_string(startup.wShowWindow);
#else
  const char* windowState = std::getenv("KELO_WINDOW_STATE");
  return windowState ? windowState : "";
#endif
}

// The program's own file: on Windows the first argument is the command line's program name as
// written, which may leave out ".exe".
std::string OwnPath(const char* firstArgument) {
#ifdef _WIN32
  char path[MAX_PATH];
  DWORD length = ::GetModuleFileNameA(nullptr, path, MAX_PATH);
  if (length > 0 && length < MAX_PATH) return std::string(path, length);
#endif
  return firstArgument;
}

}  // namespace

int main(int argumentCount, char** arguments) {
  std::string output = OwnPath(arguments[0]) + ".args";
  std::ofstream stream(output + ".partial", std::ios::binary);
  stream << "state=" << WindowState() << "\n";
  for (int index = 1; index < argumentCount; ++index) stream << arguments[index] << "\n";
  stream.close();
  // Renamed when complete, so the test never reads half a file.
  return std::rename((output + ".partial").c_str(), output.c_str()) == 0 ? 0 : 1;
}
