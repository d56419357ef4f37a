// Databank access set-up and the turning of databank names into file paths.
#include <string>

#include "databank/Data.h"
#include "databank/internal/AccessLog.h"
#include "databank/internal/Caches.h"
#include "platform/Platform.h"

namespace Data {
namespace {

// The path the memo holds for the name; nullptr when caching is off or the name is another.
const std::string* RememberedPath(const std::string& name) {
  return cachingOff ? nullptr : LastResolved.Find(name);
}

}  // namespace

void SettleTemporaryFolder(std::string& folder) {
  folder = Query(LocationIndex, "Temporary path");
  if (!folder.empty()) return;
  for (const char* variable : {"Kelo", "TEMP", "TMP"}) {
    folder = platform::Environment(variable);
    if (!folder.empty()) break;
  }
  if (folder.empty()) folder = platform::CurrentHost().ProgramFolder();
  // The first application that starts without the entry fixes the folder for all others.
  Set(LocationIndex, "Temporary path", folder);
}

void InitDatabankAccess() {
  initInProgress = true;
  SettleTemporaryFolder(tempDir);
  runPath = platform::CurrentHost().ProgramFolder();
  Internal::LogIfOn(
      {"Innitialized databank access with tempdir [", tempDir, "], runpath [", runPath, "]"});
  Internal::LogIfOn({"   "});
  initInProgress = false;
}

std::string ResolveDatabankPath(const std::string& name) {
  if (const std::string* remembered = RememberedPath(name)) return *remembered;
  if (tempDir.empty() && !initInProgress) InitDatabankAccess();
  std::string path;
  if (!runPath.empty() && name.find(':') == std::string::npos) path = runPath + "\\";
  path += name;
  if (!path.empty() && path.front() == '\\') path = tempDir + path;
  // Stored only now: a nested resolution inside InitDatabankAccess must not pair this name with
  // another name's path.
  if (!cachingOff) LastResolved.Remember(name, path);
  return path;
}

std::string FirstFreeNumberedPath(std::string& folder) {
  if (folder.empty() || folder.back() != '\\') folder += "\\";
  for (int64_t number = 1;; ++number) {
    std::string candidate = folder + std::to_string(number);
    if (!platform::Exists(candidate)) return candidate;
  }
}

}  // namespace Data

namespace Data::Internal {

const std::string& ResolvedPath(const std::string& name, std::string& storage) {
  if (const std::string* remembered = RememberedPath(name)) return *remembered;
  storage = ResolveDatabankPath(name);
  return storage;
}

}  // namespace Data::Internal
