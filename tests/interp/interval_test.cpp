// The interval reading against the evaluator: on generated expressions and
// random boxes every value EvalExpression gives inside a box lies in the
// enclosure, and a box claimed continuous holds no jump. Tables for the
// sharp cases and for what cannot be verified.
// ORVANA_INTERVAL_CASES=N raises the number of generated expressions.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "interp/fktint.h"
#include "interp/interval.h"

namespace orvana::test {
namespace {

// Compares two readings of one expression: EvalExpression at single points and IntervalExpression
// over a box of X and Q. ExpressionGenerator makes the texts, BoxGenerator the boxes and the
// points inside them; the first test checks containment at those points and, where continuity is
// claimed, passes segments to HoldsJump. The second test compares tabulated boxes with known
// ranges. Both readings start from the state Globals builds, which keeps P, R and K the same on
// both sides.
constexpr double P = 1.75;

InterpreterGlobals Globals(double q) {
  InterpreterGlobals g;
  g.VarQ = q;
  g.ParamP = P;
  g.ParamR = 0.5;
  g.ConstK = {1.5, -2, 3, 0, 7};
  return g;
}

// The state is built anew for each call, so a code or a stored P from one evaluation cannot reach
// the next. It is declared before the scope and therefore outlives it.
double Evaluate(const std::string& text, double x, double q) {
  InterpreterGlobals g = Globals(q);
  GlobalsScope scope(g);
  return EvalExpression(text, x);
}

Enclosure Enclose(const std::string& text, Interval x, Interval q) {
  return IntervalExpression(text).Evaluate(x, q, Globals(0));
}

// Expressions over everything the interval reading covers.
class ExpressionGenerator {
 public:
  explicit ExpressionGenerator(unsigned seed) : random_(seed) {}

  std::string Expression(int depth = 0) {
    std::string text = Operand(depth);
    // Zero to two operators, so one to three operands at each level.
    const int operators = Pick(3);
    for (int i = 0; i < operators; ++i) text += Choose(Operators) + Operand(depth);
    return text;
  }

 private:
  // X and Q stand twice, so each is drawn in 2 of 25 cases. "\xC9" is one Windows-1252 byte, which
  // the evaluator reads as the constant e.
  inline static const std::vector<std::string> Atoms = {
      "X", "Q", "X", "Q", "P", "R", "PI", "PHI", "\xC9", "K1", "K2", "K9", "0", "1", "2", "3", "0.5",
      "7", "10", "0.001", "1.2345678901234", "99999", "50", "2.5", "16"};
  inline static const std::vector<std::string> Operators = {"+", "-", "*", "/", "%", "~", "^", "\\",
                                                             "<", ">", "&", "#", "\xB7", "+", "-", "*"};
  // Openers and closers are drawn independently: "(X]" and "(X" occur, and the reader accepts
  // both. "-" opens nothing, so the closer after it may end an outer bracket early.
  inline static const std::vector<std::string> Openers = {"(", "[", "|", "(-X^", "-"};
  inline static const std::vector<std::string> Closers = {")", "]", "|", "", ")"};
  // Abbreviations are mixed in on purpose; IN is one the evaluator answers with 0 and code 1, so
  // failing calls are covered as well.
  inline static const std::vector<std::string> Names = {
      "SQR", "SQRT", "EXP", "LN", "ABS", "SIN", "COS", "TAN", "ARCCOS", "LG", "ARCTAN", "SINH", "COSH",
      "TANH", "INT", "SGN", "COT", "LD", "ARCSIN", "ARSINH", "ARCOSH", "ARTANH", "SEC", "GAUSS",
      "WURZEL", "WURZEL3", "EHOCH", "WURZEL4", "W3", "W4", "LOG", "CSC", "WP", "VORZEICHEN", "FRAC",
      "EXPP", "HEAVISIDE", "SINW", "COSW", "TANW", "COTW", "ARCTANW", "ARCSINW", "GSUMME", "ARCCOT",
      "ARCSEC", "ARCCSC", "S", "W", "A", "ARCS", "HEA", "IN"};

  std::string Operand(int depth) {
    // From depth 3 on only atoms are drawn, which ends the recursion. Above that half the operands
    // are atoms, a fifth brackets and three tenths calls.
    const int kind = depth > 2 ? 0 : Pick(10);
    if (kind <= 4) return (Pick(6) == 0 ? "-" : "") + Choose(Atoms);
    if (kind <= 6) return Choose(Openers) + Expression(depth + 1) + Choose(Closers);
    return Choose(Names) + "(" + Expression(depth + 1) + Choose(Closers);
  }

