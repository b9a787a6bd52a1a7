// Step functions, clock, totient, normal distribution, random numbers, user
// functions and the special functions, read through EvalExpression; the
// arguments no text can produce (NaN, infinities) go to ApplyFunction.
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <numeric>
#include <string>
#include <vector>

#include "interp/eval_rows.h"
#include "interp/language/vocabulary.h"
#include "interp/scalar/function_table.h"
#include "interp/scalar/functions.h"

namespace orvana::test {
namespace {

constexpr double Infinity = std::numeric_limits<double>::infinity();
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

TEST(Functions, IntegerAndStepFunctions) {
  const Row rows[] = {
      {"INT(2.7)", 0, 0, 0, 2, 3},
      {"INT(-2.5)", 0, 0, 0, -3, 3},
      {"INT(-2)", 0, 0, 0, -3, 3},  // negative whole numbers come out one lower
      {"INT(0)", 0, 0, 0, 0, 3},
      {"FRAC(2.75)", 0, 0, 0, 0.75},
      {"FRAC(-2.75)", 0, 0, 0, -0.75},
      {"FRAC(-2.25)", 0, 0, 0, -0.25},  // not t - INT(t)
      {"FRAC(9999999999.5)", 0, 0, 0, 0.5},
      {"FRAC(10000000000)", 0, 0, 0, 0, 2},
      {"FRAC(0-10000000000)", 0, 0, 0, 0, 2},
      {"SGN(-5)", 0, 0, 0, -1},
      {"SGN(0.001)", 0, 0, 0, 1},
      {"VORZEICHEN(0)", 0, 0, 0, 0},
      {"SGN(LN(-1))", 0, 0, 0, 0, 0},  // SGN clears the code LN reported
      {"HEAVISIDE(0)", 0, 0, 0, 0.5, 3},
      {"HEAVISIDE(-3)", 0, 0, 0, 0, 3},
      {"HEAVISIDE(2)", 0, 0, 0, 1, 3},
      // The code 3 makes a later power or root fail and "~" give 1e10.
      {"INT(X)^2", 2.5, 0, 0, 0, 2},
      {"HEAVISIDE(X)^2", 2.5, 0, 0, 0, 2},
      {"INT(X)\\2", 2.5, 0, 0, 0, 2},
      {"INT(X)~2", 2, 0, 0, 1e10, 3},
      {"2^2+INT(X)", 2.5, 0, 0, 6, 3},
  };
  ExpectRows(rows);
}

TEST(Functions, TimeReducesToATwentyFourHourClock) {
  const Row rows[] = {
      {"TIME(0)", 0, 0, 0, 0},
      {"TIME(13.25)", 0, 0, 0, 13.25},
      {"TIME(24)", 0, 0, 0, 24},
      {"TIME(25.5)", 0, 0, 0, 1.5},
      {"TIME(48)", 0, 0, 0, 24},  // positive multiples of 24 give 24
      {"TIME(-24)", 0, 0, 0, 0},  // negative ones give 0
      {"TIME(-1)", 0, 0, 0, 23},
      {"TIME(-0.5)", 0, 0, 0, 23.5},
      {"TIME(-49.75)", 0, 0, 0, 22.25},
      {"TIME(1000000000000)", 0, 0, 0, 16},
      {"TIME(100000000000000000000)", 0, 0, 0, 16},  // 1e20, far beyond a loop
      {"TIME(0-100000000000000000000)", 0, 0, 0, 8},
      {"LN(0)+TIME(25)", 0, 0, 0, 1, 2},  // the code is not touched
  };
  ExpectRows(rows);
}

TEST(Functions, EulerPhiRoundsTiesToEvenAndStopsAtTenThousand) {
  const Row rows[] = {
      {"EULERPHI(1)", 0, 0, 0, 1},
      {"EULERPHI(2)", 0, 0, 0, 1},
      {"EULERPHI(9)", 0, 0, 0, 6},
      {"EULERPHI(97)", 0, 0, 0, 96},
      {"EULERPHI(10000)", 0, 0, 0, 4000},
      {"EULERPHI(10.5)", 0, 0, 0, 4},  // 10
      {"EULERPHI(9.5)", 0, 0, 0, 4},   // 10
      {"EULERPHI(1.5)", 0, 0, 0, 1},   // 2
      {"EULERPHI(10000.5)", 0, 0, 0, 4000},
      {"EULERPHI(0.5)", 0, 0, 0, 0, 1},
      {"EULERPHI(0.4)", 0, 0, 0, 0, 1},
      {"EULERPHI(-7)", 0, 0, 0, 0, 1},
      {"EULERPHI(10001)", 0, 0, 0, 0, 1},
      {"EULERPHI(4294967301)", 0, 0, 0, 0, 1},  // 2^32 + 5 must not wrap to 5
      {"LN(0)+EULERPHI(9)", 0, 0, 0, 6, 2},
  };
  ExpectRows(rows);
}

TEST(Functions, NormalDistribution) {
  const Row rows[] = {
      {"GAUSS(0)", 0, 0, 0, 0.3989422804014327, 0, 1e-16},
      {"GAUSS(1)", 0, 0, 0, 0.24197072451914337, 0, 1e-15},
      {"GAUSS(-1)", 0, 0, 0, 0.24197072451914337, 0, 1e-15},
      {"GAUSS(60)", 0, 0, 0, 0, 4},
      {"GAUSS(-60)", 0, 0, 0, 0, 4},
      {"LN(0)+GAUSS(0)", 0, 0, 0, 0.3989422804014327, 2, 1e-16},
      {"GSUMME(0)", 0, 0, 0, 0.5},
      // The closed approximation's values, not the exact 0.8413447 and 0.9750021.
      {"GSUMME(1)", 0, 0, 0, 0.8413638, 0, 5e-8},
      {"GSUMME(1.96)", 0, 0, 0, 0.9749897, 0, 5e-8},
      {"GSUMME(-1)", 0, 0, 0, 1 - 0.8413638, 0, 5e-8},
      {"GSUMME(0-X)+GSUMME(X)", 1.3, 0, 0, 1, 0, 2.3e-16},
      {"GSUMME(40)", 0, 0, 0, 1},
      {"GSUMME(0-40)", 0, 0, 0, 0},
  };
  ExpectRows(rows);
}

TEST(Functions, McarloDrawsTheSameSequenceInEveryRun) {
  struct Draw {
    const char* text;
    double value;
  };
  // Seeds 1, 134775814, 3698175007, 870078620, 1172187917, 2884733762,
  // 1368768587.
  const Draw draws[] = {
      {"MCARLO(0)", 1 / 0x1p32},
      {"MCARLO(10)", 0},
      {"MCARLO(-1)", -596792290},  // range 2^32 - 1, read as signed
      {"MCARLO(10)", 2},
      {"MCARLO(0.5)", 0},  // truncates to 0 but still draws
      {"MCARLO(3000000000)", 2014963255},
      {"MCARLO(0)", 1368768587 / 0x1p32},
  };
  InterpreterGlobals g;
  for (const Draw& draw : draws) {
    SCOPED_TRACE(draw.text);
    EXPECT_EQ(EvalExpression(draw.text, 0, g), draw.value);
    EXPECT_EQ(g.EvalError, 0);
  }
  EXPECT_EQ(g.RandomSeed, 1368768587u);
}

TEST(Functions, McarloDrawsAnewForEveryOccurrence) {
  InterpreterGlobals g;
  EXPECT_EQ(EvalExpression("MCARLO(0)-MCARLO(0)", 0, g), (1.0 - 134775814) / 0x1p32);
  EXPECT_EQ(g.RandomSeed, 134775814u);
}

TEST(Functions, UserFunctionsAreNestedEvaluationsSharingTheGlobals) {
  const Row rows[] = {
      {"F1(3)", 0, 0, 0, 9},
      {"F2(X)", 3, 0, 0, 4},
      {"F3(3)", 0, 0, 0, 10},  // calls F1
      {"F4(2)+P", 0, 0, 0, 11, 0, 0, 9},  // ";" in F4 sets P for the caller
      {"LN(0)+F2(1)", 0, 0, 0, 2, 0},   // the nested evaluation clears the code
      {"F2(1)+LN(0)", 0, 0, 0, 2, 2},
      {"-F1(1000000)", 0, 0, 0, -1e10, 4},  // clamped inside the nested evaluation
      {"F5(1)", 0, 0, 0, 0, 1},  // calls itself: stopped at the depth bound
  };
  ExpectRows(rows, {"X*X", "X+1", "F1(X)+1", "X;9", "F5(X)"});
}

TEST(Functions, UserFunctionWithoutTextGivesZeroWithCode1) {
  const Row rows[] = {
      {"F1(X)", 2, 0, 0, 0, 1},
      {"F5(X)+3", 2, 0, 0, 3, 1},
  };
  ExpectRows(rows);
}

TEST(Functions, UserFunctionsNestEightDeep) {
  const Row chain[] = {{"F1(0)", 0, 0, 0, 4}};
  ExpectRows(chain, {"F2(X)+1", "F3(X)+1", "F4(X)+1", "F5(X)+1", "X"});
  // Eight calls run; the ninth yields 0 with code 1, which stays.
  const Row recursion[] = {{"F1(0)", 0, 0, 0, 8, 1}};
  ExpectRows(recursion, {"F1(X-1)+1"});
}

// The totient as the count of 1 <= i < n with gcd(i, n) = 1, i = 1 counted
// for n = 1 too.
int CountedTotient(int n) {
  int count = 0;
  int i = 1;
  do {
    if (std::gcd(i, n) == 1) ++count;
    ++i;
  } while (i < n);
  return count;
}

TEST(Functions, EulerPhiIsTheCountOfCoprimes) {
  std::vector<int> arguments;
  for (int n = 1; n <= 400; ++n) arguments.push_back(n);
  for (int n : {9973, 9999, 9240, 8192, 7919, 97 * 103, 10000}) arguments.push_back(n);
  for (int n : arguments) {
    SCOPED_TRACE(n);
    InterpreterGlobals g;
    EXPECT_EQ(EvalExpression("EULERPHI(" + std::to_string(n) + ")", 0, g), CountedTotient(n));
    EXPECT_EQ(g.EvalError, 0);
  }
}

// Draws made since `from`, found by replaying the generator.
int DrawsSince(std::uint32_t from, std::uint32_t now) {
  for (int n = 0; n < 1'000'000; ++n, from = from * 134775813u + 1u)
    if (from == now) return n;
  return -1;
}

// Twenty calls at each of eight levels would be 20^8 evaluations; one
// evaluation makes 1000 calls at most, and the next one from outside gets
// as many again. Each call that runs draws once.
TEST(Functions, UserFunctionCallsOfOneEvaluationAreBounded) {
  std::string text = "MCARLO(0)";
  for (int i = 0; i < 20; ++i) text += "+F1(X)";
  InterpreterGlobals g;
  g.UserFunctions = {text};
  for (const char* expression : {"F1(0)", "F1(0)+F1(0)"}) {
    SCOPED_TRACE(expression);
    const std::uint32_t seedBefore = g.RandomSeed;
    EvalExpression(expression, 0, g);
    EXPECT_EQ(DrawsSince(seedBefore, g.RandomSeed), 1000);
    EXPECT_EQ(g.EvalError, 1);
    EXPECT_EQ(g.UserCallDepth, 0);
  }
}

TEST(Functions, GammaFamily) {
  const Row rows[] = {
      {"GAMMA(5)", 0, 0, 0, 24, 0, 1e-12},
      {"GAMMA(0.5)", 0, 0, 0, 1.77245399, 0, 5e-9},
      {"GAMMA(0)", 0, 0, 0, 0, 4},
      {"GAMMA(-3)", 0, 0, 0, 0, 4},
      {"LN(0)+GAMMA(5)", 0, 0, 0, 24, 2, 1e-12},
      {"BETA(2;3)", 0, 0, 0, 1.0 / 12, 0, 1e-12, 3},
      {"BETA(X)", 2, 0, 3, 1.0 / 12, 0, 1e-12, 3},
      {"BETA(0;3)", 0, 0, 0, 0, 4},
      {"BETA(1;-1)", 0, 0, 0, 0, 4},  // Gamma of the sum fails
      {"GAMMALN(10)", 0, 0, 0, 12.80182748, 0, 1e-8},
      {"GAMMALN(0)", 0, 0, 0, 0, 4},
      {"LN(0)+GAMMALN(10)", 0, 0, 0, 12.80182748, 0, 1e-8},
      {"DIGAMMA(1)", 0, 0, 0, -0.5772156649015329},
      {"DIGAMMA(0)", 0, 0, 0, 0, 4},
      {"DIGAMMA(-2)", 0, 0, 0, 0, 4},
  };
  ExpectRows(rows);
}

TEST(Functions, BesselIntegralAiryAndJacobi) {
  const Row rows[] = {
      // BESSJ0 clears the code 2 of LN and computes J0(0).
      {"BESSJ0(LN(-1))", 0, 0, 0, 1.0000000028, 0, 1e-10},
      {"BESSJ0(1)", 0, 0, 0, 0.7651976838, 0, 1e-9},
      {"BESSJ1(1)", 0, 0, 0, 0.4400505857, 0, 1e-9},
      {"SI(1)", 0, 0, 0, 0.9460828, 0, 1e-7},
      {"CI(1)", 0, 0, 0, 0.3374083, 0, 1e-7},
      {"EI(1)", 0, 0, 0, 1.8951203, 0, 1e-7},
      {"SI(0)", 0, 0, 0, 0, 2},
      {"CI(-1)", 0, 0, 0, 0, 2},
      {"EI(40)", 0, 0, 0, 0, 2},
      {"LN(0)+SI(1)", 0, 0, 0, 0.9460828, 2, 1e-7},
      {"AI(1)", 0, 0, 0, 0.1352924163, 0, 1e-7},
      {"BI(1)", 0, 0, 0, 1.2074235950, 0, 1e-7},
      {"AI(30)", 0, 0, 0, 0},
      {"BI(30)", 0, 0, 0, 1e10},
      // The modulus is Q: complementary parameter 1 for Q = 0, 0 for Q = 1.
      {"SN(X)", 0.7, 0, 0, std::sin(0.7), 0, 1e-15},
      {"CN(X)", 0.7, 0, 0, std::cos(0.7), 0, 1e-15},
      {"DN(X)", 0.7, 0, 0, 1, 0, 1e-15},
      {"SN(X)", 0.7, 1, 0, std::tanh(0.7), 0, 1e-15},
      {"CN(X)", 0.7, -1, 0, 1 / std::cosh(0.7), 0, 1e-15},
      {"DN(X)", 0.7, 1, 0, 1 / std::cosh(0.7), 0, 1e-15},
      {"LN(0)+DN(X)", 0.7, 0, 0, 1, 2, 1e-15},
  };
  ExpectRows(rows);
}

// The special functions share the language's sine and cosine, which are 0
// from 2^63 on; just below, the argument is still reduced.
TEST(Functions, SpecialFunctionsTakeSineAndCosineZeroFrom2To63) {
  constexpr double Below = 0x1p63 - 1024;
  const Row rows[] = {
      {"BESSJ0(10000000000000000000)", 0, 0, 0, 0},
      {"BESSJ1(10000000000000000000)", 0, 0, 0, 0},
      {"BESSJ0(X)", 0x1p63, 0, 0, 0},
      {"BESSJ0(X)", Below, 0, 0, -3.8586262200936494e-11, 0, 1e-25},
      // zeta is above 2^63 here.
      {"AI(0-10000000000000)", 0, 0, 0, 0},
      {"BI(0-10000000000000)", 0, 0, 0, 0},
      {"SN(X)", 1e19, 0, 0, 0},
      {"CN(X)", 1e19, 0, 0, 0},
      {"DN(X)", 1e19, 0, 0, 1},
      {"SN(X)", 1e19, 0.5, 0, 0},
      {"CN(X)", 1e19, 0.5, 0, 0},
      {"DN(X)", 1e19, 0.5, 0, 1},
  };
  ExpectRows(rows);
}

TEST(Functions, PresetsEvaluateWithoutError) {
  struct Preset {
    const char* text;
    double (*reference)(double x, double y);
  };
  const Preset presets[] = {
      {"SIN(X+Q)-COS(X*Q)+1",  // "Kurve 1"
       [](double x, double y) { return std::sin(x + y) - std::cos(x * y) + 1; }},
      {"2*(|X|+|Q|)+SQRT(2)*(|X-Q|+|X+Q|)-8",  // "Achteck"
       [](double x, double y) {
         return 2 * (std::fabs(x) + std::fabs(y)) +
                std::sqrt(2.0) * (std::fabs(x - y) + std::fabs(x + y)) - 8;
       }},
      {"ABS(X/2)^(2/3)+ABS(Q/2)^(2/3)-1",  // "Astroide"
       [](double x, double y) {
         return std::pow(std::fabs(x / 2), 2.0 / 3) + std::pow(std::fabs(y / 2), 2.0 / 3) - 1;
       }},
      {"2*|Q|+|Q-X*SQRT(3)|+|Q+X*SQRT(3)|-6",  // "Sechseck"
       [](double x, double y) {
         const double s = std::sqrt(3.0);
         return 2 * std::fabs(y) + std::fabs(y - x * s) + std::fabs(y + x * s) - 6;
       }},
      {"X-Q*COT(Q/P)",  // "Quadratrix des Dinostratus" at P = 1
       [](double x, double y) { return y == 0 ? x : x - y * std::cos(y) / std::sin(y); }},
  };
  const double points[][2] = {{0.5, 1.5}, {-1.25, 0.75}, {2, -0.5}, {0, 0}, {-3.5, -2.25}};
  for (const Preset& preset : presets) {
    for (const auto& point : points) {
      SCOPED_TRACE(::testing::Message() << preset.text << " at " << point[0] << ", " << point[1]);
      InterpreterGlobals g;
      g.VarQ = point[1];
      g.ParamP = 1;
      EXPECT_NEAR(EvalExpression(preset.text, point[0], g), preset.reference(point[0], point[1]), 1e-12);
      EXPECT_EQ(g.EvalError, 0);
    }
  }
}

// Arguments that no typed number produces, and ones beyond every integer
// type: each gives a defined value and code.
TEST(Functions, NonFiniteAndHugeArgumentsGiveDefinedResults) {
  struct Direct {
    const char* name;
    double t;
    double value;
    int error;
  };
  const Direct rows[] = {
      {"EULERPHI", NaN, 0, 1},
      {"EULERPHI", Infinity, 0, 1},
      {"EULERPHI", -Infinity, 0, 1},
      {"EULERPHI", 1e300, 0, 1},
      {"EULERPHI", -1e300, 0, 1},
      {"TIME", NaN, 0, 2},
      {"TIME", Infinity, 0, 2},
      {"TIME", -Infinity, 0, 2},
      {"TIME", 0x1p60, 16, 0},
      {"TIME", -0x1p60, 8, 0},
      {"TIME", 1e300, 24, 0},
      {"TIME", std::numeric_limits<double>::max(), 8, 0},
      {"MCARLO", NaN, 0, 2},
      {"MCARLO", Infinity, 0, 2},
      {"MCARLO", 1e19, 0, 2},
      {"MCARLO", -0x1p63, 0, 2},
      {"INT", NaN, NaN, 3},
      {"INT", -1e300, -1e300, 3},
  };
  for (const Direct& row : rows) {
    SCOPED_TRACE(::testing::Message() << row.name << "(" << row.t << ")");
    InterpreterGlobals g;
    const double value = ApplyFunction(FunctionCode(row.name), row.t, g);
    ExpectValue(value, row.value, 0);
    EXPECT_EQ(g.EvalError, row.error);
  }
}

TEST(Functions, McarloOutsideTheIntegerRangeStillDraws) {
  InterpreterGlobals g;
  ApplyFunction(FunctionCode("MCARLO"), 1e19, g);
  EXPECT_EQ(g.RandomSeed, 1u);
  g.EvalError = 0;
  // Just inside: -2^63 + 2^11 truncates; its low 32 bits are 2^11.
  EXPECT_EQ(ApplyFunction(FunctionCode("MCARLO"), -0x1p63 + 0x1p11, g), 64);
  EXPECT_EQ(g.EvalError, 0);
  EXPECT_EQ(g.RandomSeed, 134775814u);
}

TEST(FunctionTable, EveryEntryHasExactlyItsOwnComputation) {
  for (int code = 0; code <= static_cast<int>(FunctionTable.size()) + 1; ++code) {
    SCOPED_TRACE(::testing::Message() << "code " << code);
    const FunctionEntry* entry = FindFunction(code);
    if (!IsFunctionCode(code)) {
      EXPECT_EQ(entry, nullptr);
      continue;
    }
    ASSERT_NE(entry, nullptr);
    const auto name = FunctionTable.substr(static_cast<std::size_t>(code - 1), entry->name.size());
    EXPECT_EQ(name, entry->name);
    const auto after = static_cast<std::size_t>(code - 1) + entry->name.size();
    EXPECT_TRUE(after == FunctionTable.size() || FunctionTable[after] == ' ');
  }
}

TEST(FunctionTable, SynonymsShareOneComputation) {
  const std::pair<const char*, const char*> synonyms[] = {
      {"SQRT", "WURZEL"}, {"EXP", "EHOCH"}, {"WURZEL3", "W3"}, {"WURZEL4", "W4"}, {"SGN", "VORZEICHEN"},
  };
  for (const auto& [name, synonym] : synonyms) {
    SCOPED_TRACE(synonym);
    const FunctionEntry* a = FindFunction(FunctionCode(name));
    const FunctionEntry* b = FindFunction(FunctionCode(synonym));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->compute, b->compute);
    EXPECT_EQ(a->outside, b->outside);
  }
}

}  // namespace
}  // namespace orvana::test
