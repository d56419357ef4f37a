// The real host of a POSIX system; the build compiles the host folder of the system it targets.
#include "platform/posix/PosixHost.h"

namespace platform {

Host& SystemHost() {
  static PosixHost host;
  return host;
}

}  // namespace platform
