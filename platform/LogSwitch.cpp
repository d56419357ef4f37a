// The start-log rule of the modules' logs.
#include "platform/LogSwitch.h"

#include "platform/Platform.h"

namespace platform {

void DisposeOfPreviousLog(const std::string& path, bool keepPrevious) {
  Host& host = CurrentHost();
  if (keepPrevious) {
    // Any older copy is removed before the rename, so only one previous log is kept.
    std::string previousPath = path + ".x";
    if (Exists(previousPath)) host.Remove(previousPath);
    if (Exists(path)) host.Rename(path, previousPath);
  } else if (Exists(path)) {
    host.Remove(path);
  }
}

void LogSwitch::Start(const std::string& path, bool keepPrevious) {
  // The old log is disposed of before the switch turns on.
  DisposeOfPreviousLog(path, keepPrevious);
  on = true;
}

}  // namespace platform
