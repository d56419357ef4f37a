// Databank access set-up and the turning of databank names into file paths.
#include <string>

#include "databank/Data.h"
#include "databank/internal/AccessLog.h"
#include "databank/internal/Caches.h"
#include "platform/Platform.h"

namespace Data {
namespace {

const std::string kLocationIndex = "C:\\FileLoc";

}  // namespace

void InitDatabankAccess() {
  initInProgress = true;
  tempDir = Query(kLocationIndex, "Temporary path");
  bool indexHadNoEntry = tempDir.empty();
  for (const char* variable : {"Kelo", "TEMP", "TMP"}) {
    if (!tempDir.empty()) break;
    tempDir = platform::Environment(variable);
  }
  if (tempDir.empty()) tempDir = platform::CurrentHost().ProgramFolder();
  // The choice is recorded so that every application of the machine uses the same folder.
  if (indexHadNoEntry) Set(kLocationIndex, "Temporary path", tempDir);
  runPath = platform::CurrentHost().ProgramFolder();
  Internal::LogIfOn(
      {"Innitialized databank access with tempdir [", tempDir, "], runpath [", runPath, "]"});
  Internal::LogIfOn({"   "});
  initInProgress = false;
}

std::string ResolveDatabankPath(const std::string& name) {
  if (!cachingOff && name == LastResolvedName) return LastResolvedPath;
  if (tempDir.empty() && !initInProgress) InitDatabankAccess();
  std::string path;
  if (!runPath.empty() && name.find(':') == std::string::npos) path = runPath + "\\";
  path += name;
  if (!path.empty() && path.front() == '\\') path = tempDir + path;
  // Stored only now: a nested resolution inside InitDatabankAccess must not pair this name with
  // another name's path.
  if (!cachingOff) {
    LastResolvedName = name;
    LastResolvedPath = path;
  }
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
  if (!cachingOff && name == LastResolvedName) return LastResolvedPath;
  storage = ResolveDatabankPath(name);
  return storage;
}

}  // namespace Data::Internal
