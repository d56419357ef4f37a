// Named logs: the stamped line, the log's path and the start-log rule every module's log follows.
#include "logs_interface/File.h"

#include "logs_interface/LogsInternal.h"
#include "platform/Forms.h"
#include "platform/Platform.h"

namespace File {

namespace {

bool interfaceLogOn = false;

}  // namespace

std::string LogPath(const std::string& logName) {
  std::string path = logName;
  if (path.find(':') == std::string::npos)
    path = platform::CurrentHost().ProgramFolder() + "\\" + logName;
  // The whole path counts, so a dot in the program folder also keeps ".log" away.
  if (path.find('.') == std::string::npos) path += ".log";
  return path;
}

void WriteLog(const std::string& logName, const std::string& text) {
  AppendLine(LogPath(logName), Forms::LogStamp(platform::Now()) + "| " + text);
}

void DisposeOfPreviousLog(const std::string& logName, bool keepPrevious) {
  auto& host = platform::CurrentHost();
  std::string path = LogPath(logName);
  if (keepPrevious) {
    std::string previousPath = path + ".x";
    if (platform::Exists(previousPath)) host.Remove(previousPath);
    if (platform::Exists(path)) host.Rename(path, previousPath);
    return;
  }
  if (platform::Exists(path)) host.Remove(path);
}

void StartInterfaceLog(bool keepPrevious) {
  DisposeOfPreviousLog(internal::InterfaceLogName, keepPrevious);
  interfaceLogOn = true;
}

bool InterfaceLogOn() {
  return interfaceLogOn;
}

namespace internal {

void ResetLogSwitch() {
  interfaceLogOn = false;
}

}  // namespace internal

}  // namespace File
