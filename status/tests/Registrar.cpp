// A small application of the Kelo system for the tests: started with the host folder of the
// tests' drive C: and an application name, it registers that application as running in the
// STATUS databank that the drive's location index names, as every application does at start.
#include <string>

#include "platform/DriveMap.h"
#include "platform/Platform.h"
#include "status/STATUS.h"

int main(int argumentCount, char** arguments) {
  if (argumentCount != 3) return 2;
  platform::DriveMap* drives = platform::SystemHost().Drives();
  if (!drives) return 2;
  drives->Map('C', arguments[1]);
  STATUS::RegisterApplication(arguments[2]);
  return 0;
}
