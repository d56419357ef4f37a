#include "platform/posix/PosixHost.h"

namespace platform {
namespace {

Host* installedHost = nullptr;

}  // namespace

Host& SystemHost() {
  static PosixHost host;
  return host;
}

Host& CurrentHost() {
  return installedHost ? *installedHost : SystemHost();
}

void InstallHost(Host* host) {
  installedHost = host;
}

}  // namespace platform
