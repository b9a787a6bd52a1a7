// The scalar reading's own rules that the compiled form repeats exactly.
#pragma once

#include <cstdint>

#include "interp/fktint.h"

namespace orvana {

// An EvalError no step ever writes: a step that leaves it there has left the
// code alone, whatever it was.
inline constexpr std::uint8_t UntouchedError = 0xEE;

// The integer bracket "[...]": truncation for v >= 0, truncation of v - 1
// below, so that negative whole numbers come out one lower.
double IntegerBracket(double v);

// The final step of an evaluation: only the upper side is clamped.
double ClampResult(double v, InterpreterGlobals& g);

}  // namespace orvana
