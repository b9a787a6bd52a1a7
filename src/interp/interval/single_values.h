// Where an operand is a single value the interval formulas cannot stand
// for (an infinity, NaN), the reading's own scalar step gives the result:
// exactly what EvalExpression computes there, for each code EvalError may
// hold before it.
#pragma once

#include <cstdint>

#include "interp/interval/flow.h"

namespace orvana::interval {

// l op r for single values l and r; `codes` are those EvalError may hold.
void ScalarOperator(char op, double l, double r, std::uint8_t codes, Outcome& out);

// The function `code` at the single value t, with P the flow's P, which
// must be a single value if the function reads it (and Q likewise).
void ScalarFunction(int code, double t, double p, double q, Outcome& out);

// The single value an enclosed value is, if it is one: a point without
// NaN, or NaN alone.
bool SingleValue(const Enclosed& v, double& out);

}  // namespace orvana::interval
