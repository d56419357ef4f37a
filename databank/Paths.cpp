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
  InitInProgress = true;
  TempDir = Query(kLocationIndex, "Temporary path");
  bool indexHadNoEntry = TempDir.empty();
  for (const char* variable : {"Kelo", "TEMP", "TMP"}) {
    if (!TempDir.empty()) break;
    TempDir = platform::Environment(variable);
  }
  if (TempDir.empty()) TempDir = platform::CurrentHost().ProgramFolder();
  // The choice is recorded so that every application of the machine uses the same folder.
  if (indexHadNoEntry) Set(kLocationIndex, "Temporary path", TempDir);
  RunPath = platform::CurrentHost().ProgramFolder();
  Internal::LogIfOn(
      {"Innitialized databank access with tempdir [", TempDir, "], runpath [", RunPath, "]"});
  Internal::LogIfOn({"   "});
  InitInProgress = false;
}

std::string ResolveDatabankPath(const std::string& name) {
  if (!CachingOff && name == LastResolvedName) return LastResolvedPath;
  if (TempDir.empty() && !InitInProgress) InitDatabankAccess();
  std::string path;
  if (!RunPath.empty() && name.find(':') == std::string::npos) path = RunPath + "\\";
  path += name;
  if (!path.empty() && path.front() == '\\') path = TempDir + path;
  // Stored only now: a nested resolution inside InitDatabankAccess must not pair this name with
  // another name's path.
  if (!CachingOff) {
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
  if (!CachingOff && name == LastResolvedName) return LastResolvedPath;
  storage = ResolveDatabankPath(name);
  return storage;
}

}  // namespace Data::Internal
