// A small application of the Kelo system for the tests: started with the host folder of the
// tests' drive C: and an application name, it registers that application as running in the
// STATUS databank that the drive's location index names, as every application does at start.
#include <string>

#include "platform/posix/PosixHost.h"
#include "status/STATUS.h"

int main(int argumentCount, char** arguments) {
  if (argumentCount != 3) return 2;
  platform::PosixHost host;
  host.MapDrive('C', arguments[1]);
  platform::InstallHost(&host);
  STATUS::RegisterApplication(arguments[2]);
  platform::InstallHost(nullptr);
  return 0;
}
