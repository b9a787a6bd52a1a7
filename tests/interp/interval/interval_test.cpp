// The interval reading against the evaluator: on generated expressions and
// random boxes every value EvalExpression gives inside a box lies in the
// enclosure, and a box claimed continuous holds no jump. Tables for the
// sharp cases and for what cannot be verified.
// ORVANA_INTERVAL_CASES=N raises the number of generated expressions.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "interp/fktint.h"
#include "interp/interval.h"

namespace orvana::test {
namespace {

InterpreterGlobals Globals(double q, double p = 1.75) {
  InterpreterGlobals g;
  g.VarQ = q;
  g.ParamP = p;
  g.ParamR = 0.5;
  g.ConstK = {1.5, -2, 3, 0, 7};
  return g;
}

double Evaluate(const std::string& text, double x, double q, double p = 1.75) {
  InterpreterGlobals g = Globals(q, p);
  return EvalExpression(text, x, g);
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
    const int operators = Pick(3);
    for (int i = 0; i < operators; ++i) text += Choose(Operators) + Operand(depth);
    return text;
  }

 private:
  inline static const std::vector<std::string> Atoms = {
      "X", "Q", "X", "Q", "P", "R", "PI", "PHI", "\xC9", "K1", "K2", "K9", "0", "1", "2", "3", "0.5",
      "7", "10", "0.001", "1.2345678901234", "99999", "50", "2.5", "16"};
  inline static const std::vector<std::string> Operators = {"+", "-", "*", "/", "%", "~", "^", "\\",
                                                             "<", ">", "&", "#", "\xB7", "+", "-", "*"};
  inline static const std::vector<std::string> Openers = {"(", "[", "|", "(-X^", "-"};
  inline static const std::vector<std::string> Closers = {")", "]", "|", "", ")"};
  inline static const std::vector<std::string> Names = {
      "SQR", "SQRT", "EXP", "LN", "ABS", "SIN", "COS", "TAN", "ARCCOS", "LG", "ARCTAN", "SINH", "COSH",
      "TANH", "INT", "SGN", "COT", "LD", "ARCSIN", "ARSINH", "ARCOSH", "ARTANH", "SEC", "GAUSS",
      "WURZEL", "WURZEL3", "EHOCH", "WURZEL4", "W3", "W4", "LOG", "CSC", "WP", "VORZEICHEN", "FRAC",
      "EXPP", "HEAVISIDE", "SINW", "COSW", "TANW", "COTW", "ARCTANW", "ARCSINW", "GSUMME", "ARCCOT",
      "ARCSEC", "ARCCSC", "S", "W", "A", "ARCS", "HEA", "IN"};

