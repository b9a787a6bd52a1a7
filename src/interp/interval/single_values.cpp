/*
 * Runs the scalar evaluator on single operands and gathers value, NaN and error code into an
 * Outcome. Fresh globals serve each run; where the incoming code is irrelevant they start at
 * UntouchedError, so finding it unchanged afterwards means no code was written.
 */
#include "interp/interval/single_values.h"

#include <cmath>
#include <limits>

#include "interp/scalar/evaluation.h"
#include "interp/scalar/functions.h"
#include "interp/scalar/operators.h"

namespace orvana::interval {
namespace {

void Add(double v, std::uint8_t code, Outcome& out) {
  if (code == UntouchedError) {
    if (std::isnan(v)) out.NaN();
    else out.Value(v);
  } else {
    if (std::isnan(v)) out.NaN(code);
    else out.Writes(Point(v), code);
  }
}

}  // namespace

void ScalarOperator(char op, double l, double r, std::uint8_t codes, Outcome& out) {
  const bool readsCode = op == '^' || op == '\\' || op == '~';
  if (!readsCode) {
    InterpreterGlobals g;
    g.EvalError = UntouchedError;
    const double v = orvana::ApplyOperator(op, l, r, g);
    return Add(v, g.EvalError, out);
  }
  // The result may depend on the code already standing, so each possible one gets its own run:
  // codes holding 0 and 3 add two results.
  for (int c = 0; c <= 4; ++c) {
    if (!(codes & Code(c))) continue;
    InterpreterGlobals g;
    g.EvalError = static_cast<std::uint8_t>(c);
    const double v = orvana::ApplyOperator(op, l, r, g);
    Add(v, g.EvalError, out);
  }
}

void ScalarFunction(int code, double t, double p, double q, Outcome& out) {
  InterpreterGlobals g;
  g.EvalError = UntouchedError;
  g.ParamP = p;
  g.VarQ = q;
  const double v = orvana::ApplyFunction(code, t, g);
  Add(v, g.EvalError, out);
}

bool SingleValue(const Enclosed& v, double& out) {
  if (!HasNumber(v)) {
    out = std::numeric_limits<double>::quiet_NaN();
    return v.Nan;
  }
  // Set even when the answer is false, as for a point that may also be NaN.
  out = v.Range.Lo;
  return !v.Nan && IsPoint(v.Range);
}

}  // namespace orvana::interval
