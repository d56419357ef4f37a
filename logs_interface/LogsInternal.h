// Internals of the File module's logs part, shared between its own sources only.
#pragma once

#include <string>

namespace File::internal {

// The log the File module itself writes to while InterfaceLogOn.
inline const std::string InterfaceLogName = "CFP_use.log";

// Turns InterfaceLogOn off again (for ResetForTests).
void ResetLogSwitch();

}  // namespace File::internal
