// A Kelo application for the end-to-end tests: started by its registered path, it registers
// itself as running under the name on its command line and notes the window state it was started
// with, so a test sees that the agent started it and how.
//   started-application NAME   registers NAME; "C:\Kelo\Started" gains "NAME window state"
#include <string>

#include "databank/Data.h"
#include "platform/win32/WindowsApi.h"
#include "status/STATUS.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const std::string name = argv[1];
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  GetStartupInfoA(&startup);
  int windowState = (startup.dwFlags & STARTF_USESHOWWINDOW) ? startup.wShowWindow : -1;
  Data::Set("C:\\Kelo\\Started", name + " window state", std::to_string(windowState));
  STATUS::RegisterApplication(name);
  return 0;
}
