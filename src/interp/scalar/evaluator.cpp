/*
 * Evaluates an expression in one pass: the reader calls the Evaluator for each step, which
 * computes at once in doubles and keeps its side effects in the shared InterpreterGlobals. A
 * failed step sets EvalError and the reading goes on with a value; only too deep nesting breaks it
 * off.
 */
#include <cstdint>
#include <limits>

#include "interp/fktint.h"
#include "interp/language/reader.h"
#include "interp/scalar/evaluation.h"
#include "interp/scalar/functions.h"
#include "interp/scalar/operators.h"

namespace orvana {
namespace {

// Computes each step as the reading reaches it.
struct Evaluator {
  using Value = double;
  InterpreterGlobals& g;
  double x;

  double Number(double v) const { return v; }
  double VariableX() const { return x; }
  double VariableQ() const { return g.VarQ; }
  // Read at the moment P is reached, so a ";" applied earlier in the text already shows here.
  double VariableP() const { return g.ParamP; }
  double VariableR() const { return g.ParamR; }
  double ConstantK(int i) const { return g.ConstK[i - 1]; }
  double Negate(double v) const { return -v; }
  double IntegerPart(double v) const { return IntegerBracket(v); }
  double Absolute(double v) const { return std::fabs(v); }
  double Binary(char op, double l, double r) const { return ApplyOperator(op, l, r, g); }
  double Function(int code, double t) const { return ApplyFunction(code, t, g); }
  void Fail() const { g.EvalError = 1; }
};

}  // namespace

// -2.5 becomes trunc(-3.5) = -3, and -2 becomes -3.
double IntegerBracket(double v) {
  if (v >= 0) return std::trunc(v);
  return static_cast<double>(std::trunc(static_cast<long double>(v) - 1));
}

double EvalExpression(const std::string& text, double x) { return EvalExpression(text, x, Globals()); }

double EvalExpression(const std::string& text, double x, InterpreterGlobals& g) {
  // Positions are 32-bit, and halving the limit leaves room for the zeros that normalising
  // inserts.
  if (text.empty() || text.size() > std::numeric_limits<std::int32_t>::max() / 2) {
    g.EvalError = 1;
    return 0;
  }
  EvalState state;
  state.Text = NormaliseExpression(text);
  state.X = x;
  state.Length = static_cast<std::int32_t>(state.Text.size());
  // Must come before the reading, since it clears EvalError and would wipe out the codes set
  // there.
  BeginEvaluation(g);
  Evaluator evaluator{g, x};
  Reader<Evaluator> reader(state, evaluator);
  double v;
  try {
    v = reader.ParseExpression();
  } catch (const NestingTooDeep&) {
    g.EvalError = 1;
    return 0;
  }
  return ClampResult(v, g);
}

// Code 4 replaces any earlier code; a NaN fails the comparison and is returned unchanged.
double ClampResult(double v, InterpreterGlobals& g) {
  if (v > OverflowLimit) {
    g.EvalError = 4;
    return OverflowLimit;
  }
  return v;
}

}  // namespace orvana
