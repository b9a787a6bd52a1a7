// The scalar reading's own rules that the compiled form repeats exactly.
#pragma once

#include "interp/fktint.h"

namespace orvana {

// The integer bracket "[...]": truncation for v >= 0, truncation of v - 1
// below, so that negative whole numbers come out one lower.
double IntegerBracket(double v);

// The final step of an evaluation: only the upper side is clamped.
double ClampResult(double v, InterpreterGlobals& g);

}  // namespace orvana
