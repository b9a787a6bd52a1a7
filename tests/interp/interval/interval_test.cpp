// The interval reading in tables: the cases that once escaped it, the
// points where pieces change, the sharp cases, continuity, user functions,
// ";", EULERPHI and what cannot be verified.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "interp/compiled.h"
#include "interp/fktint.h"
#include "interp/interval.h"
#include "interp/interval/interval_checks.h"

namespace orvana::test {
namespace {

Enclosure Enclose(const std::string& text, Interval x, Interval q, double p = 1.75) {
  return IntervalExpression(text, UserTexts).Evaluate(x, q, Globals(0, p));
}

// A literal of 309 digits or more reads as infinity.
const std::string Infinite = std::string(400, '9');
// "0." and 322 zeros and a 1: two units of the least subnormal.
const std::string TwoUnits = "0." + std::string(322, '0') + "1";

// Findings of an independent harness: each row a box and points in it whose
// computed values the enclosure once missed, or a claim it once made.
TEST(IntervalExpression, HoldsWhereItOnceMissedComputedValues) {
  struct Row {
    std::string text;
    Interval x, q;
    double p;
    std::vector<std::pair<double, double>> points;
    int line = __builtin_LINE();
  };
  const double big = 0x1p53;
  const Row rows[] = {
      // r - 1 is exact at 2^53 and rounds down to 2^53 from 2^53 + 2: the loop goes on.
      {"1~Q", {0, 0}, {big, big}, 1, {{0, big}}},
      {"1~Q", {0, 0}, {big + 2, big + 2}, 1, {{0, big + 2}}},
      {"X~Q", {-3.5, 2.5}, {big - 4, big + 8}, 1, {{0.5, big}, {1, big + 2}, {-3.5, big + 4}, {2, big - 2}}},
      // NaN: SGN and HEAVISIDE of infinities, P = NaN, and what "<", ">" and "^0" make of NaN.
      {"SGN(X/0.5^1074)<3", {0.5, 1}, {0, 0}, 1, {{0.5, 0}, {1, 0}, {0.75, 0}}},
      {"HEAVISIDE(X/0.5^1074)>Q", {0.5, 1}, {-1, 1}, 1, {{0.5, -1}, {1, 1}}},
      {"2>SIN(P)", {0, 1}, {0, 1}, NaN, {{0, 0}, {1, 1}}},
      {"(X/0.5^1074-X/0.5^1074)^0", {0.5, 1}, {0, 0}, 1, {{0.5, 0}}},
      {"Q-P", {0, 1}, {0, 1}, Inf, {{0, 0}}},
      // Stored powers that stick in the subnormal range with a varying exponent.
      {"0.9^X", {9999.5, 10000.5}, {0, 0}, 1, {{10000, 0}}},
      {"W4(W4(0.9^X))-0.0000000000000000000065", {9999.5, 10000.5}, {0, 0}, 1, {{10000, 0}}},
      {"X^(Q*20000)-" + TwoUnits, {0.79, 0.81}, {0.99, 1.01}, 1, {{0.8, 1}}},
      // infinity times 0 is NaN, not 0
      {"1^" + Infinite + "-Q", {0, 1}, {0, 2}, 1, {{0, 1}, {1, 0}}},
      // infinite boxes, as a zoom beyond the doubles makes them
      {"X*X-Q", {-Inf, Inf}, {-Inf, Inf}, 1, {{Inf, 0}, {-Inf, Inf}, {1, 2}}},
      {"SGN(X)+GSUMME(Q)-EXPP(X)", {-Inf, Inf}, {-Inf, Inf}, 1, {{Inf, Inf}, {-Inf, 0}, {2, -Inf}}},
      {"X-Q+ARSINH(X)*TAN(Q)", {1e308, Inf}, {-Inf, -1e308}, 1, {{Inf, -Inf}, {1e308, -1e308}}},
      {"X/Q", {-Inf, Inf}, {-Inf, Inf}, 1, {{Inf, Inf}, {Inf, -Inf}, {1, 0}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("row at line " + std::to_string(row.line) + ": " + Describe(row.text, row.x, row.q, row.p));
    const CompiledExpression computed(row.text);
    const Enclosure e = Enclose(row.text, row.x, row.q, row.p);
    for (const auto& [x, q] : row.points) {
      const Computed v = Compute(computed, x, q, row.p);
      EXPECT_TRUE(Holds(e, v.value)) << "value " << v.value << " at (" << x << ", " << q << ") outside ["
                                     << e.Value.Lo << ", " << e.Value.Hi << "], NaN " << e.MayBeNaN;
    }
  }
  // Where the computed F is NaN everywhere, nothing about its sign is continuous.
  const Enclosure nan = Enclose("1^" + Infinite + "-Q", {0, 1}, {0, 2});
  EXPECT_TRUE(nan.MayBeNaN);
  EXPECT_FALSE(nan.SignContinuous);
  // Against a NaN alone ">" gives its other operand: Q - 2 stays continuous.
  EXPECT_TRUE(Enclose("Q-(2>SIN(P))", {0, 1}, {1, 3}, NaN).Continuous);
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
        "GSUMME", "ARCCOT", "ARCSEC", "ARCCSC", "WURZEL", "EHOCH", "W3", "W4", "VORZEICHEN", "EULERPHI", "F1",
        "F2", "F3", "F4", "F5", "GAMMA", "GAMMALN", "DIGAMMA", "BETA", "BESSJ0", "BESSJ1", "SI", "CI", "EI",
        "AI", "BI", "SN", "CN", "DN"})
    texts.push_back(std::string(name) + "(X)");
  for (const char* op : {"+", "-", "*", "\xB7", "/", "%", "~", "^", "\\", "<", ">", "&", "#", ";"})
    texts.push_back("X" + std::string(op) + "Q");
  for (const char* text : {"[X]", "|X|", "X^0.5", "X^(0-1)", "X^7", "X^8", "X\\3", "X~3", "LN(X)^2", "INT(X)~2",
                           "X*X*X*X*X*X*X*X*X*X*X", "LOG(X;Q)", "(X;Q)*P", "WP(Q;X)"})
    texts.push_back(text);
  const double points[] = {0, 1, -1, 0.5, -0.5, 2, -2, 3, 1e-10, -1e-10, 16, 50, -50, 1.5707963267948966,
                           3.141592653589793, 90, 180, 1e10, -1e10, 0x1p63, 1e300, 10000.5, 0x1p53};
  for (const std::string& text : texts) {
    const IntervalExpression expression(text, UserTexts);
    const CompiledExpression computed(text);
    ASSERT_EQ(expression.Unverifiable(), "") << text;
    for (const double c : points) {
      for (const double w : {1e-9, 0.3, 1.5}) {
        const Interval x{c - w * std::max(1.0, std::fabs(c)) * 1e-3, c + w};
        for (const Interval q : {x, Interval{2, 2}, Interval{-0.75, -0.25}, Interval{0.5, 3.5}}) {
          const Enclosure e = expression.Evaluate(x, q, Globals(0, 1.75));
          const std::pair<double, double> corners[] = {
              {x.Lo, q.Lo}, {x.Hi, q.Hi}, {x.Lo, q.Hi}, {x.Hi, q.Lo}, {(x.Lo + x.Hi) / 2, (q.Lo + q.Hi) / 2}};
          for (const auto& [px, pq] : corners) {
            const Computed v = Compute(computed, px, pq, 1.75);
            if (v.interrupted) continue;
            EXPECT_TRUE(Holds(e, v.value))
                << Describe(text, x, q, 1.75) << ": value " << v.value << " at (" << px << ", " << pq << ")";
          }
          if (e.Continuous) {
            EXPECT_FALSE(HoldsJump(expression, computed, x.Lo, q.Lo, x.Hi, q.Hi, 1.75)) << Describe(text, x, q, 1.75);
            EXPECT_FALSE(HoldsJump(expression, computed, x.Lo, q.Hi, x.Hi, q.Lo, 1.75)) << Describe(text, x, q, 1.75);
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
      {"LN(X)+X^2", {-1, -0.5}, {0, 0}, 0, 0, true},
      {"LN(X)+X~2", {-1, -0.5}, {0, 0}, 1e10, 1e10, true},
      // Binomials whose loop ends early: at v = 0, and where l = r.
      {"1~Q", {0, 0}, {0x1p53, 0x1p53}, 0, 0, true},
      {"3~Q", {0, 0}, {5, 5}, 0, 0, true},
      {"X~2", {3, 4}, {0, 0}, 3, 6, true},
      // User functions read in place, ";" writing P, the totient.
      {"F1(X)", {1, 2}, {0, 0}, 1 - 1.75, 4 - 1.75, true},
      {"F1(X;2)", {1, 2}, {0, 0}, -1, 2, true},
      {"LOG(X;Q)", {8, 8}, {2, 2}, 3, 3, true},
      {"(X;Q)+P", {1, 2}, {3, 4}, 4, 6, true},
      {"EULERPHI(X)", {9.5, 12.4}, {0, 0}, 4, 10, false},
      {"EULERPHI(X)", {96.6, 97.4}, {0, 0}, 96, 96, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("row at line " + std::to_string(row.line) + ": " + row.text);
    const Enclosure got = Enclose(row.text, row.x, row.q);
    EXPECT_LE(got.Value.Lo, row.lo);
    EXPECT_GE(got.Value.Hi, row.hi);
    EXPECT_NEAR(got.Value.Lo, row.lo, 4e-15 * std::max(1.0, std::fabs(row.lo)));
    EXPECT_NEAR(got.Value.Hi, row.hi, 4e-15 * std::max(1.0, std::fabs(row.hi)));
    EXPECT_EQ(got.Continuous, row.continuous);
    EXPECT_FALSE(got.MayBeNaN);
  }
}

// A jump, pole, domain edge, failure or clamp inside the box makes it not
// continuous; a box that stays on one piece is. Where the sign still
// follows a continuous function (SGN of one, a product with a factor of one
// sign) the box is continuous in sign; a jump elsewhere blocks nothing.
TEST(IntervalExpression, ContinuityFollowsThePieces) {
  struct Row {
    std::string text;
    Interval x, q;
    bool continuous;
    bool sign;
    int line = __builtin_LINE();
  };
  const Row rows[] = {
      {"SGN(X)", {-1, 1}, {0, 0}, false, true},        {"SGN(X)-0.5", {1, 2}, {0, 0}, true, true},
      {"SGN(X)-0.5", {-1, 1}, {0, 0}, false, false},   {"1/X", {-1, 1}, {0, 0}, false, false},
      {"1/X", {1, 2}, {0, 0}, true, true},             {"TAN(X)-Q", {1, 2}, {0, 0}, false, false},
      {"TAN(X)-Q", {0, 1}, {-1, 1}, true, true},       {"INT(X)", {0.5, 1.5}, {0, 0}, false, false},
      {"[X]", {0.25, 0.75}, {0, 0}, true, true},       {"[X]", {-2, -1.5}, {0, 0}, false, true},
      {"HEAVISIDE(X)", {1, 2}, {0, 0}, true, true},    {"LN(X)", {-1, 1}, {0, 0}, false, false},
      {"LN(X)", {1, 2}, {0, 0}, true, true},           {"SQRT(X)", {-1, 1}, {0, 0}, false, false},
      {"SQRT(X)", {0, 1}, {0, 0}, true, true},         {"FRAC(X)", {-0.5, 0.5}, {0, 0}, true, true},
      {"FRAC(X)", {0.5, 1.5}, {0, 0}, false, false},   {"ARCTANW(X)", {-1, 1}, {0, 0}, false, false},
      {"ARCCOT(X)", {0.5, 2}, {0, 0}, true, true},     {"ARCCOT(X)", {-1, 1}, {0, 0}, false, false},
      {"ARCSIN(X)", {-2, 0}, {0, 0}, false, false},    {"X^0.5", {1, 2}, {0, 0}, true, true},
      {"X^0.5", {0, 1}, {0, 0}, false, false},         {"99999*99999*X", {1, 2}, {0, 0}, true, true}, 
      {"EXP(X)", {40, 60}, {0, 0}, false, true},       {"INT(X)^2", {0.25, 0.75}, {0, 0}, true, true},
      {"X~2", {3, 4}, {0, 0}, true, true},             {"X~Q", {3, 4}, {1.5, 2.5}, false, true},
      {"X%3", {7, 7.25}, {0, 0}, true, true},          {"X%3", {7, 8}, {0, 0}, false, false},
      {"SIN(X)/X", {-1, 1}, {0, 0}, false, false},     {"X?1", {1, 2}, {0, 0}, true, true},
      {"X*X+Q*Q-4", {-3, 3}, {-3, 3}, true, true},     {"(X-1)*(2+SGN(Q))", {0, 2}, {-1, 1}, false, true},
      {"(X-1)/(2+SGN(Q))", {0, 2}, {-1, 1}, false, true}, {"(X-1)^3*SGN(Q)", {0, 2}, {-1, 1}, false, true},
      {"X-1+SGN(Q)", {0, 2}, {-1, 1}, false, false},   {"SGN(X*X-2)*|Q|", {1, 2}, {1, 2}, false, true},
      {"X*X+Q*Q-4+1E10*X", {0, 2}, {0, 2}, true, true}, {"1E11*X-1", {0, 2}, {0, 0}, true, true},
      {"F1(X)-Q", {-3, 3}, {-1, 1}, true, true},       {"F3(X)", {0, 1}, {0, 0}, true, true},
      {"X-P+(X;Q)*0", {0, 1}, {0, 1}, true, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("row at line " + std::to_string(row.line) + ": " + row.text);
    const Enclosure e = Enclose(row.text, row.x, row.q);
    EXPECT_EQ(e.Continuous, row.continuous);
    EXPECT_EQ(e.SignContinuous, row.sign);
  }
}

// MCARLO (draws) and TIME (the clock) are refused wherever they stand, also
// in a user function's text, named as the language spells them, the first
// one in reading order. Everything else is read.
TEST(IntervalExpression, NamesWhatCannotBeVerified) {
  const std::pair<std::string, std::string> rows[] = {
      {"X*X+Q*Q-4", ""},     {"ZZ(X)+SIN(X", ""},       {"MCARLO(X)", "MCARLO"},   {"X;2", ""},
      {"LOG(X;2)", ""},      {"F1(X)", ""},             {"F(X)", ""},              {"F5(X)", ""},
      {"TIME(X)", "TIME"},   {"TI(X)", "TIME"},         {"EULERPHI(X)", ""},       {"GAMMA(X)", ""},
      {"GA(X)", ""},         {"GAMMALN(X)", ""},        {"DIGAMMA(X)", ""},        {"BETA(X)", ""},
      {"BES(X)", ""},        {"BESSJ1(X)", ""},         {"SI(X)", ""},             {"CI(X)", ""},
      {"EI(X)", ""},         {"AI(X)", ""},             {"BI(X)", ""},             {"SN(X)", ""},
      {"CN(X)", ""},         {"DN(X)", ""},             {"SIN(X)+MCARLO(1)+F2(X)", "MCARLO"},
      {"F2(X)+TIME(1)", "MCARLO"},
  };
  const std::array<std::string, 5> users = {"", "MCARLO(X)", "", "", ""};
  for (const auto& [text, name] : rows) EXPECT_EQ(IntervalExpression(text, users).Unverifiable(), name) << text;
}

// User functions are read as EvalExpression reads them: eight calls deep,
// then 0 with code 1; a thousand calls in one evaluation; an empty text is 0
// with code 1; each call clears the code and clamps its value.
TEST(IntervalExpression, ReadsUserFunctionsAsTheReadingBoundsThem) {
  const std::array<std::string, 5> users = {"F1(X)+1", "X*1E11", "F2(X)+F2(X)+F2(X)+F2(X)+F2(X)+F2(X)+F2(X)+F2(X)+F2(X)+F2(X)+F4(X)", "F4(X)+F4(X)+F4(X)+F4(X)+F4(X)+F4(X)+F4(X)+F4(X)+F4(X)+F4(X)+F5(X)", "F5(X)+F5(X)+F5(X)+F5(X)+F5(X)+F5(X)+F5(X)+F5(X)+F5(X)+F5(X)+X"};
  struct Row {
    std::string text;
    Interval x;
    int line = __builtin_LINE();
  };
  const Row rows[] = {{"F1(X)", {0, 1}}, {"F2(X)-X", {-1, 1}}, {"F3(X)", {0.5, 1}}, {"LN(0-1)+F2(X)^2", {1, 2}},
                      {"F2(X)^2", {1, 2}}, {"F1(X)^2", {1, 2}}};
  for (const Row& row : rows) {
    SCOPED_TRACE("row at line " + std::to_string(row.line) + ": " + row.text);
    const IntervalExpression enclosed(row.text, users);
    const CompiledExpression computed(row.text);
    const Enclosure e = enclosed.Evaluate(row.x, {0, 0}, Globals(0, 1));
    for (const double x : {row.x.Lo, row.x.Hi, (row.x.Lo + row.x.Hi) / 2}) {
      InterpreterGlobals g = Globals(0, 1);
      g.UserFunctions = users;
      const double v = computed.Evaluate(x, g);
      EXPECT_TRUE(Holds(e, v)) << v << " at " << x << " outside [" << e.Value.Lo << ", " << e.Value.Hi << "]";
    }
  }
  // Nine levels: the ninth call fails with 0 and code 1, so F1(X) is 8.
  const Enclosure nested = IntervalExpression("F1(X)", users).Evaluate({0, 1}, {0, 0}, Globals(0, 1));
  EXPECT_EQ(nested.Value.Lo, 8);
  EXPECT_EQ(nested.Value.Hi, 8);
}

// The centred form bounds F by its value at the centre and its slopes, which
// hold for exact arithmetic; where rounding, not the slope, makes the
// computed values vary, its error bound must still hold them. Random
// full-precision points of small boxes where large terms cancel.
TEST(IntervalExpression, CentredFormHoldsTheComputedValuesWhereTermsCancel) {
  struct Row {
    std::string text;
    double x, q, width;
    int line = __builtin_LINE();
  };
  const Row rows[] = {
      {"(X+100000000)*(X+100000000)-X*X-200000000*X-10000000000000000", 0, 0, 1e-6},
      {"X*X*X*X-4*X*X*X+6*X*X-4*X+1", 1, 0, 1e-5},
      {"(X+1)^3-X^3-3*X^2-3*X-1", 1000, 0, 1e-3},
      {"(X-Q)^4-X^4+4*X^3*Q-6*X^2*Q^2+4*X*Q^3-Q^4", 1000, 999, 1e-3},
      {"COT(X)-COS(X)/SIN(X)+EXP(X)*EXP(0-X)-1", 1, 0, 1e-7},
      {"(X*X+Q*Q+12*X+9)^2-4*(2*X+3)^3", -1, 0, 1e-4},
      {"LN(X)*LG(X)-LN(X)^2*0.4342944819033+SQRT(X)*SQRT(X)-X", 7.5, 0, 1e-8},
  };
  std::mt19937_64 random(42);
  for (const Row& row : rows) {
    SCOPED_TRACE("row at line " + std::to_string(row.line) + ": " + row.text);
    const IntervalExpression enclosed(row.text, UserTexts);
    const CompiledExpression computed(row.text);
    const Interval x{row.x - row.width, row.x + row.width}, q{row.q - row.width, row.q + row.width};
    const Enclosure e = Centred(enclosed, x, q, Globals(0, 1));
    EXPECT_TRUE(e.HasSlopes);
    for (int i = 0; i < 2000; ++i) {
      const double px = x.Lo + std::uniform_real_distribution<double>(0, 1)(random) * (x.Hi - x.Lo);
      const double pq = q.Lo + std::uniform_real_distribution<double>(0, 1)(random) * (q.Hi - q.Lo);
      const double v = Compute(computed, px, pq, 1).value;
      ASSERT_TRUE(Holds(e, v)) << v << " at (" << px << ", " << pq << ") outside [" << e.Value.Lo << ", "
                               << e.Value.Hi << "]";
    }
  }
}

// Where a step substitutes or an operand may be NaN, the chain rule says
// nothing: the logarithm of a negative value is the constant 0, and with P
// NaN "P<X-Q" is X-Q. Boxes the generator found.
TEST(IntervalExpression, CentredFormHoldsWhereAStepSubstitutesOrReadsNaN) {
  struct Row {
    std::string text;
    Interval x;
    double q, p;
    int line = __builtin_LINE();
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const Row rows[] = {
      {"LG(X*7)+TAN(X)", {-3.1415926557677549, -3.1415926524342979}, -3.1415926557677549, -inf},
      {"P<X-Q", {913.8393621825187, 920.14439296082378}, 913.8393621825187, nan},
      {"LN(X)*1000+X+4.5", {-5, -4}, 0, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("row at line " + std::to_string(row.line) + ": " + row.text);
    const IntervalExpression enclosed(row.text, UserTexts);
    const CompiledExpression computed(row.text);
    const Enclosure e = Centred(enclosed, row.x, {row.q, row.q}, Globals(0, row.p));
    for (int i = 0; i <= 16; ++i) {
      const double px = row.x.Lo + i / 16.0 * (row.x.Hi - row.x.Lo);
      const double v = Compute(computed, px, row.q, row.p).value;
      EXPECT_TRUE(Holds(e, v)) << v << " at " << px << " outside [" << e.Value.Lo << ", " << e.Value.Hi << "]";
    }
  }
}

// The sign the sign-change drawing reads, value >= 0, with NaN negative.
TEST(IntervalExpression, SignBoundReadsAsTheSignChangeDrawing) {
  struct Row {
    std::string text;
    Interval x, q;
    SignBound sign;
    int line = __builtin_LINE();
  };
  const Row rows[] = {
      {"X*X+Q*Q-4", {3, 4}, {0, 1}, SignBound::NonNegative},
      {"X*X+Q*Q-4", {-0.5, 0.5}, {0, 1}, SignBound::Negative},
      {"X*X+Q*Q-4", {1.5, 2.5}, {0, 1}, SignBound::Unknown},
      {"X-1", {1, 2}, {0, 0}, SignBound::NonNegative},
      {"1^" + Infinite + "-Q", {0, 1}, {0, 1}, SignBound::Negative},
      {"SGN(X/0.5^1074)", {1, 2}, {0, 0}, SignBound::Unknown},
      {"0-SGN(X/0.5^1074)", {1, 2}, {0, 0}, SignBound::Negative},
  };
  for (const Row& row : rows)
    EXPECT_EQ(IntervalExpression(row.text, UserTexts).Sign(row.x, row.q, Globals(0, 1)), row.sign)
        << "row at line " << row.line << ": " << row.text;
}

// One expression, many threads at once: each gets what it gets alone.
TEST(IntervalExpression, EvaluatesOnManyThreadsAtOnce) {
  const IntervalExpression expression("SIN(X)*COS(Q)+X^3/(1+Q*Q)-LN(2+X)+F2(X)", UserTexts);
  const InterpreterGlobals g = Globals(0, 1.75);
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
