// SINH, COSH and TANH: the kernel must give the bits of the extended formula
// wherever it accepts, and leave hard cases, the cancellation near 0 and
// everything outside its range to the formula.
#include <bit>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <random>

#include "elementary/extended.h"
#include "elementary/hyperbolic.h"
#include "elementary/kernels/fused.h"
#include "elementary/kernels/hyperbolic.h"

namespace orvana {
namespace {

constexpr Hyperbolic Sinh = Hyperbolic::Sine;
constexpr Hyperbolic Cosh = Hyperbolic::Cosine;
constexpr Hyperbolic Tanh = Hyperbolic::Tangent;

// The formulas as the language computed them before the kernel.
double Formula(Hyperbolic function, double t) {
  const long double up = std::exp(static_cast<long double>(t));
  const long double down = std::exp(-static_cast<long double>(t));
  switch (function) {
    case Hyperbolic::Sine: return Stored((up - down) / 2);
    case Hyperbolic::Cosine: return Stored((up + down) / 2);
    case Hyperbolic::Tangent: return Stored((up - down) / (up + down));
  }
  return 0;
}

bool Same(double a, double b) {
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
  return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Subnormal = std::numeric_limits<double>::denorm_min();

// Expected values: 300-bit mpmath rounded to double, except where the
// formula's cancellation decides (up - down is 0 when both round to 1).
struct Row {
  int line;
  Hyperbolic function;
  double t;
  double expected;
};

const Row Rows[] = {
    {__LINE__, Sinh, 1, 0x1.2cd9fc44eb982p+0},
    {__LINE__, Cosh, 1, 0x1.8b07551d9f550p+0},
    {__LINE__, Tanh, 0.5, 0x1.d9353d7568af3p-2},
    {__LINE__, Sinh, -48, -0x1.304d6aeca254bp+68},
    // Just below the callers' limit 50.
    {__LINE__, Sinh, 0x1.8ffffffffffffp+5, 0x1.19103e4080b22p+71},
    {__LINE__, Cosh, -0x1.8ffffffffffffp+5, 0x1.19103e4080b22p+71},
    {__LINE__, Tanh, 0x1.8ffffffffffffp+5, 1},
    // TANH below the last double under 1, and at 1.
    {__LINE__, Tanh, 19, 0x1.fffffffffffffp-1},
    {__LINE__, Tanh, 25, 1},
    // The kernel's cancellation limit 2^-6.
    {__LINE__, Sinh, 0x1p-6, 0x1.0002aaaccccdap-6},
    {__LINE__, Tanh, -0x1p-6, -0x1.fff5559997df9p-7},
    {__LINE__, Cosh, 0x1p-6, 0x1.0008000aaab06p+0},
    // Zeros and the cancellation: SINH and TANH of -0 and of tiny t are +0.
    {__LINE__, Sinh, -0.0, 0},
    {__LINE__, Tanh, -0.0, 0},
    {__LINE__, Sinh, 1e-300, 0},
    {__LINE__, Tanh, -Subnormal, 0},
    {__LINE__, Cosh, 0, 1},
    {__LINE__, Cosh, -Subnormal, 1},
    {__LINE__, Sinh, NaN, NaN},
    {__LINE__, Cosh, NaN, NaN},
    {__LINE__, Tanh, NaN, NaN},
};

TEST(Hyperbolic, EdgesKeepTheirValues) {
  for (const Row& row : Rows) {
    SCOPED_TRACE(testing::Message() << "row at line " << row.line << ", t = " << std::hexfloat << row.t);
    const double value = HyperbolicFunction(row.function, row.t);
    EXPECT_TRUE(Same(value, row.expected)) << std::hexfloat << value;
    EXPECT_TRUE(Same(value, Formula(row.function, row.t)));
  }
}

// Exact values within 10^-4 of a double ulp of a rounding midpoint (found
// with 200-bit mpmath), the cancellation below 2^-6, and 50: the formula
// decides each, and neither kernel may accept it.
struct HardRow {
  int line;
  Hyperbolic function;
  double t;
};

const HardRow HardRows[] = {
    {__LINE__, Sinh, -0x1.eb7a5dc4809fbp+3},  {__LINE__, Sinh, 0x1.917f135cff146p+0},
    {__LINE__, Sinh, -0x1.3bfffcbe07fe4p+3},  {__LINE__, Sinh, -0x1.1a92aad9b781ap-2},
    {__LINE__, Cosh, -0x1.ca1074145bbc8p+1},  {__LINE__, Cosh, 0x1.11b19b839044cp+3},
    {__LINE__, Cosh, 0x1.2a34e1cd4e4ebp+0},   {__LINE__, Cosh, 0x1.7b8425cadd68ap-1},
    {__LINE__, Tanh, 0x1.63b6d007db65cp+0},   {__LINE__, Tanh, 0x1.8077c78ca7518p+3},
    {__LINE__, Tanh, -0x1.03c3cce99cd86p+4},  {__LINE__, Tanh, -0x1.3cb46576621b8p-1},
    {__LINE__, Sinh, 1e-5},                   {__LINE__, Tanh, -0x1.fffffffffffffp-7},
    {__LINE__, Sinh, 50},                     {__LINE__, Cosh, -50},
};

TEST(Hyperbolic, HardCasesAreLeftToTheFormula) {
  for (const HardRow& row : HardRows) {
    SCOPED_TRACE(testing::Message() << "row at line " << row.line << ", t = " << std::hexfloat << row.t);
    EXPECT_TRUE(Same(HyperbolicFunction(row.function, row.t), Formula(row.function, row.t)));
    double out = 0;
    EXPECT_FALSE(fast::HyperbolicKernel<false>(row.t, row.function, out));
    if (fast::FusedKernelsAvailable()) {
      EXPECT_FALSE(fast::FusedHyperbolic(row.t, row.function, out));
    }
  }
}

// A random 53-bit significand at a binary exponent in [-40, 5], or a
// uniform argument of a drawing in [-20, 20].
class Points {
 public:
  double Next() {
    if (random_() % 2 == 0) return std::uniform_real_distribution<double>(-20, 20)(random_);
    const double m = std::ldexp(double(random_() >> 11), -53) + 0.5;
    const double v = std::ldexp(m, int(random_() % 46) - 40);
    return (random_() & 1) != 0 ? -v : v;
  }

 private:
  std::mt19937_64 random_{20261218};
};

// Both kernels, where they accept, and the public routine against the
// formulas; and from |t| = 1 on, where the margin is small, the kernel must
// accept almost every argument.
TEST(Hyperbolic, KernelsGiveTheFormulasBitsOnFullPrecisionPoints) {
  Points points;
  for (const Hyperbolic function : {Sinh, Cosh, Tanh}) {
    SCOPED_TRACE(testing::Message() << "function " << static_cast<int>(function));
    long beyondOne = 0;
    long declinedBeyondOne = 0;
    for (long i = 0; i < 200000; ++i) {
      const double t = points.Next();
      const double expected = Formula(function, t);
      ASSERT_TRUE(Same(HyperbolicFunction(function, t), expected)) << std::hexfloat << t;
      double plain = 0;
      const bool accepted = fast::HyperbolicKernel<false>(t, function, plain);
      if (accepted) {
        ASSERT_TRUE(Same(plain, expected)) << std::hexfloat << t;
      }
      double fused = 0;
      if (fast::FusedKernelsAvailable() && fast::FusedHyperbolic(t, function, fused)) {
        ASSERT_TRUE(Same(fused, expected)) << std::hexfloat << t;
      }
      if (std::fabs(t) >= 1) {
        ++beyondOne;
        declinedBeyondOne += !accepted;
      }
    }
    EXPECT_LT(declinedBeyondOne, beyondOne / 20);
  }
}

}  // namespace
}  // namespace orvana
