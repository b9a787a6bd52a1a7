// Powers, roots, logarithms, trigonometric and hyperbolic functions, read
// through EvalExpression as a user types them.
#include <gtest/gtest.h>
#include <string>

#include "interp/eval_rows.h"

namespace orvana::test {
namespace {

// Checks the built-in functions through tables of typed calls handed to ExpectRows. A row holds
// the text, X, Q and P, then the expected value and, where given, the error code, the tolerance
// and the P left behind. The first tests settle which entry a name selects, the middle ones go
// through the function families with their domain limits, and the last one combines failing calls
// in one expression.
constexpr double HalfPi = 1.5707963267948966;
constexpr double QuarterPi = 0.7853981633974483;

// The order of the entries decides: SIN and SQRT start with S too, yet S(4) is 16, the square. An
// entry placed ahead of the present winner changes what the letter means.
TEST(FunctionCall, SingleLetterAbbreviationsMeanTheFirstEntryStartingWithThem) {
  const Row rows[] = {
      {"S(4)", 0, 0, 0, 16},   // SQR
      {"W(9)", 0, 0, 0, 3},    // WURZEL
      {"A(-2)", 0, 0, 0, 2},   // ABS
      {"E(0)", 0, 0, 0, 1},    // EXP
      {"C(0)", 0, 0, 0, 1},    // COS
      {"L(1)", 0, 0, 0, 0},    // LN
      {"V(-3)", 0, 0, 0, -1},  // VORZEICHEN
      {"F(3)", 0, 0, 0, 6},    // F1
  };
  // The extra argument supplies the text of F1, so F(3) is 3*2 = 6.
  ExpectRows(rows, {"X*2"});
}

// INT starts with IN, yet IN(1) fails, because the place where the name is found first is not the
// start of an entry. In T(-1) the failed operand counts as 0 and the reading continues with 0-1 =
// -1, still with code 1.
TEST(FunctionCall, NamesFoundFirstInsideAnEntryFailWithoutReadingTheArgument) {
  const Row rows[] = {
      {"B(1)", 0, 0, 0, 0, 1}, {"D(1)", 0, 0, 0, 0, 1}, {"G(1)", 0, 0, 0, 0, 1},
      {"H(1)", 0, 0, 0, 0, 1}, {"I(1)", 0, 0, 0, 0, 1}, {"J(1)", 0, 0, 0, 0, 1},
      {"M(1)", 0, 0, 0, 0, 1}, {"N(1)", 0, 0, 0, 0, 1}, {"O(1)", 0, 0, 0, 0, 1},
      {"T(1)", 0, 0, 0, 0, 1}, {"IN(1)", 0, 0, 0, 0, 1}, {"HE(1)", 0, 0, 0, 0, 1},
      {"SINX(1)", 0, 0, 0, 0, 1},
      // The reading goes on after the "(": "-" is taken as the operator.
      {"T(-1)", 0, 0, 0, -1, 1},
  };
  ExpectRows(rows);
}

// One more letter can change the entry: ARC is ARCCOS, ARCS is ARCSIN. An argument ends at any
// closing character or at the end of the text, but a name without its bracket fails, so 2+SIN
// keeps the 2 and sets code 1.
TEST(FunctionCall, LongerAbbreviationsAndClosingCharacters) {
  const Row rows[] = {
      {"SQ(3)", 0, 0, 0, 9},
      {"TA(0)", 0, 0, 0, 0},
      {"ARC(1)", 0, 0, 0, 0},  // ARCCOS
      {"ARCS(1)", 0, 0, 0, HalfPi},
      {"ARCT(1)", 0, 0, 0, QuarterPi},
      {"GAMM(5)", 0, 0, 0, 24},
      {"HEA(2)", 0, 0, 0, 1, 3},
      {"TI(25)", 0, 0, 0, 1},
      {"SIN(X]+1", 1, 0, 0, 1.8414709848078965},
      {"SIN(X|+1", 1, 0, 0, 1.8414709848078965},
      {"SIN(X)+1", 1, 0, 0, 1.8414709848078965},
      {"SIN(X", 1, 0, 0, 0.8414709848078965},
      {"2+SIN", 1, 0, 0, 2, 1},
  };
  ExpectRows(rows);
}

// EXP limits its exponent to ±50 and goes on with code 4, while WP and EXPP give 0 with code 2
// when theirs is too large. A ";" in the argument stores P before the function uses it: WP(8;-3)
// is exp(ln 8 / -3) = 0.5 and leaves P at -3. The tolerance of 1e6 is narrow beside 1e20, where
// neighbouring doubles lie 16384 apart.
TEST(Functions, PowersRootsAndExponentials) {
  const Row rows[] = {
      {"SQR(0)", 0, 0, 0, 0},
      {"SQR(-3)", 0, 0, 0, 9},
      {"-SQR(9999999999)", 0, 0, 0, -9.999999998e19},
      {"SQR(10000000000)", 0, 0, 0, 1e10, 2},
      {"SQR(0-10000000000)", 0, 0, 0, 1e10, 2},
      {"SQRT(9)", 0, 0, 0, 3},
      {"WURZEL(2)", 0, 0, 0, 1.4142135623730951},
      // A negative radicand gives 2 and leaves the code as it was.
      {"SQRT(-4)", 0, 0, 0, 2},
      {"WURZEL(-4)", 0, 0, 0, 2},
      {"LN(0)+SQRT(-4)", 0, 0, 0, 2, 2},
      {"W3(-8)", 0, 0, 0, -2},
      {"W3(0)", 0, 0, 0, 0},
      {"WURZEL3(27)", 0, 0, 0, 3, 0, 1e-15},
      {"W4(16)", 0, 0, 0, 2},
      {"W4(0)", 0, 0, 0, 0},
      {"WURZEL4(81)", 0, 0, 0, 3, 0, 1e-15},
      {"W4(-16)", 0, 0, 0, 0, 2},
      {"WP(9)", 0, 0, 2, 3},
      {"WP(8;-3)", 0, 0, 0, 0.5, 0, 1e-15, -3},
      {"WP(1)", 0, 0, 0, 0, 2},
      {"WP(0)", 0, 0, 2, 0, 2},
      {"WP(-8)", 0, 0, 3, 0, 2},
      {"-WP(10000000000;0.5)", 0, 0, 0, -1e20, 0, 1e6},  // ln t / P is 46.05
      {"WP(100000000000;0.5)", 0, 0, 0, 0, 2},   // ln t / P is 50.66
      {"EXP(1)", 0, 0, 0, 2.718281828459045},
      {"EHOCH(0)", 0, 0, 0, 1},
      // Negated, so that the final clamp of values above 1e10 leaves them be.
      {"-EXP(50)", 0, 0, 0, -5.184705528587072e21},
      {"-EXP(60)", 0, 0, 0, -5.184705528587072e21, 4},
      {"EXP(-60)", 0, 0, 0, 1.9287498479639178e-22, 4},
      {"EXPP(3)", 0, 0, 2, 8},
      {"EXPP(3;2)", 0, 0, 0, 8, 0, 0, 2},
      {"EXPP(1)", 0, 0, 0, 0, 2},
      {"EXPP(1)", 0, 0, -2, 0, 2},
      {"-EXPP(72)", 0, 0, 2, -4.722366482869645e21},  // exponent 49.9
      {"EXPP(80)", 0, 0, 2, 0, 2},                    // exponent 55.5
      {"EXPP(0-100000)", 0, 0, 2, 0},  // no lower bound: underflows to 0
  };
  ExpectRows(rows);
}

// LOG divides by ln P, so P = 1 fails like P = 0 and a negative P. LOG(0;2) shows that P is stored
// even when the argument is then refused. An exact decimal logarithm would break the LG row: the
// expected excess of 2.2e-13 is far above the tolerance of 1e-15.
TEST(Functions, Logarithms) {
  const Row rows[] = {
      {"LN(1)", 0, 0, 0, 0},
      {"LN(\xC9)", 0, 0, 0, 1},
      {"LN(0)", 0, 0, 0, 0, 2},
      {"LN(-1)", 0, 0, 0, 0, 2},
      // The 13-digit factors put LG and LD off in the 14th digit.
      {"LG(100)", 0, 0, 0, 2.000000000000222, 0, 1e-15},
      {"LD(8)", 0, 0, 0, 3.000000000000076, 0, 1e-15},
      {"LG(0)", 0, 0, 0, 0, 2},
      {"LD(-2)", 0, 0, 0, 0, 2},
      {"LOG(8)", 0, 0, 1, 0, 2},
      {"LOG(8;2)", 0, 0, 1, 3, 0, 0, 2},
      {"LOG(8)", 0, 0, 0, 0, 2},
      {"LOG(8)", 0, 0, -2, 0, 2},
      {"LOG(0;2)", 0, 0, 0, 0, 2, 0, 2},
      {"LOG(X)", 1000, 0, 10, 3, 0, 1e-15},
  };
  ExpectRows(rows);
}

// The limit takes in 2^63 itself; 2^63 - 1024 is the next double below and still has a true sine
// and cosine. Past it both are 0, so TAN and COT return 0 without a code, as COT(0) does, while
// SEC and CSC report code 2.
TEST(Functions, TrigonometricInRadians) {
  const Row rows[] = {
      {"ABS(-2.5)", 0, 0, 0, 2.5},
      {"SIN(1)", 0, 0, 0, 0.8414709848078965},
      {"COS(PI)", 0, 0, 0, -1},
      {"TAN(1)", 0, 0, 0, 1.5574077246549023},
      {"COT(1)", 0, 0, 0, 0.6420926159343308},
      {"COT(0)", 0, 0, 0, 0},  // zero denominator: 0 without error
      {"SEC(0)", 0, 0, 0, 1},
      {"CSC(PI/2)", 0, 0, 0, 1},
      {"CSC(0)", 0, 0, 0, 0, 2},
      // Beyond 2^63 sine and cosine are 0.
      {"SIN(10000000000000000000)", 0, 0, 0, 0},
      {"COS(10000000000000000000)", 0, 0, 0, 0},
      {"TAN(10000000000000000000)", 0, 0, 0, 0},
      {"COT(10000000000000000000)", 0, 0, 0, 0},
      {"SEC(10000000000000000000)", 0, 0, 0, 0, 2},
      {"CSC(0-10000000000000000000)", 0, 0, 0, 0, 2},
      {"SIN(9223372036854774784)", 0, 0, 0, 0.989155581390811, 0, 1e-15},  // just below 2^63
      {"SIN(X)", 0x1p63, 0, 0, 0},
      {"COS(X)", 0x1p63, 0, 0, 0},
      {"COS(X)", 0x1p63 - 1024, 0, 0, -0.14687149418252249, 0, 1e-15},
  };
  ExpectRows(rows);
}

// TANW(90) is negated to escape the upper clamp of 1e10. Doubles of that size lie 2 apart, so the
// tolerance of 4 allows two steps.
TEST(Functions, TrigonometricInDegrees) {
  const Row rows[] = {
      {"SINW(30)", 0, 0, 0, 0.5, 0, 1e-16},
      {"COSW(60)", 0, 0, 0, 0.5, 0, 1e-15},
      {"TANW(45)", 0, 0, 0, 1, 0, 1e-15},
      {"COTW(45)", 0, 0, 0, 1, 0, 1e-15},
      {"COSW(180)", 0, 0, 0, -1},
      {"COTW(0)", 0, 0, 0, 0},
      // The stored angle is the double nearest pi/2, whose cosine is not 0.
      {"-TANW(90)", 0, 0, 0, -1.633123935319537e16, 0, 4},
  };
  ExpectRows(rows);
}

// Outside its domain ARCSIN returns 2 with no code, a value no arcsine takes, whereas ARCCOS
// returns 0 with code 2. ARCCOT is odd apart from 0, so it jumps there from near -pi/2 to pi/2.
// ARCTANW adds pi for a negative argument: -pi/4 becomes 2.356.
TEST(Functions, InverseTrigonometric) {
  const Row rows[] = {
      {"ARCSIN(0.5)", 0, 0, 0, 0.5235987755982989},
      {"ARCSIN(1)", 0, 0, 0, HalfPi},
      {"ARCSIN(-1)", 0, 0, 0, -HalfPi},
      {"ARCSIN(1.5)", 0, 0, 0, 2},
      {"ARCSIN(-1.5)", 0, 0, 0, 2},
      {"ARCCOS(0)", 0, 0, 0, HalfPi},
      {"ARCCOS(-1)", 0, 0, 0, Pi},
      {"ARCCOS(1.5)", 0, 0, 0, 0, 2},
      {"ARCTAN(1)", 0, 0, 0, QuarterPi},
      {"ARCCOT(1)", 0, 0, 0, QuarterPi},
      {"ARCCOT(-1)", 0, 0, 0, -QuarterPi},
      {"ARCCOT(0)", 0, 0, 0, HalfPi},
      {"ARCCOT(0.00000000001)", 0, 0, 0, 1.5707963267848966, 0, 1e-16},
      {"ARCSEC(1)", 0, 0, 0, 0},
      {"ARCSEC(-1)", 0, 0, 0, Pi},
      {"ARCSEC(2)", 0, 0, 0, 1.0471975511965979},
      {"ARCSEC(0.5)", 0, 0, 0, 0, 2},
      {"ARCCSC(-1)", 0, 0, 0, -HalfPi},
      {"ARCCSC(2)", 0, 0, 0, 0.5235987755982989},
      {"ARCCSC(0.5)", 0, 0, 0, 0, 2},
      {"ARCTANW(-1)", 0, 0, 0, 2.356194490192345},
      {"ARCTANW(0)", 0, 0, 0, 0},
      {"ARCSINW(0.5)", 0, 0, 0, 0.5235987755982989},
      {"ARCSINW(-0.5)", 0, 0, 0, 2.0943951023931957},
      {"ARCSINW(-1)", 0, 0, 0, HalfPi},
      {"ARCSINW(1)", 0, 0, 0, HalfPi},
      {"ARCSINW(2)", 0, 0, 0, 0, 2},
  };
  ExpectRows(rows);
}

// SINH, COSH and TANH give 1e10 once the argument is too large: 49 still passes in TANH, 50
// already fails in COSH. TANH reports code 1 there, the other two code 2. For ARSINH at -1e10 the
// 1 is lost beside 1e20, the sum cancels to 0, and the expected value is -ln(2e10).
TEST(Functions, HyperbolicAndInverses) {
  const Row rows[] = {
      {"SINH(1)", 0, 0, 0, 1.1752011936438014},
      {"COSH(0)", 0, 0, 0, 1},
      {"TANH(1)", 0, 0, 0, 0.7615941559557649},
      {"SINH(-60)", 0, 0, 0, 1e10, 2},  // positive for either sign
      {"COSH(50)", 0, 0, 0, 1e10, 2},
      {"TANH(60)", 0, 0, 0, 1e10, 1},
      {"TANH(49)", 0, 0, 0, 1},
      {"ARSINH(0)", 0, 0, 0, 0},
      {"ARSINH(1)", 0, 0, 0, 0.881373587019543},
      // Where t + sqrt(t^2 + 1) cancels to 0 the odd symmetry gives the value.
      {"ARSINH(0-10000000000)", 0, 0, 0, -23.7189981105004, 0, 1e-14},
      {"ARCOSH(1)", 0, 0, 0, 0},
      {"ARCOSH(2)", 0, 0, 0, 1.3169578969248168},
      {"ARCOSH(0.5)", 0, 0, 0, 0, 2},
      {"ARTANH(0.5)", 0, 0, 0, 0.5493061443340549},
      {"ARTANH(1)", 0, 0, 0, 0, 2},
      {"ARTANH(-1)", 0, 0, 0, 0, 2},
  };
  ExpectRows(rows);
}

// A failing call hands on its substitute value and a later success does not clear the code:
// TANH(60)-1+LN(1) is 1e10-1+0 with code 1. A later failure replaces it, so code 4 from EXP(60)
// gives way to 2 from ARCCOS(2).
TEST(Functions, DomainErrorKeepsTheLastCodeAndTheEvaluationGoesOn) {
  const Row rows[] = {
      {"LN(0)+5", 0, 0, 0, 5, 2},
      {"SQR(10000000000)-SQR(10000000000)+COS(0)", 0, 0, 0, 1, 2},
      {"TANH(60)-1+LN(1)", 0, 0, 0, 9999999999, 1},
      {"EXP(60)-EXP(60)+ARCCOS(2)", 0, 0, 0, 0, 2},
  };
  ExpectRows(rows);
}

}  // namespace
}  // namespace orvana::test
