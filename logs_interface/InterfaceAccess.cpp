// Interface-file access: the interface temporary folder and the mapping of names to full paths.
#include "logs_interface/File.h"

#include "databank/Data.h"
#include "logs_interface/LogsInternal.h"
#include "platform/Platform.h"

namespace File {

namespace {

const std::string LocationIndex = "C:\\FileLoc";
const std::string TemporaryPathKey = "Temporary path";

std::string interfaceTempFolder;
bool initialising = false;

// The last input of MapInterfacePath and its result, stored as one pair. Until the first mapping
// there is no pair, so an empty input is mapped too (settling the temporary folder) rather than
// answered with an empty path that nothing can open.
bool haveRememberedMapping = false;
std::string rememberedInput;
std::string rememberedResult;

std::string FirstTemporaryFolderSource() {
  auto& host = platform::CurrentHost();
  for (const char* variable : {"Kelo", "TEMP", "TMP"}) {
    std::string value = host.Environment(variable);
    if (!value.empty()) return value;
  }
  return host.ProgramFolder();
}

}  // namespace

std::string MapInterfacePath(const std::string& path) {
  if (haveRememberedMapping && path == rememberedInput) return rememberedResult;
  if (interfaceTempFolder.empty() && !initialising) InitInterfaceAccess();
  std::string result = path;
  if (result.find(':') == std::string::npos)
    result = platform::CurrentHost().ProgramFolder() + "\\" + result;
  if (result.starts_with('\\')) result = interfaceTempFolder + result;
  // Stored only now: the initialisation above may have mapped its own log's name meanwhile.
  haveRememberedMapping = true;
  rememberedInput = path;
  rememberedResult = result;
  return result;
}

void AppendLine(const std::string& path, const std::string& line) {
  auto file = platform::Open(MapInterfacePath(path), platform::OpenMode::Append);
  if (file) file->Write(line + "\r\n");
}

void InitInterfaceAccess() {
  initialising = true;
  interfaceTempFolder = Data::Query(LocationIndex, TemporaryPathKey);
  bool mustRecord = interfaceTempFolder.empty();
  if (mustRecord) {
    interfaceTempFolder = FirstTemporaryFolderSource();
    // The first application that starts without the entry fixes the folder for all others.
    Data::Set(LocationIndex, TemporaryPathKey, interfaceTempFolder);
  }
  if (InterfaceLogOn()) {
    WriteLog(internal::InterfaceLogName,
             "Innitialized interface file access with tempdir [" + interfaceTempFolder + "]");
    WriteLog(internal::InterfaceLogName, "   ");
  }
  initialising = false;
}

std::string InterfaceTempFolder() {
  return interfaceTempFolder;
}

bool InterfaceInitialising() {
  return initialising;
}

void ResetForTests() {
  interfaceTempFolder.clear();
  initialising = false;
  haveRememberedMapping = false;
  rememberedInput.clear();
  rememberedResult.clear();
  internal::ResetLogSwitch();
}

}  // namespace File
