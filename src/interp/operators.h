// The binary operators of the expression language.
#pragma once

#include "fktint.h"

namespace orvana {

// Priority of an operator character: 1..3 for operators, 0 for closing
// characters and for anything else (`valid` tells which).
std::uint8_t OperatorPriority(char c, bool& valid);

// Value of l op r; writes g.EvalError on failure and g.ParamP for ";".
double ApplyOperator(char op, double l, double r, InterpreterGlobals& g);

// B to the power E for a negative base B.
double NegativeBasePower(double B, double E, InterpreterGlobals& g);

}  // namespace orvana
