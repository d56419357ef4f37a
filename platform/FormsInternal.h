// Shared between the form files of the platform layer; not for other modules.
#pragma once

#include <string>

namespace Forms::internal {

// A fraction in [0, 1) as a point and at most seven significant digits, always in fixed form.
// Never the exponent form (1.192093E-07): right after the seconds it would garble the time.
std::string FractionDigits(float fraction);

}  // namespace Forms::internal
