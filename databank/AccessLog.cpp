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

// Opens the log for appending on every call and writes one stamped line; when the open fails, the
// line is dropped without notice.
void WriteDatabaseLog(const std::string& message) {
  std::string line = Forms::LogStamp(platform::Now()) + "| " + message + "\r\n";
  if (auto file = platform::Open(LogPath(), platform::OpenMode::Append)) file->Write(line);
}

void StartDatabaseLog(int16_t keep) {
  accessLog.Start(LogPath(), keep != 0);
}

}  // namespace Data

namespace Data::Internal {

// Tests the switch first, so a call while the log is off joins no pieces and opens no file.
void LogIfOn(std::initializer_list<std::string_view> pieces) {
  if (!accessLog.On()) return;
  std::string message;
  for (std::string_view piece : pieces) message += piece;
  WriteDatabaseLog(message);
}

}  // namespace Data::Internal
