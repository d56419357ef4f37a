// Starting programs from Windows command lines, without a shell and without waiting.
#include <vector>

#include "platform/CommandLine.h"
#include "platform/Forms.h"
#include "platform/win32/Win32Host.h"
#include "platform/win32/WindowsApi.h"

namespace platform {
namespace {

// The window states of the callers are the ShowWindow numbers themselves (SW_HIDE,
// SW_SHOWNORMAL, SW_SHOWMINIMIZED, SW_SHOWMAXIMIZED, SW_SHOWNOACTIVATE, SW_SHOWMINNOACTIVE).
WORD ShowCommand(int windowState) {
  switch (windowState) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 4:
    case 6:
      return static_cast<WORD>(windowState);
  }
  return SW_SHOWNORMAL;
}

bool CreateProgram(const std::string& commandLine, int windowState) {
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = ShowCommand(windowState);
  PROCESS_INFORMATION process{};
  std::vector<char> line(commandLine.begin(), commandLine.end());
  line.push_back('\0');  // CreateProcessA may write into the line, so it gets a copy
  if (!::CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
    return false;
  }
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
  return true;
}

// Opens a document (or starts a program) the way the shell does. The arguments after the first
// go to it as its parameters, quoted again where they hold blanks.
bool OpenThroughShell(const std::vector<std::string>& arguments, int windowState) {
  if (arguments.empty() || arguments.front().empty()) return false;
  std::string parameters;
  for (size_t index = 1; index < arguments.size(); ++index) {
    if (!parameters.empty()) parameters += ' ';
    const std::string& argument = arguments[index];
    bool quote = argument.empty() || argument.find_first_of(" \t") != std::string::npos;
    parameters += quote ? "\"" + argument + "\"" : argument;
  }
  HINSTANCE result = ::ShellExecuteA(nullptr, nullptr, arguments.front().c_str(),
                                     parameters.empty() ? nullptr : parameters.c_str(), nullptr,
                                     ShowCommand(windowState));
  // Values above 32 mean success.
  return reinterpret_cast<INT_PTR>(result) > 32;
}

}  // namespace

bool Win32Host::StartProgram(const std::string& commandLine, int windowState) {
  std::vector<ProgramChoice> choices = ProgramChoices(commandLine);
  if (choices.empty()) return false;
  // "Start" is a command of the Windows shell, not a program.
  if (Forms::EqualsIgnoringCase(choices.front().program, "start")) {
    return OpenThroughShell(SplitArguments(choices.front().rest), windowState);
  }
  if (CreateProgram(commandLine, windowState)) return true;
  // A line that names a document (an existing file that is no program) opens it.
  for (const ProgramChoice& choice : choices) {
    FileFacts facts = Stat(choice.program);
    if (!facts.exists || facts.isFolder) continue;
    std::vector<std::string> arguments = SplitArguments(choice.rest);
    arguments.insert(arguments.begin(), choice.program);
    return OpenThroughShell(arguments, windowState);
  }
  return false;
}

}  // namespace platform
