/*
 * Checks the interpreter's binary operators for both value and error code. A table of expressions
 * goes through ExpectRows, while the other tests call ApplyOperator directly on an
 * InterpreterGlobals. The error code lives in those globals and influences a later operator, so a
 * test either presets EvalError before a call or starts with fresh globals. PlainPower and
 * PlainBinomial are unabridged loops that provide the expected results for long products.
 */
#include <cmath>
#include <vector>

#include "interp/eval_rows.h"
#include "interp/scalar/operators.h"

namespace orvana::test {
namespace {

// X = 2, Q = 5, P = 0 unless a row says otherwise.
const std::vector<Row> OperatorCases = {
    {"3<4", 2, 5, 0, 3},
    {"3>4", 2, 5, 0, 4},
    {"2&4", 2, 5, 0, 3},
    {"4#9", 2, 5, 0, 6},
    {"(0-4)#(0-9)", 2, 5, 0, 6},
    {"(0-4)#9", 2, 5, 0, 0, 2},
    {"1/0", 2, 5, 0, 1e10, 2},
    {"0/0", 2, 5, 0, 1e10, 2},
    {"(0-1)/0", 2, 5, 0, 1e10, 2},
    {"20000000000*1", 2, 5, 0, 1e10, 2},
    {"99999*100001", 2, 5, 0, 9999999999},
    {"3\xB7" "4", 2, 5, 0, 12},
    // Remainder of the operands rounded half to even.
    {"7%3", 2, 5, 0, 1},
    {"(0-7)%3", 2, 5, 0, -1},
    {"7%(0-3)", 2, 5, 0, 1},
    {"7.6%2.5", 2, 5, 0, 0},
    {"3.5%10", 2, 5, 0, 4},
    {"2.5%1", 2, 5, 0, 0},
    {"5%0.6", 2, 5, 0, 0},
    {"5%0.5", 2, 5, 0, 1e10, 2},
    {"5%0", 2, 5, 0, 1e10, 2},
    // Operands beyond the 64-bit integers have no remainder.
    {"99999999999999999999%7", 2, 5, 0, 1e10, 2},
    // Binomial coefficient.
    {"5~2", 2, 5, 0, 10},
    {"10~3", 2, 5, 0, 120},
    {"4.5~2", 2, 5, 0, 7.875},
    {"5~(0-1)", 2, 5, 0, -5},
    {"5~0", 2, 5, 0, 1e10, 2},
    {"50~25", 2, 5, 0, 1e10, 2},
    {"2*5~2", 2, 5, 0, 45},
    // Counts too long to run: the factors become 1 or 0 for good.
    {"1000000000000000~1000000000000000", 2, 5, 0, 1},
    {"3~100000000000000", 2, 5, 0, 0},
    {"(0-3)~100000000000001", 2, 5, 0, -0.0},
    {"1~10000000000000000", 2, 5, 0, 1e10, 2},
    // From 2^53 on only a count that stops (r - 1 == r) fails with 2: 2^53
    // itself counts down, 2^53 + 6 steps to 2^53 + 4 and stops there.
    {"3~X", 0x1p53, 5, 0, 0},
    {"3~X", 0x1p53 + 6, 5, 0, 1e10, 2},
    {"0~X", 0x1p53 + 6, 5, 0, 1e10, 2},
    // An earlier code: one pass, value 1e10, the code stays.
    {"(Z~X", 0x1p53, 5, 0, 1e10, 1},
    {"2~EXP(60)", 2, 5, 0, 1e10, 4},
    {"0-(INT(1)+2~X)", 1e17, 5, 0, -10000000001, 3},
    // Second value.
    {"X;7", 2, 5, 0, 2, 0, 0, 7},
    // Powers.
    {"0^0", 2, 5, 0, 1},
    {"0^(0-1)", 2, 5, 0, 0},
    {"0^0.5", 2, 5, 0, 0},
    {"2^23", 2, 5, 0, 8388608},
    {"2^23.5", 2, 5, 0, 0, 2},
    {"2^(0-24)", 2, 5, 0, 0, 2},
    {"2^(0-23)", 2, 5, 0, 0x1p-23},
    {"0.5^100", 2, 5, 0, 0x1p-100},
    {"0.5^100.5", 2, 5, 0, 0, 2},
    {"10^10", 2, 5, 0, 1e10},
    {"10^11", 2, 5, 0, 1e10, 4},
    {"(0-10)^11", 2, 5, 0, -1e11},
    {"(0-10)^12", 2, 5, 0, 1e10, 4},
    {"(0-10)^13", 2, 5, 0, 1e10, 4},
    {"1000000^4", 2, 5, 0, 1e10, 4},
    {"(0-1000000)^3", 2, 5, 0, -1e18},
    {"(0-2)^3", 2, 5, 0, -8},
    {"(0-2)^(0-3)", 2, 5, 0, -0.125},
    {"(0-2)^0.5", 2, 5, 0, 0, 2},
    {"(0-3)^(0-14)", 2, 5, 0, 0, 2},
    {"(0-1)^2001", 2, 5, 0, -1},
    {"(0-1)^2000000000", 2, 5, 0, 1},
    {"1^2000000000", 2, 5, 0, 1},
    {"0^2000000000", 2, 5, 0, 0},
    // Roots.
    {"8\\3", 2, 5, 0, 2},
    {"16\\4", 2, 5, 0, 2},
    {"4\\0.5", 2, 5, 0, 16},
    {"2\\(0-1)", 2, 5, 0, 0.5},
    {"X\\0", 2, 5, 0, 0, 2},
    {"(0-8)\\3", 2, 5, 0, 0, 2},
    {"(0-8)\\0.5", 2, 5, 0, 64},
    {"2^3^2", 2, 5, 0, 64},
    // An earlier code 2 to 4 makes a power fail.
    {"1/0+2^2", 2, 5, 0, 1e10, 2},
};

// The table also pins how operators combine. "2*5~2" is 10~2 = 45, not 2 times 10, and "2^3^2"
// groups from the left, 8^2 = 64. In "0-(INT(1)+2~X)" INT leaves code 3, so "~" yields 1e10 and
// the result is -(1 + 1e10).
TEST(Operators, TableOfCases) {
  ExpectRows(OperatorCases);
}

TEST(Operators, PowerAndRootFailAfterAnEarlierCode) {
  InterpreterGlobals g;
  for (std::uint8_t code : {2, 3, 4}) {
    g.EvalError = code;
    EXPECT_EQ(ApplyOperator('^', 2, 2, g), 0);
    EXPECT_EQ(g.EvalError, 2);
    // The power above has just replaced the code with 2, so it is set again for the root to meet 3
    // and 4 as well.
    g.EvalError = code;
    EXPECT_EQ(ApplyOperator('\\', 4, 2, g), 0);
    EXPECT_EQ(g.EvalError, 2);
  }
  // Code 1 does not block a power: the value is computed and the code survives.
  g.EvalError = 1;
  EXPECT_EQ(ApplyOperator('^', 2, 2, g), 4);
  EXPECT_EQ(g.EvalError, 1);
}

TEST(Operators, BinomialAfterAnEarlierCodeRunsOnePass) {
  InterpreterGlobals g;
  g.EvalError = 3;
  // Without the code this would be 10. One pass gives 5/2 = 2.5, then the pending code ends the
  // loop and turns the result into 1e10.
  EXPECT_EQ(ApplyOperator('~', 5, 2, g), 1e10);
  EXPECT_EQ(g.EvalError, 3);
}

// The loop shortcuts must give what the full loops give, bit for bit.
double PlainPower(double b, int n, std::uint8_t& error) {
  double a = b;
  for (int k = 2; k <= n; ++k) {
    // Each product is formed in long double and rounded to double before the next; another
    // rounding order could change the last bits.
    a = static_cast<double>(static_cast<long double>(a) * b);
    // Only the upper side is bounded. (-10)^11 passes as -1e11, while one more factor gives 1e12
    // and stops with code 4.
    if (a > 1e10) {
      error = 4;
      return 1e10;
    }
  }
  return a;
}

TEST(Operators, RepeatedProductShortcutsMatchTheFullLoop) {
  const double bases[] = {0.0, -0.0, 1.0, -1.0, 0.5, -0.5, 1e-200, -1e-200, 0.9999999, -1.0000001,
                          3.0, NAN, -NAN};
  for (double b : bases) {
    // The odd stride makes n alternate between odd and even (5, 42, 79), so negative bases are
    // tried with both signs of the result, including the sign of a zero after underflow.
    for (int n = 5; n < 700; n += 37) {
      SCOPED_TRACE(testing::Message() << b << "^" << n);
      // Fresh globals for each case: 3^42 leaves code 4, which would make the following powers
      // fail.
      InterpreterGlobals g;
      std::uint8_t plainError = 0;
      const double expected = PlainPower(b, n, plainError);
      EXPECT_TRUE(SameDouble(ApplyOperator('^', b, n, g), expected));
      EXPECT_EQ(g.EvalError, plainError);
    }
  }
}

double PlainBinomial(double l, double r, std::uint8_t& error) {
  double v = 1;
  do {
    // Reached only on the first pass, since the loop goes on only while r > 0. A fractional r
    // steps past zero: 2.5 takes passes at 2.5, 1.5 and 0.5.
    if (r == 0) {
      error = 2;
    } else {
      v = static_cast<double>(static_cast<long double>(v) * l / r);
    }
    if (v > 1e10) error = 2;
    l -= 1;
    r -= 1;
  } while (r > 0 && error == 0);
  return error != 0 ? 1e10 : v;
}

TEST(Operators, BinomialShortcutsMatchTheFullLoop) {
  // Whole lefts smaller than the right run through a zero factor, and later negative factors still
  // flip the zero's sign: 3~7 ends as -0.0 after the factors -1/3, -2/2 and -3/1.
  const double lefts[] = {0, 1, 3, 3.5, -3, -3.5, 0.25, 40, 400, 1e-300};
  const double rights[] = {1, 2.5, 7, 40, 41, 400, 401.5, 1000};
  for (double l : lefts) {
    for (double r : rights) {
      SCOPED_TRACE(testing::Message() << l << "~" << r);
      InterpreterGlobals g;
      std::uint8_t plainError = 0;
      const double expected = PlainBinomial(l, r, plainError);
      EXPECT_TRUE(SameDouble(ApplyOperator('~', l, r, g), expected));
      EXPECT_EQ(g.EvalError, plainError);
    }
  }
}

TEST(Operators, LongProductStopsWhenInterrupted) {
  std::atomic<std::uint8_t> stop{1};
  InterpreterGlobals g;
  g.Interrupt = &stop;
  // This base neither exceeds 1e10 nor settles early: after 2e9 factors it is still about e^-200.
  // The flag is already set, so the loop has to notice it while running.
  EXPECT_THROW(ApplyOperator('^', 0.9999999, 2000000000, g), EvaluationInterrupted);
}

}  // namespace
}  // namespace orvana::test
