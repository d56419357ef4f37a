// Shared between the form files of the platform layer; not for other modules.
#pragma once

#include <string>

namespace Forms::internal {

// A fraction in [0, 1) as a point and at most seven significant digits, always in fixed form.
std::string FractionDigits(float fraction);

}  // namespace Forms::internal
