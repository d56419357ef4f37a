// The window states in which a started program is asked to show itself, numbered as the program
// receives them (a Windows program in its start-up information, a program here in
// KELO_WINDOW_STATE).
#pragma once

#include <cstdint>

namespace platform {

// Unscoped so that each state is also the number that callers pass and record.
enum StartWindow : int32_t {
  StartHidden = 0,
  StartNormal = 1,
  StartMinimised = 2,
  StartMaximised = 3,
  StartNormalWithoutFocus = 4,
  StartMinimisedWithoutFocus = 6,
};

}  // namespace platform
