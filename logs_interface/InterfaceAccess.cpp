// Interface-file access: the interface temporary folder and the mapping of names to full paths.
#include "logs_interface/File.h"

#include "databank/Data.h"
#include "logs_interface/LogsInternal.h"
#include "platform/LastPair.h"
#include "platform/Platform.h"

namespace File {

namespace {

std::string interfaceTempFolder;
bool initialising = false;

// The last input of MapInterfacePath and its result, stored as one pair. Until the first mapping
// there is no pair, so an empty input is mapped too (settling the temporary folder) rather than
// answered with an empty path that nothing can open.
platform::LastPair rememberedMapping;

}  // namespace

std::string MapInterfacePath(const std::string& path) {
  if (const std::string* remembered = rememberedMapping.Find(path)) return *remembered;
  if (interfaceTempFolder.empty() && !initialising) InitInterfaceAccess();
  std::string result = path;
  if (result.find(':') == std::string::npos)
    result = platform::CurrentHost().ProgramFolder() + "\\" + result;
  if (result.starts_with('\\')) result = interfaceTempFolder + result;
  // Stored only now: the initialisation above may have mapped its own log's name meanwhile.
  rememberedMapping.Remember(path, result);
  return result;
}

void AppendLine(const std::string& path, const std::string& line) {
  auto file = platform::Open(MapInterfacePath(path), platform::OpenMode::Append);
  if (file) file->Write(line + "\r\n");
}

void InitInterfaceAccess() {
  initialising = true;
  Data::SettleTemporaryFolder(interfaceTempFolder);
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
  rememberedMapping = {};
  internal::ResetLogSwitch();
}

}  // namespace File
