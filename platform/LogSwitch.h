// The switch of a module's own log and the start-log rule that every module's log follows.
#pragma once

#include <string>

namespace platform {

// The start-log rule: with keepPrevious the log at `path` becomes path + ".x" (replacing an older
// copy), otherwise it is deleted. Writes nothing.
void DisposeOfPreviousLog(const std::string& path, bool keepPrevious);

// Off at start; starting the log disposes of the previous one and turns the switch on, and it
// stays on until the program ends. The module tests On() before it writes a line.
class LogSwitch {
 public:
  // Disposes of the previous log at `path` by the start-log rule, then turns the switch on.
  void Start(const std::string& path, bool keepPrevious);
  bool On() const { return on; }
  // Off again, as at program start (for the tests).
  void Reset() { on = false; }

 private:
  bool on = false;
};

}  // namespace platform
