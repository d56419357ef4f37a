// Creating a databank with its header entries, and deleting it for real or by its flag.
#include <string>

#include "databank/Data.h"
#include "databank/internal/Caches.h"
#include "platform/Forms.h"
#include "platform/Platform.h"

namespace Data {

void CreateDatabank(const std::string& name) {
  std::string path = ResolveDatabankPath(name);
  if (path.empty() || path.back() == '\\') return;
  platform::FileFacts facts = platform::Stat(path);
  if (facts.isFolder) return;
  if (!facts.exists) {
    // Created exclusively: a file another program made meanwhile is completed, not emptied.
    if (auto file = platform::Open(path, platform::OpenMode::CreateNew)) {
      // A header cut short would stay as a broken first line: the file goes again instead.
      if (!file->Write("INTERNAL FLAG = EXISTS!\r\nTDS = " + Forms::TimeDateStamp(platform::Now()) +
                       "\r\n") ||
          !file->Sync()) {
        file.reset();
        platform::CurrentHost().Remove(path);
        return;
      }
      platform::CurrentHost().SyncFolder(path);
      return;
    }
    facts = platform::Stat(path);
    if (!Internal::IsFile(facts)) return;
  }
  if (Query(name, "TDS").empty()) Set(name, "TDS", Forms::GeneralDateTime(facts.modified));
  if (Query(name, "INTERNAL FLAG") != "EXISTS!") Set(name, "INTERNAL FLAG", "EXISTS!");
}

void DeleteDatabank(const std::string& name) {
  std::string path = ResolveDatabankPath(name);
  if (!platform::Exists(path)) return;
  if (Forms::UpperCase(Forms::Trim(Query(name, "Unreal delete"))) == "YES") {
    Set(name, "INTERNAL FLAG", "DELETED!");
    return;
  }
  platform::CurrentHost().Remove(path);
}

}  // namespace Data
