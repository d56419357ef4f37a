// Windows command lines: where the program's name ends and how the rest splits into arguments.
// Internal to the platform layer (both hosts read command lines by these rules).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// One way to read the program's name off a command line, with the text that follows it.
struct ProgramChoice {
  std::string program;
  std::string_view rest;
};

// The readings to try, in order. A quoted name gives one reading (up to the closing quote). An
// unquoted one gives the first word, then the first two words with the blanks between them, and so
// on, as Windows tries an unquoted name that contains blanks.
std::vector<ProgramChoice> ProgramChoices(std::string_view commandLine);

// Splits the arguments after the program's name by the Windows rules: blanks and tabs separate;
// double quotes group and are removed; 2n backslashes before a quote give n backslashes and the
// quote groups, 2n+1 give n backslashes and a literal quote; other backslashes are literal; two
// quotes inside a quoted part give a literal quote and end the quoted part.
std::vector<std::string> SplitArguments(std::string_view text);

}  // namespace platform
