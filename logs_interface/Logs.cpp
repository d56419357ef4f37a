// Named logs: the stamped line, the log's path and the File module's own log.
#include "logs_interface/File.h"

#include "logs_interface/LogsInternal.h"
#include "platform/Forms.h"
#include "platform/LogSwitch.h"
#include "platform/Platform.h"

namespace File {

namespace {

platform::LogSwitch interfaceLog;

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
  platform::DisposeOfPreviousLog(LogPath(logName), keepPrevious);
}

void StartInterfaceLog(bool keepPrevious) {
  interfaceLog.Start(LogPath(internal::InterfaceLogName), keepPrevious);
}

bool InterfaceLogOn() {
  return interfaceLog.On();
}

namespace internal {

void ResetLogSwitch() {
  interfaceLog.Reset();
}

}  // namespace internal

}  // namespace File
