// The binary operators of the expression language.
#pragma once

#include "interp/fktint.h"

namespace orvana {

// Value of l op r; writes g.EvalError on failure and g.ParamP for ";".
double ApplyOperator(char op, double l, double r, InterpreterGlobals& g);

// The bound on |E·ln B| of "^".
inline constexpr long double PowerRuleBound = 16;

// Whether "^" (with no earlier code above 1) gives B^E as PowerOfPositive(B,
// E, PowerRuleBound) alone: a positive base and an exponent that is not
// multiplied out. Its value is then that one's, or 0 with code 2 beyond the
// bound.
bool TakesPowerOfPositive(double B, double E);

// B to the power E for a negative base B.
double NegativeBasePower(double B, double E, InterpreterGlobals& g);

}  // namespace orvana