  std::string Operand(int depth) {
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

// Boxes at full precision: random 53-bit centres, some near the whole and
// half numbers where steps and domains change, some far out; widths from
// 1e-14 to 30.
class BoxGenerator {
 public:
  explicit BoxGenerator(unsigned seed) : random_(seed) {}

  Interval Side() {
    const double u = std::uniform_real_distribution<double>(-1, 1)(random_);
    double centre = 6 * u;
    switch (std::uniform_int_distribution<int>(0, 3)(random_)) {
      case 0: centre = std::round(2 * centre) / 2 + u * 1e-9; break;
      case 1: centre = 1000 * u; break;
      default: break;
    }
    const double width = std::pow(10.0, std::uniform_real_distribution<double>(-14, 1.5)(random_));
    return {centre - width / 2, centre + width / 2};
  }

  // Ends and corners first, then inside.
  double Inside(Interval side, int i) {
    if (i == 0) return side.Lo;
    if (i == 1) return side.Hi;
    const double t = std::uniform_real_distribution<double>(0, 1)(random_);
    return std::clamp(side.Lo + t * (side.Hi - side.Lo), side.Lo, side.Hi);
  }

 private:
  std::mt19937_64 random_;
};

std::string Describe(const std::string& text, Interval x, Interval q) {
  std::ostringstream out;
  out.precision(17);
  out << "\"" << text << "\" on X in [" << x.Lo << ", " << x.Hi << "], Q in [" << q.Lo << ", " << q.Hi << "]";
  return out.str();
}

// Along the segment from a to b, halving towards the larger difference: a
// jump keeps its size, a continuous function's difference shrinks to the
// effect of rounding. Two kinds of continuous functions still differ a lot
// between neighbouring doubles, and do not count: one that swings wildly
// there (the cosine of a huge, steep argument) shows no steady jump a few
// doubles further out; one whose rounding errors are magnified (a root near
// 0, a pole behind a rounded argument) has wide point enclosures.
bool HoldsJump(const IntervalExpression& expression, const std::string& text, double ax, double aq, double bx,
               double bq, double p = 1.75) {
  double s = 0;
  double t = 1;
  auto x = [&](double u) { return ax + u * (bx - ax); };
  auto q = [&](double u) { return aq + u * (bq - aq); };
  auto at = [&](double u) { return Evaluate(text, x(u), q(u), p); };
  for (int i = 0; i < 80; ++i) {
    const double m = (s + t) / 2;
    if (m <= s || m >= t) break;
    if (std::fabs(at(m) - at(s)) >= std::fabs(at(t) - at(m))) t = m;
    else s = m;
  }
  const double jump = at(t) - at(s);
  if (!(std::fabs(jump) > 1e-3 * (1 + std::fabs(at(s))))) return false;
  auto width = [&](double u) {
    const Interval e = expression.Evaluate({x(u), x(u)}, {q(u), q(u)}, Globals(0, p)).Value;
    return e.Hi - e.Lo;
  };
  if (!(std::fabs(jump) > width(s) + width(t))) return false;
  // A step that moves each coordinate by at least one double.
  auto place = [&](double a, double b) {
    const double v = std::fabs(a + s * (b - a));
    return b == a ? 0 : (std::nextafter(v, INFINITY) - v) / std::fabs(b - a);
  };
  const double unit = std::max({t - s, place(ax, bx), place(aq, bq)});
  for (int k = 1; k <= 8; ++k) {
    const double step = k * unit;
    if (!(std::fabs(at(t + step) - at(s - step) - jump) < std::fabs(jump) / 2)) return false;
  }
  return true;
}

TEST(IntervalExpression, EnclosesEveryValueOnGeneratedExpressions) {
  const char* scale = std::getenv("ORVANA_INTERVAL_CASES");
  const int cases = scale ? std::atoi(scale) : 3000;
  ExpressionGenerator expressions(20261217);
  BoxGenerator boxes(7);
  int checkedContinuous = 0;
  const double ps[] = {1.75, 0, 1, -2, 0.5, 3};
  for (int i = 0; i < cases && !HasFailure(); ++i) {
    const std::string text = expressions.Expression();
    const double p = ps[i % std::size(ps)];
    const IntervalExpression expression(text);
    ASSERT_EQ(expression.Unverifiable(), "") << text;
    for (int b = 0; b < 4 && !HasFailure(); ++b) {
      const Interval x = boxes.Side();
      const Interval q = b == 0 ? Interval{x.Lo, x.Lo} : boxes.Side();
      const Enclosure e = expression.Evaluate(x, q, Globals(0, p));
      for (int k = 0; k < 12; ++k) {
        const double px = boxes.Inside(x, k % 3);
        const double pq = boxes.Inside(q, k / 3 % 3);
        const double v = Evaluate(text, px, pq, p);
        if (std::isnan(v)) continue;
        EXPECT_TRUE(e.Value.Lo <= v && v <= e.Value.Hi)
            << Describe(text, x, q) << " with P=" << p << ": value " << v << " at (" << px << ", " << pq
            << ") outside [" << e.Value.Lo << ", " << e.Value.Hi << "]";
      }
      if (!e.Continuous) continue;
      ++checkedContinuous;
      for (int k = 0; k < 2; ++k) {
        const double ax = boxes.Inside(x, 2), aq = boxes.Inside(q, 2);
        const double bx = boxes.Inside(x, 2), bq = boxes.Inside(q, 2);
        EXPECT_FALSE(HoldsJump(expression, text, ax, aq, bx, bq, p))
            << Describe(text, x, q) << " with P=" << p << " claimed continuous";
      }
    }
  }
  EXPECT_GT(checkedContinuous, cases / 10);
}

// Every covered function and operator on small and larger boxes around the
// points where the language changes pieces: the enclosure holds the values
// at the corners and the centre, and a box claimed continuous shows no jump
// along its diagonals.
TEST(IntervalExpression, HoldsAroundThePointsWherePiecesChange) {
  std::vector<std::string> texts;
  for (const char* name :
       {"SQR", "SQRT", "EXP", "LN", "ABS", "SIN", "COS", "TAN", "ARCCOS", "LG", "ARCTAN", "SINH", "COSH", "TANH",
        "INT", "SGN", "COT", "LD", "ARCSIN", "ARSINH", "ARCOSH", "ARTANH", "SEC", "GAUSS", "WURZEL3", "WURZEL4",
        "LOG", "CSC", "WP", "FRAC", "EXPP", "HEAVISIDE", "SINW", "COSW", "TANW", "COTW", "ARCTANW", "ARCSINW",
        "GSUMME", "ARCCOT", "ARCSEC", "ARCCSC", "WURZEL", "EHOCH", "W3", "W4", "VORZEICHEN"})
    texts.push_back(std::string(name) + "(X)");
  for (const char* op : {"+", "-", "*", "\xB7", "/", "%", "~", "^", "\\", "<", ">", "&", "#"})
    texts.push_back("X" + std::string(op) + "Q");
  for (const char* text : {"[X]", "|X|", "X^0.5", "X^(0-1)", "X^7", "X^8", "X\\3", "X~3", "LN(X)^2", "INT(X)~2",
                           "X*X*X*X*X*X*X*X*X*X*X"})
    texts.push_back(text);
  const double points[] = {0, 1, -1, 0.5, -0.5, 2, -2, 3, 1e-10, -1e-10, 16, 50, -50, 1.5707963267948966,
                           3.141592653589793, 90, 180, 1e10, -1e10, 0x1p63, 1e300};
  for (const std::string& text : texts) {
    const IntervalExpression expression(text);
    ASSERT_EQ(expression.Unverifiable(), "") << text;
    for (const double c : points) {
      for (const double w : {1e-9, 0.3, 1.5}) {
        const Interval x{c - w * std::max(1.0, std::fabs(c)) * 1e-3, c + w};
        for (const Interval q : {x, Interval{2, 2}, Interval{-0.75, -0.25}, Interval{0.5, 3.5}}) {
          // "~" takes as many passes as its right operand says.
          if (text.find('~') != std::string::npos && q.Hi > 1000) continue;
          const Enclosure e = expression.Evaluate(x, q, Globals(0));
          const std::pair<double, double> corners[] = {
              {x.Lo, q.Lo}, {x.Hi, q.Hi}, {x.Lo, q.Hi}, {x.Hi, q.Lo}, {(x.Lo + x.Hi) / 2, (q.Lo + q.Hi) / 2}};
          for (const auto& [px, pq] : corners) {
            const double v = Evaluate(text, px, pq);
            if (std::isnan(v)) continue;
            EXPECT_TRUE(e.Value.Lo <= v && v <= e.Value.Hi)
                << Describe(text, x, q) << ": value " << v << " at (" << px << ", " << pq << ")";
          }
          if (e.Continuous) {
            EXPECT_FALSE(HoldsJump(expression, text, x.Lo, q.Lo, x.Hi, q.Hi)) << Describe(text, x, q);
            EXPECT_FALSE(HoldsJump(expression, text, x.Lo, q.Hi, x.Hi, q.Lo)) << Describe(text, x, q);
          }
        }
      }
    }
  }
}

// Where the range is known exactly the enclosure holds it and is hardly
// wider: monotone pieces, extrema of sine and cosine, even powers over 0.
TEST(IntervalExpression, SharpCasesAreTight) {
  struct Row {
    std::string text;
    Interval x, q;
    double lo, hi;
    bool continuous;
    int line = __builtin_LINE();
  };
  const double e = std::exp(1.0);
  const double gauss = 2.506628274631;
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
      {"2^X", {0, 3}, {0, 0}, 1, 8, true},
      {"X^X", {1, 2}, {0, 0}, 1, 4, true},
      {"X\\0.5", {-3, 2}, {0, 0}, 0, 9, true},
      {"W3(X)", {-8, 27}, {0, 0}, -2, 3, true},
      // Operators that read EvalError: INT leaves code 3, a failed LN code 2.
      {"INT(X)+X^2", {0.25, 0.75}, {0, 0}, 0, 0, true},
      {"2^2+INT(X)", {0.25, 0.75}, {0, 0}, 4, 4, true},
      {"LN(X)+X^2", {-1, -0.5}, {0, 0}, 0, 0, false},
      {"LN(X)+X~2", {-1, -0.5}, {0, 0}, 1e10, 1e10, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("row at line " + std::to_string(row.line) + ": " + row.text);
    const Enclosure got = Enclose(row.text, row.x, row.q);
    EXPECT_LE(got.Value.Lo, row.lo);
    EXPECT_GE(got.Value.Hi, row.hi);
    EXPECT_NEAR(got.Value.Lo, row.lo, 4e-15 * std::max(1.0, std::fabs(row.lo)));
    EXPECT_NEAR(got.Value.Hi, row.hi, 4e-15 * std::max(1.0, std::fabs(row.hi)));
    EXPECT_EQ(got.Continuous, row.continuous);
  }
}

// A jump, pole, domain edge, failure or clamp inside the box makes it not
// continuous; a box that stays on one piece is.
TEST(IntervalExpression, ContinuityFollowsThePieces) {
  struct Row {
    std::string text;
    Interval x, q;
    bool continuous;
    int line = __builtin_LINE();
  };
  const Row rows[] = {
      {"SGN(X)", {-1, 1}, {0, 0}, false},       {"SGN(X)-0.5", {1, 2}, {0, 0}, true},
      {"1/X", {-1, 1}, {0, 0}, false},          {"1/X", {1, 2}, {0, 0}, true},
      {"TAN(X)-Q", {1, 2}, {0, 0}, false},      {"TAN(X)-Q", {0, 1}, {-1, 1}, true},
      {"INT(X)", {0.5, 1.5}, {0, 0}, false},    {"[X]", {0.25, 0.75}, {0, 0}, true},
      {"[X]", {-2, -1.5}, {0, 0}, false},       {"HEAVISIDE(X)", {1, 2}, {0, 0}, true},
      {"LN(X)", {-1, 1}, {0, 0}, false},        {"LN(X)", {1, 2}, {0, 0}, true},
      {"SQRT(X)", {-1, 1}, {0, 0}, false},      {"SQRT(X)", {0, 1}, {0, 0}, true},
      {"FRAC(X)", {-0.5, 0.5}, {0, 0}, true},   {"FRAC(X)", {0.5, 1.5}, {0, 0}, false},
      {"ARCTANW(X)", {-1, 1}, {0, 0}, false},   {"ARCCOT(X)", {0.5, 2}, {0, 0}, true},
      {"ARCCOT(X)", {-1, 1}, {0, 0}, false},    {"ARCSIN(X)", {-2, 0}, {0, 0}, false},
      {"X^0.5", {1, 2}, {0, 0}, true},          {"X^0.5", {0, 1}, {0, 0}, false},
      {"99999*99999*X", {1, 2}, {0, 0}, false}, {"EXP(X)", {40, 60}, {0, 0}, false},
      {"INT(X)^2", {0.25, 0.75}, {0, 0}, true}, {"X~2", {3, 4}, {0, 0}, true},
      {"X~Q", {3, 4}, {1.5, 2.5}, false},       {"X%3", {7, 7.25}, {0, 0}, true},
      {"X%3", {7, 8}, {0, 0}, false},           {"SIN(X)/X", {-1, 1}, {0, 0}, false},
      {"X?1", {1, 2}, {0, 0}, false},            {"X*X+Q*Q-4", {-3, 3}, {-3, 3}, true},
  };
  for (const Row& row : rows)
    EXPECT_EQ(Enclose(row.text, row.x, row.q).Continuous, row.continuous)
        << "row at line " << row.line << ": " << row.text;
}

// Anything that writes P, draws, calls a user text or a special function is
// refused, named as the language spells it, the first one in reading order.
TEST(IntervalExpression, NamesWhatCannotBeVerified) {
  const std::pair<std::string, std::string> rows[] = {
      {"X*X+Q*Q-4", ""},     {"ZZ(X)+SIN(X", ""},  {"MCARLO(X)", "MCARLO"},   {"X;2", ";"},
      {"LOG(X;2)", ";"},     {"F1(X)", "F1"},       {"F(X)", "F1"},            {"F5(X)", "F5"},
      {"TIME(X)", "TIME"},   {"TI(X)", "TIME"},     {"EULERPHI(X)", "EULERPHI"}, {"GAMMA(X)", "GAMMA"},
      {"GA(X)", "GAMMA"},    {"GAMMALN(X)", "GAMMALN"}, {"DIGAMMA(X)", "DIGAMMA"}, {"BETA(X)", "BETA"},
      {"BES(X)", "BESSJ0"},  {"BESSJ1(X)", "BESSJ1"}, {"SI(X)", "SI"},          {"CI(X)", "CI"},
      {"EI(X)", "EI"},       {"AI(X)", "AI"},       {"BI(X)", "BI"},           {"SN(X)", "SN"},
      {"CN(X)", "CN"},       {"DN(X)", "DN"},       {"SIN(X)+MCARLO(1)+F2(X)", "MCARLO"},
  };
  for (const auto& [text, name] : rows) EXPECT_EQ(IntervalExpression(text).Unverifiable(), name) << text;
}

// One expression, many threads at once: each gets what it gets alone.
TEST(IntervalExpression, EvaluatesOnManyThreadsAtOnce) {
  const IntervalExpression expression("SIN(X)*COS(Q)+X^3/(1+Q*Q)-LN(2+X)");
  const InterpreterGlobals g = Globals(0);
  auto box = [](int i) { return Interval{-1 + i * 0.001, -1 + i * 0.001 + 0.01}; };
  std::vector<Enclosure> alone;
  for (int i = 0; i < 2000; ++i) alone.push_back(expression.Evaluate(box(i), box(2000 - i), g));
  std::vector<std::thread> threads;
  std::atomic<int> mismatches = 0;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 2000; ++i) {
        const Enclosure e = expression.Evaluate(box(i), box(2000 - i), g);
        if (e.Value.Lo != alone[i].Value.Lo || e.Value.Hi != alone[i].Value.Hi) ++mismatches;
      }
    });
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(mismatches, 0);
}

}  // namespace
}  // namespace orvana::test
