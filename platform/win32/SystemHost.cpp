// The real host of a Windows system; the build compiles the host folder of the system it targets.
#include "platform/win32/Win32Host.h"

namespace platform {

Host& SystemHost() {
  static Win32Host host;
  return host;
}

}  // namespace platform
