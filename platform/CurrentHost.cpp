#include "platform/Platform.h"

namespace platform {
namespace {

Host* installedHost = nullptr;

}  // namespace

Host& CurrentHost() {
  return installedHost ? *installedHost : SystemHost();
}

void InstallHost(Host* host) {
  installedHost = host;
}

}  // namespace platform
