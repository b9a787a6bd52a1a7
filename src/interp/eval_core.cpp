/*
 * Reads an expression's text and computes its value in the same pass, with no stored form in
 * between. EvalExpression normalises the text, calls BeginEvaluation on the shared interpreter
 * globals and lets a Reader drive an Evaluator, whose methods return each step's double at once.
 * Failures travel as a code in EvalError beside the returned number. NormaliseExpression,
 * IntegerBracket and ClampResult also serve CompiledExpression, so a change to them moves both
 * routes together.
 */
#include <charconv>
#include <cstdint>
#include <limits>

#include "fktint.h"
#include "functions.h"
#include "reader.h"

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
  // Taken from g at each use, so a P written by an earlier step is seen by later ones.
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

double WholeNumberValue(std::string_view digits) {
  if (digits.empty()) return 0;
  double v = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v);
  if (ec == std::errc::result_out_of_range) return std::numeric_limits<double>::infinity();
  return v;
}

bool HasNonZeroIntegerDigit(std::string_view run) {
  for (char c : run) {
    if (c == '.') return false;
    if (c != '0') return true;
  }
  return false;
}

std::string PrefixedWithZero(const std::string& text) {
  std::string out = "0";
  out += text;
  return out;
}

// Every "(-X^" becomes "(0-X^". Only X is treated so. The insertion can
// create no new occurrence, so one pass does what repeated search would.
std::string InsertZeroBeforeMinusXPower(const std::string& text) {
  std::string out;
  std::size_t from = 0;
  for (auto at = text.find("(-X^"); at != std::string::npos; at = text.find("(-X^", at + 1)) {
    out.append(text, from, at + 1 - from);
    out += '0';
    from = at + 1;
  }
  out.append(text, from);
  return out;
}

}  // namespace

// Negative values go through v - 1, so whole ones drop too: -2.5 gives -3, and so does -2. Long
// double keeps a value just above -2 from being rounded onto -3 by the subtraction.
double IntegerBracket(double v) {
  if (v >= 0) return std::trunc(v);
  return static_cast<double>(std::trunc(static_cast<long double>(v) - 1));
}

double DecimalRunValue(std::string_view run) {
  std::string digits;
  bool seenPoint = false;
  for (std::size_t i = 0; i < run.size(); ++i) {
    const char c = run[i];
    const bool rejected = c == '\xE9' || (c == '.' && seenPoint);
    // A second point voids the first as well: 1.2.3 yields the digits gathered so far, 12.
    if (rejected) return WholeNumberValue(digits);
    if (c == '.') {
      seenPoint = true;
    } else {
      digits += c;
    }
  }
  if (digits.empty()) return 0;
  double v = 0;
  const auto [end, ec] = std::from_chars(run.data(), run.data() + run.size(), v);
  // from_chars reports overflow and underflow alike; a nonzero digit before the point tells them
  // apart.
  if (ec == std::errc::result_out_of_range)
    return HasNonZeroIntegerDigit(run) ? std::numeric_limits<double>::infinity() : 0.0;
  return v;
}

std::string NormaliseExpression(std::string text) {
  for (char& c : text)
    if (c == ',') c = '.';
  if (text.size() > 1) {
    std::erase(text, ' ');
    // Keeps front() valid below when the text was all spaces.
    if (text.empty()) text.push_back(' ');
  }
  if (text.front() == '-') text = PrefixedWithZero(text);
  if (text.front() == '+') text = PrefixedWithZero(text);
  return InsertZeroBeforeMinusXPower(text);
}

double EvalExpression(const std::string& text, double x) {
  InterpreterGlobals& g = Globals();
  // Half the range leaves room for the zeros inserted while normalising, so Length still fits.
  if (text.empty() || text.size() > std::numeric_limits<std::int32_t>::max() / 2) {
    g.EvalError = 1;
    return 0;
  }
  EvalState state;
  state.Text = NormaliseExpression(text);
  state.X = x;
  state.Length = static_cast<std::int32_t>(state.Text.size());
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

double ClampResult(double v, InterpreterGlobals& g) {
  // Only the upper side is limited; large negative values and NaN pass unchanged.
  if (v > OverflowLimit) {
    g.EvalError = 4;
    return OverflowLimit;
  }
  return v;
}

}  // namespace orvana
