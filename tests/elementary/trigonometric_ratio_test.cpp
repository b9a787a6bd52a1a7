// TAN, COT, SEC and CSC: the kernels must give the bits of the extended
// formulas wherever they accept, and leave every other argument to them.
#include <bit>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <numbers>
#include <random>
#include <vector>

#include "elementary/columns.h"
#include "elementary/extended.h"
#include "elementary/kernels/fused.h"
#include "elementary/kernels/kernels.h"
#include "elementary/sine_cosine.h"

namespace orvana {
namespace {

constexpr Ratio Tan = Ratio::Tangent;
constexpr Ratio Cot = Ratio::Cotangent;
constexpr Ratio Sec = Ratio::Secant;
constexpr Ratio Csc = Ratio::Cosecant;
constexpr Ratio All[] = {Tan, Cot, Sec, Csc};

// The formulas as the language computed them before the kernels.
RatioValue Extended(Ratio ratio, double t) {
  const long double s = ExtendedSine(t);
  const long double c = ExtendedCosine(t);
  switch (ratio) {
    case Ratio::Tangent: return {c == 0 ? 0 : Stored(std::tan(static_cast<long double>(t))), true};
    case Ratio::Cotangent: return {s == 0 ? 0 : Stored(c / s), true};
    case Ratio::Secant: return {c == 0 ? 0 : Stored(1 / c), c != 0};
    case Ratio::Cosecant: return {s == 0 ? 0 : Stored(1 / s), s != 0};
  }
  return {};
}

bool Same(RatioValue a, RatioValue b) {
  if (a.defined != b.defined) return false;
  if (std::isnan(a.value) || std::isnan(b.value)) return std::isnan(a.value) && std::isnan(b.value);
  return std::bit_cast<std::uint64_t>(a.value) == std::bit_cast<std::uint64_t>(b.value);
}

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Infinity = std::numeric_limits<double>::infinity();
constexpr double Subnormal = std::numeric_limits<double>::denorm_min();
constexpr double HalfPi = 0x1.921fb54442d18p+0;  // the doubles nearest pi/2 and pi
constexpr double Pi = 0x1.921fb54442d18p+1;
constexpr RatioValue Fails = {0, false};

// Expected values of finite results: 300-bit mpmath, rounded to double.
struct Row {
  int line;
  Ratio ratio;
  double t;
  RatioValue expected;
};

const Row Rows[] = {
    // Poles and zeros as doubles meet them.
    {__LINE__, Tan, HalfPi, {0x1.d02967c31cdb5p+53, true}},
    {__LINE__, Sec, HalfPi, {0x1.d02967c31cdb5p+53, true}},
    {__LINE__, Cot, HalfPi, {0x1.1a62633145c07p-54, true}},
    {__LINE__, Cot, Pi, {-0x1.d02967c31cdb5p+52, true}},
    {__LINE__, Csc, Pi, {0x1.d02967c31cdb5p+52, true}},
    {__LINE__, Tan, Pi, {-0x1.1a62633145c07p-53, true}},
    {__LINE__, Tan, 2, {-0x1.17af62e0950f8p+1, true}},
    {__LINE__, Cot, 2, {-0x1.d4a42e92faa4ep-2, true}},
    {__LINE__, Sec, 2, {-0x1.33956fecf9e48p+1, true}},
    {__LINE__, Csc, 2, {0x1.19893a272f912p+0, true}},
    // The kernel's edges: 2^-900 and 2^20.
    {__LINE__, Tan, 0x1p-900, {0x1p-900, true}},
    {__LINE__, Cot, 0x1p-900, {0x1p900, true}},
    {__LINE__, Csc, -0x1p-900, {-0x1p900, true}},
    {__LINE__, Tan, 0x1p20, {0x1.6692e5779206fp-2, true}},
    {__LINE__, Cot, 0x1.0000000000001p20, {0x1.6d897981d8f5fp+1, true}},
    {__LINE__, Sec, 0x1.0000000000001p20, {0x1.0f3dd2a27f7e5p+0, true}},
    // Zeros: COT's rule gives +0, CSC fails, TAN keeps the sign.
    {__LINE__, Tan, -0.0, {-0.0, true}},
    {__LINE__, Cot, -0.0, {0, true}},
    {__LINE__, Sec, -0.0, {1, true}},
    {__LINE__, Csc, 0, Fails},
    {__LINE__, Csc, -0.0, Fails},
    // Subnormals: the reciprocals overflow.
    {__LINE__, Tan, Subnormal, {Subnormal, true}},
    {__LINE__, Cot, Subnormal, {Infinity, true}},
    {__LINE__, Csc, -Subnormal, {-Infinity, true}},
    {__LINE__, Sec, Subnormal, {1, true}},
    // From 2^63 on sine and cosine are 0; just below, the library reduces.
    {__LINE__, Tan, 0x1p63, {0, true}},
    {__LINE__, Cot, -0x1p63, {0, true}},
    {__LINE__, Sec, 0x1p63, Fails},
    {__LINE__, Csc, 0x1p63, Fails},
    {__LINE__, Tan, 0x1.fffffffffffffp+62, {-0x1.af0792001f856p+2, true}},
    {__LINE__, Csc, 0x1.fffffffffffffp+62, {0x1.02ce7dcf0193dp+0, true}},
    {__LINE__, Tan, Infinity, {0, true}},
    {__LINE__, Cot, -Infinity, {0, true}},
    {__LINE__, Sec, -Infinity, Fails},
    {__LINE__, Csc, Infinity, Fails},
    {__LINE__, Tan, NaN, {NaN, true}},
    {__LINE__, Cot, NaN, {NaN, true}},
    {__LINE__, Sec, NaN, {NaN, true}},
    {__LINE__, Csc, NaN, {NaN, true}},
};

TEST(TrigonometricRatio, HardCasesKeepTheirValues) {
  for (const Row& row : Rows) {
    SCOPED_TRACE(testing::Message() << "row at line " << row.line << ", t = " << std::hexfloat << row.t);
    const RatioValue fast = TrigonometricRatio(row.ratio, row.t);
    EXPECT_TRUE(Same(fast, row.expected)) << std::hexfloat << fast.value << " defined " << fast.defined;
    EXPECT_TRUE(Same(fast, Extended(row.ratio, row.t)));
    RatioValue block{};
    RatioBlock(row.ratio, &row.t, &block, 1);
    EXPECT_TRUE(Same(block, fast));
  }
}

// A random 53-bit significand at a binary exponent in [-60, 24], or a
// double within a few thousand ulps of a multiple of pi/2.
class Points {
 public:
  double Next() {
    if (random_() % 4 == 0) return NearQuarterTurn();
    const double m = std::ldexp(double(random_() >> 11), -53) + 0.5;
    const double v = std::ldexp(m, int(random_() % 85) - 60);
    return (random_() & 1) != 0 ? -v : v;
  }