  int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
  const std::string& Choose(const std::vector<std::string>& from) {
    return from[static_cast<std::size_t>(Pick(static_cast<int>(from.size())))];
  }

  std::mt19937 random_;
};

// Boxes at full precision: random 53-bit centres, widths from 1e-12 to 10.
class BoxGenerator {
 public:
  explicit BoxGenerator(unsigned seed) : random_(seed) {}

  Interval Side() {
    const double centre = std::uniform_real_distribution<double>(-6, 6)(random_);
    // The exponent is uniform, not the width, so tiny boxes come as often as wide ones: -12 gives
    // 1e-12, 0 gives 1.
    const double width = std::pow(10.0, std::uniform_real_distribution<double>(-12, 1)(random_));
    return {centre - width / 2, centre + width / 2};
  }

  // Ends and corners first, then inside.
  double Inside(Interval side, int i) {
    if (i == 0) return side.Lo;
    if (i == 1) return side.Hi;
    const double t = std::uniform_real_distribution<double>(0, 1)(random_);
    // Rounding in the sum may step past an end; a point outside the box would then fail without
    // cause.
    return std::clamp(side.Lo + t * (side.Hi - side.Lo), side.Lo, side.Hi);
  }

 private:
  std::mt19937_64 random_;
};

std::string Describe(const std::string& text, Interval x, Interval q) {
  std::ostringstream out;
  // 17 significant digits identify a double, so a reported box can be entered again exactly.
  out.precision(17);
  out << "\"" << text << "\" on X in [" << x.Lo << ", " << x.Hi << "], Q in [" << q.Lo << ", " << q.Hi << "]";
  return out.str();
}

// Along the segment from a to b, halving towards the larger difference: a
// jump keeps its size, a continuous function's difference shrinks to the
// effect of one rounding (which roots near 0 magnify: a cube root turns
// 1e-16 into 5e-6).
bool HoldsJump(const std::string& text, double ax, double aq, double bx, double bq) {
  double s = 0;
  double t = 1;
  auto at = [&](double u) { return Evaluate(text, ax + u * (bx - ax), aq + u * (bq - aq)); };
  for (int i = 0; i < 80; ++i) {
    const double m = (s + t) / 2;
    // Stops once s and t are neighbouring doubles. Close to 0 the midpoints stay representable
    // much longer, and there the 80 passes are the limit.
    if (m <= s || m >= t) break;
    // The larger half holds at least half of the difference. For a step from 0 to 1 at u = 0.3, m
    // = 0.5 moves t and m = 0.25 moves s, so the step stays between them.
    if (std::fabs(at(m) - at(s)) >= std::fabs(at(t) - at(m))) t = m;
    else s = m;
  }
  const double u = at(s);
  const double v = at(t);
  // Absolute near 0, relative for large values: at u = 1000 the bound is 1.001. With NaN at either
  // end the comparison is false and no jump is reported.
  return std::fabs(u - v) > 1e-3 * (1 + std::fabs(u));
}

TEST(IntervalExpression, EnclosesEveryValueOnGeneratedExpressions) {
  const char* scale = std::getenv("ORVANA_INTERVAL_CASES");
  // A text without a leading number gives 0 cases; the count at the end then fails, since 0 > 0 is
  // false.
  const int cases = scale ? std::atoi(scale) : 3000;
  ExpressionGenerator expressions(20261217);
  BoxGenerator boxes(7);
  int checkedContinuous = 0;
  for (int i = 0; i < cases && !HasFailure(); ++i) {
    const std::string text = expressions.Expression();
    const IntervalExpression expression(text);
    ASSERT_EQ(expression.Unverifiable(), "") << text;
    for (int b = 0; b < 4 && !HasFailure(); ++b) {
      const Interval x = boxes.Side();
      // In the first box Q is the single value x.Lo, so at the lower end of X differences such as
      // X-Q cancel to exactly 0.
      const Interval q = b == 0 ? Interval{x.Lo, x.Lo} : boxes.Side();
      const Enclosure e = expression.Evaluate(x, q, Globals(0));
      for (int k = 0; k < 12; ++k) {
        // k = 0 to 8 pairs low end, high end and inside point of X with those of Q; k = 9 to 11
        // goes back to the low end of Q.
        const double px = boxes.Inside(x, k % 3);
        const double pq = boxes.Inside(q, k / 3 % 3);
        const double v = Evaluate(text, px, pq);
        // NaN compares false with both bounds and would count as outside.
        if (std::isnan(v)) continue;
        EXPECT_TRUE(e.Value.Lo <= v && v <= e.Value.Hi)
            << Describe(text, x, q) << ": value " << v << " at (" << px << ", " << pq << ") outside ["
            << e.Value.Lo << ", " << e.Value.Hi << "]";
      }
      if (!e.Continuous) continue;
      ++checkedContinuous;
      for (int k = 0; k < 2; ++k) {
        const double ax = boxes.Inside(x, 2), aq = boxes.Inside(q, 2);
        const double bx = boxes.Inside(x, 2), bq = boxes.Inside(q, 2);
        EXPECT_FALSE(HoldsJump(text, ax, aq, bx, bq)) << Describe(text, x, q) << " claimed continuous";
      }
    }
  }
  // Keeps the jump check from passing idle: 3000 cases need at least 751 boxes claimed continuous.
  EXPECT_GT(checkedContinuous, cases / 4);
}

// Where the range is known exactly the enclosure holds it and is hardly
// wider: monotone pieces, extrema of sine and cosine, even powers over 0.
TEST(IntervalExpression, SharpCasesAreTight) {
  struct Row {
    std::string text;
    Interval x, q;
    double lo, hi;
    bool continuous;
    // Filled in by default with the row's own line, so it has to stay last and out of the rows.
    int line = __builtin_LINE();
  };
  const double e = std::exp(1.0);
  const double gauss = 2.506628274631;
  // Multiplying the ends of [-1, 2] would give X*X a lower bound of -2; the row demands 0. The
  // GAUSS row has its maximum inside, at X = 0, and its minimum at the end farther from 0.
  const Row rows[] = {
      {"X*X", {-1, 2}, {0, 0}, 0, 4, true},
      {"X^2", {-1, 2}, {0, 0}, 0, 4, true},
      {"X^4", {-2, 1}, {0, 0}, 0, 16, true},
      {"X^10", {-1, 0.5}, {0, 0}, 0, 1, true},
      {"X^3", {-1, 2}, {0, 0}, -1, 8, true},
      {"X*X+Q*Q-4", {2, 2}, {0, 0}, 0, 0, true},
      {"(X*X+Q*Q-4)^2", {2, 2}, {0, 0}, 0, 0, true},
      {"X-1", {1, 1}, {0, 0}, 0, 0, true},
      {"X*X+Q*Q", {-1, 1}, {-0.5, 2}, 0, 5, true},
      {"SIN(X)", {0, 3}, {0, 0}, 0, 1, true},
      {"SIN(X)", {-2, -1}, {0, 0}, -1, std::sin(-1.0), true},
      {"COS(X)", {-1, 1}, {0, 0}, std::cos(1.0), 1, true},
      {"COS(X)", {3, 4}, {0, 0}, -1, std::cos(4.0), true},
      {"TAN(X)", {0, 1}, {0, 0}, 0, std::tan(1.0), true},
      {"EXP(X)", {0, 1}, {0, 0}, 1, e, true},
      {"LN(X)", {1, e}, {0, 0}, 0, 1, true},
      {"SQRT(X)", {4, 9}, {0, 0}, 2, 3, true},
      {"ARCTAN(X)", {-1, 1}, {0, 0}, -std::atan(1.0), std::atan(1.0), true},
      {"COSH(X)", {-1, 2}, {0, 0}, 1, std::cosh(2.0), true},
      {"GAUSS(X)", {-1, 2}, {0, 0}, std::exp(-2.0) / gauss, 1 / gauss, true},
      {"|X|", {-3, 2}, {0, 0}, 0, 3, true},
      {"1/X", {1, 2}, {0, 0}, 0.5, 1, true},
      {"SGN(X)", {1, 2}, {0, 0}, 1, 1, true},
      {"INT(X)", {0.25, 0.75}, {0, 0}, 0, 0, true},
      {"X%3", {7, 7.25}, {0, 0}, 1, 1, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("row at line " + std::to_string(row.line) + ": " + row.text);
    const Enclosure got = Enclose(row.text, row.x, row.q);
    EXPECT_LE(got.Value.Lo, row.lo);
    EXPECT_GE(got.Value.Hi, row.hi);
    // The two checks before allow no shortfall; these limit the excess to 4e-15, scaled by the
    // bound once it exceeds 1, so 6.4e-14 for an upper bound of 16.
    EXPECT_NEAR(got.Value.Lo, row.lo, 4e-15 * std::max(1.0, std::fabs(row.lo)));
    EXPECT_NEAR(got.Value.Hi, row.hi, 4e-15 * std::max(1.0, std::fabs(row.hi)));
    EXPECT_EQ(got.Continuous, row.continuous);
  }
}

}  // namespace
}  // namespace orvana::test
