// What every kelo subcommand shares: the exit statuses, the --utf8 conversion of texts, values on
// standard output and messages on standard error, and the refusal of input.
#pragma once

#include <stdexcept>
#include <string>

namespace kelo {

// The exit statuses of the Kelo tools.
enum ExitStatus : int {
  Done = 0,      // found, or done
  NotFound = 1,  // not found, or could not be done
  Refused = 2,   // a usage error or input that the library refuses
};

// Thrown by a subcommand that refuses its input; main prints the message and exits with Refused.
struct RefusedInput : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class Terminal {
 public:
  // With --utf8 the texts of the command line arrive in UTF-8 and values leave in UTF-8;
  // otherwise both are the databanks' code page, byte for byte.
  bool utf8 = false;

  // A text argument (key, value, message, application name) in the databanks' code page; throws
  // RefusedInput when --utf8 is on and the text cannot be written in it.
  std::string Text(const std::string& argument, const std::string& what) const;
  // A databank or interface file named on the command line, as a Windows path text for the
  // library: a text holding ":" is a Windows path already ("C:\FileLoc"), taken like any text;
  // any other is a path of this system (UTF-8, as its file names are), absolute or from the
  // current folder, reached through drive Z:. Throws RefusedInput for a path the code page cannot
  // hold.
  std::string File(const std::string& argument) const;
  // Writes one value and a line end to standard output.
  void PrintValue(const std::string& value) const;
  // Writes a path of this system as it is, and a line end, to standard output.
  void PrintHostPath(const std::string& path) const;
  // Writes "kelo: " and the message to standard error.
  void Say(const std::string& message) const;
  // Writes a message to standard error and returns NotFound, for one-line failure branches.
  ExitStatus NotFoundBecause(const std::string& message) const;
};

// Throws RefusedInput when the key, or the value, cannot be written as a databank line (the
// library's own rule: no "=" or line break in a key, no line break in a value), or the key is
// blank.
void RefuseBrokenEntry(const std::string& key, const std::string& value);

}  // namespace kelo
