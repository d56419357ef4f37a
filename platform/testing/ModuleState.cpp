// Resetting every library module at once, in the order of the layers.
#include "platform/testing/ModuleState.h"

namespace platform::testing {

void ResetAllModules() {
  Data::ResetForTests();
  File::ResetForTests();
  STATUS::ResetForTests();
  IO::ResetForTests();
}

}  // namespace platform::testing
