// "Database_IO.log", the store's diagnostic log in the program's folder.
#include "databank/internal/AccessLog.h"

#include <string>

#include "databank/Data.h"
#include "databank/internal/State.h"
#include "platform/Forms.h"
#include "platform/Platform.h"

namespace Data {
namespace {

std::string LogPath() {
  return platform::CurrentHost().ProgramFolder() + "\\Database_IO.log";
}

}  // namespace

void WriteDatabaseLog(const std::string& message) {
  std::string line = Forms::LogStamp(platform::Now()) + "| " + message + "\r\n";
  if (auto file = platform::Open(LogPath(), platform::OpenMode::Append)) file->Write(line);
}

void StartDatabaseLog(int16_t keep) {
  platform::Host& host = platform::CurrentHost();
  std::string path = LogPath();
  if (keep != 0) {
    std::string keptPath = path + ".x";
    if (platform::Exists(keptPath)) host.Remove(keptPath);
    if (platform::Exists(path)) host.Rename(path, keptPath);
  } else if (platform::Exists(path)) {
    host.Remove(path);
  }
  accessLogOn = true;
}

}  // namespace Data

namespace Data::Internal {

void LogIfOn(std::initializer_list<std::string_view> pieces) {
  if (!accessLogOn) return;
  std::string message;
  for (std::string_view piece : pieces) message += piece;
  WriteDatabaseLog(message);
}

}  // namespace Data::Internal
