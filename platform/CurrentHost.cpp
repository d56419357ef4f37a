/*
 * Converts paths between Windows and host form through the current host's drive map, passing them
 * through unchanged when the host has none. Tests can install their own host; InstallHost(nullptr)
 * falls back to the system host.
 */
#include "platform/DriveMap.h"
#include "platform/Platform.h"

namespace platform {
namespace {

Host* installedHost = nullptr;

}  // namespace

std::string Host::HostPath(const std::string& windowsPath) {
  DriveMap* drives = Drives();
  return drives ? drives->HostPath(windowsPath) : windowsPath;
}

std::string Host::WindowsPath(const std::string& hostPath) {
  DriveMap* drives = Drives();
  return drives ? drives->WindowsPath(hostPath) : hostPath;
}

Host& CurrentHost() {
  return installedHost ? *installedHost : SystemHost();
}

void InstallHost(Host* host) {
  installedHost = host;
}

}  // namespace platform