 private:
  double NearQuarterTurn() {
    const long k = long(random_() % (1 << 20)) + 1;
    const double t = Stored(k * (std::numbers::pi_v<long double> / 2));
    const std::int64_t ulps = std::int64_t(random_() % 6001) - 3000;
    const double near = std::bit_cast<double>(std::bit_cast<std::int64_t>(t) + ulps);
    return (random_() & 1) != 0 ? -near : near;
  }

  std::mt19937_64 random_{20261217};
};

// Both kernels, where they accept, and the public routine against the
// formulas; and the kernels must accept most arguments of drawings.
TEST(TrigonometricRatio, KernelsGiveTheFormulasBitsOnFullPrecisionPoints) {
  Points points;
  for (const Ratio ratio : All) {
    SCOPED_TRACE(testing::Message() << "ratio " << static_cast<int>(ratio));
    long declined = 0;
    constexpr long Count = 200000;
    for (long i = 0; i < Count; ++i) {
      const double t = points.Next();
      const RatioValue expected = Extended(ratio, t);
      ASSERT_TRUE(Same(TrigonometricRatio(ratio, t), expected)) << std::hexfloat << t;
      double plain = 0;
      if (fast::TrigonometricRatio<false>(t, ratio, plain)) {
        ASSERT_TRUE(Same({plain, true}, expected)) << std::hexfloat << t;
      } else {
        ++declined;
      }
      double fused = 0;
      if (fast::FusedKernelsAvailable() && fast::FusedTrigonometricRatio(t, ratio, fused)) {
        ASSERT_TRUE(Same({fused, true}, expected)) << std::hexfloat << t;
      }
    }
    // A quarter lies near multiples of pi/2, where the kernels decline.
    EXPECT_LT(declined, Count / 3);
  }
}

}  // namespace
}  // namespace orvana
