// The roots, powers of a base, normal density and logarithm to a base: the
// kernels must give the bits of the extended formulas wherever they accept,
// and leave every other argument, and every failure, to them.
#include <bit>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <type_traits>

#include "elementary/extended.h"
#include "elementary/fast_or_extended.h"
#include "elementary/kernels/fused.h"
#include "elementary/roots_powers.h"

namespace orvana {
namespace {

enum class Function { CubeRoot, FourthRoot, RootP, ExpP, Gauss, LogP };
constexpr Function All[] = {Function::CubeRoot, Function::FourthRoot, Function::RootP,
                            Function::ExpP,     Function::Gauss,      Function::LogP};

// A failure (the exponent at its bound or beyond) reads as -1, which no
// value is.
double Read(PowerValue v) { return v.beyond ? -1 : v.value; }

// The formulas as the language computed them before the kernels.
double Formula(Function f, double t, double p) {
  switch (f) {
    case Function::CubeRoot: return Stored(std::exp(std::log(Extended(t)) / 3));
    case Function::FourthRoot: return Stored(std::exp(std::log(Extended(t)) / 4));
    case Function::RootP: {
      const Extended exponent = std::log(Extended(t)) / p;
      return std::fabs(exponent) >= 50 ? -1 : Stored(std::exp(exponent));
    }
    case Function::ExpP: {
      const Extended exponent = Extended(t) * std::log(Extended(p));
      return exponent >= 50 ? -1 : Stored(std::exp(exponent));
    }
    case Function::Gauss: return Stored(std::exp(-(Extended(t) * t) / 2) / 2.506628274631L);
    case Function::LogP: return Stored(std::log(Extended(t)) / std::log(Extended(p)));
  }
  return 0;
}

double Routine(Function f, double t, double p) {
  switch (f) {
    case Function::CubeRoot: return RootOfOrder(t, 3);
    case Function::FourthRoot: return RootOfOrder(t, 4);
    case Function::RootP: return Read(BoundedRoot(t, p, 50));
    case Function::ExpP: return Read(PowerOfBase(p, t, 50));
    case Function::Gauss: return GaussDensity(t);
    case Function::LogP: return LogarithmToBase(t, p);
  }
  return 0;
}

// The form's kernel, plain or fused: false where it declines.
template <class Form>
bool Kernel(bool fused, double& out, auto... arguments) {
  if constexpr (std::is_same_v<decltype(Form::Rounded(arguments...)), PowerValue>) {
    PowerValue v{};
    const bool accepted = fused ? Form::Fused(arguments..., v) : Form::Plain(arguments..., v);
    out = Read(v);
    return accepted;
  } else {
    return fused ? Form::Fused(arguments..., out) : Form::Plain(arguments..., out);
  }
}

bool Kernel(Function f, bool fused, double t, double p, double& out) {
  switch (f) {
    case Function::CubeRoot: return Kernel<forms::RootOfOrder>(fused, out, t, 3.0);
    case Function::FourthRoot: return Kernel<forms::RootOfOrder>(fused, out, t, 4.0);
    case Function::RootP: return Kernel<forms::BoundedRoot>(fused, out, t, p, 50.0);
    case Function::ExpP: return Kernel<forms::PowerOfBase>(fused, out, p, t, 50.0);
    case Function::Gauss: return Kernel<forms::Gauss>(fused, out, t);
    case Function::LogP: return Kernel<forms::LogarithmToBase>(fused, out, t, p);
  }
  return false;
}

bool Same(double a, double b) {
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
  return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Infinity = std::numeric_limits<double>::infinity();
constexpr double Fails = -1;

// Expected values: 400-bit mpmath of the exact function, rounded to double
// (GAUSS with the divisor's 64 bits).
struct Row {
  int line;
  Function f;
  double t;
  double p;
  double expected;
};

const Row Rows[] = {
    // Perfect powers, the Newton root's edges 2^-900 and 2^900, the
    // logarithm kernel's 2^-1000, a subnormal.
    {__LINE__, Function::CubeRoot, 27, 0, 3},
    {__LINE__, Function::CubeRoot, 2251748274470911, 0, 131071},
    {__LINE__, Function::CubeRoot, 0x1p-900, 0, 0x1p-300},
    {__LINE__, Function::CubeRoot, 0x1.fffffffffffffp+899, 0, 0x1p300},
    {__LINE__, Function::FourthRoot, 0x1p900, 0, 0x1p225},
    {__LINE__, Function::FourthRoot, 0x1.0000000000001p-900, 0, 0x1p-225},
    {__LINE__, Function::CubeRoot, 0x1p-1074, 0, 0x1p-358},
    {__LINE__, Function::CubeRoot, 0.001, 0, 0x1.999999999999ap-4},
    {__LINE__, Function::FourthRoot, 81, 0, 3},
    {__LINE__, Function::FourthRoot, 0x1p-1000, 0, 0x1p-250},
    {__LINE__, Function::FourthRoot, 5, 0, 0x1.7ecf2d7f7566ep+0},
    // Exponents at and beyond the exponential kernel's 60.
    {__LINE__, Function::CubeRoot, 0x1.9b9a32b1d8885p+259, 0, 0x1.79dbc9dc53c66p+86},
    {__LINE__, Function::CubeRoot, 1e300, 0, 0x1.249ad2594c37dp+332},
    {__LINE__, Function::FourthRoot, 0x1.2fc3bb0fcb841p+346, 0, 0x1.79dbc9dc53c66p+86},
    // 0, infinity, NaN and negative radicands (W3's sign and W4's domain are
    // their callers').
    {__LINE__, Function::CubeRoot, 0, 0, 0},
    {__LINE__, Function::FourthRoot, Infinity, 0, Infinity},
    {__LINE__, Function::CubeRoot, -8, 0, NaN},
    {__LINE__, Function::CubeRoot, NaN, 0, NaN},
    // WP: negative and fractional orders; |exponent| just below and above 50.
    {__LINE__, Function::RootP, 4, -2, 0.5},
    {__LINE__, Function::RootP, 3, 0.5, 9},
    {__LINE__, Function::RootP, 10, 0.1, 0x1.2a05f1ffffff9p+33},
    {__LINE__, Function::RootP, 0x1.19103e4080b45p+72, 1, 0x1.19103e4080b45p+72},
    {__LINE__, Function::RootP, 0x1.19103e4080b46p+72, 1, Fails},
    {__LINE__, Function::RootP, 0x1.19103e4080b46p+72, -1, Fails},
    {__LINE__, Function::RootP, 2, 0x1p-600, Fails},
    // EXPP: exact powers, the bound 50 on either side, no bound below.
    {__LINE__, Function::ExpP, 3, 10, 1000},
    {__LINE__, Function::ExpP, -20, 0.1, 0x1.5af1d78b58c39p+66},
    {__LINE__, Function::ExpP, -0.5, 0x1.5bf0a8b145769p+1, 0x1.368b2fc6f960ap-1},
    {__LINE__, Function::ExpP, 0x1.2089fc709fe56p+6, 2, 0x1.19103e4080b2dp+72},
    {__LINE__, Function::ExpP, 0x1.2089fc709fe57p+6, 2, Fails},
    {__LINE__, Function::ExpP, -0x1.2089fc709fe57p+6, 0.5, Fails},
    {__LINE__, Function::ExpP, -72, 2, 0x1p-72},
    {__LINE__, Function::ExpP, -100, 2, 0x1p-100},
    {__LINE__, Function::ExpP, -1074, 2, 0x1p-1074},
    {__LINE__, Function::ExpP, 1e300, 1, 1},
    {__LINE__, Function::ExpP, NaN, 2, NaN},
    // GAUSS: its centre, the kernel's limit 10, tiny and clamped arguments.
    {__LINE__, Function::Gauss, 0, 0, 0x1.9884533d43652p-2},
    {__LINE__, Function::Gauss, 1, 0, 0x1.ef8e58e331739p-3},
    {__LINE__, Function::Gauss, -1.5, 0, 0x1.0940856d21e85p-3},
    {__LINE__, Function::Gauss, 7.25, 0, 0x1.b10f57d25a807p-40},
    {__LINE__, Function::Gauss, -10, 0, 0x1.7416846b4d5dbp-74},
    {__LINE__, Function::Gauss, 1e-300, 0, 0x1.9884533d43652p-2},
    {__LINE__, Function::Gauss, 38.5, 0, 0x0.000000000000bp-1022},
    {__LINE__, Function::Gauss, 0x1.37fffffffffffp+5, 0, 0},
    {__LINE__, Function::Gauss, -39, 0, 0},
    {__LINE__, Function::Gauss, 50, 0, 0},
    {__LINE__, Function::Gauss, NaN, 0, NaN},
    // LOG to a base: exact powers, 1, a base near 1, the smallest argument.
    {__LINE__, Function::LogP, 8, 2, 3},
    {__LINE__, Function::LogP, 1000, 10, 3},
    {__LINE__, Function::LogP, 3, 0.5, -0x1.95c01a39fbd68p+0},
    {__LINE__, Function::LogP, 1, 2, 0},
    {__LINE__, Function::LogP, 10, 1 + 0x1p-40, 0x1.26bb1bbb55e4bp+41},
    {__LINE__, Function::LogP, 1 + 0x1p-52, 2, 0x1.71547652b82fdp-52},
    {__LINE__, Function::LogP, 0x1p-1074, 10, -0x1.434e6420f4374p+8},
    {__LINE__, Function::LogP, 0, 2, -Infinity},
};

TEST(RootsAndPowers, HardCasesKeepTheirValues) {
  for (const Row& row : Rows) {
    SCOPED_TRACE(testing::Message() << "row at line " << row.line << ", t = " << std::hexfloat << row.t);
    const double value = Routine(row.f, row.t, row.p);
    EXPECT_TRUE(Same(value, row.expected)) << std::hexfloat << value;
    EXPECT_TRUE(Same(value, Formula(row.f, row.t, row.p))) << std::hexfloat << value;
  }
}

// Far from 1 the roots' margin passes a quarter of a double's ulp, and at a
// root that is a power of two the rounding test sees only the side above:
// such roots are the formula's.
TEST(RootsAndPowers, RootsFarOutAtAPowerOfTwoAreLeftToTheFormula) {
  const struct {
    double t, order;
  } roots[] = {{0x1p450, 3}, {0x1p600, 3}, {0x1p-600, 3}, {0x1p800, 4}, {0x1p-800, 4}};
  for (const auto& root : roots) {
    SCOPED_TRACE(testing::Message() << std::hexfloat << "t = " << root.t << ", order " << root.order);
    double out = 0;
    EXPECT_FALSE(fast::CubeOrFourthRoot<false>(root.t, root.order, out));
    EXPECT_TRUE(Same(RootOfOrder(root.t, root.order), Stored(std::exp(std::log(Extended(root.t)) / root.order))));
  }
}

// Random 53-bit significands: t at a binary exponent in [-60, 12] (both
// signs), P at one in [-4, 4], negative for WP only.
class Points {
 public:
  double Any(int low, int high) {
    const double m = std::ldexp(double(random_() >> 11), -53) + 0.5;
    return std::ldexp(m, low + int(random_() % unsigned(high - low + 1)));
  }
  bool Coin() { return (random_() & 1) != 0; }

 private:
  std::mt19937_64 random_{20261218};
};

// The public routine and both kernels, where they accept, against the
// formulas; and the kernels must accept most of these arguments.
TEST(RootsAndPowers, KernelsGiveTheFormulasBitsOnFullPrecisionPoints) {
  Points points;
  for (const Function f : All) {
    SCOPED_TRACE(testing::Message() << "function " << static_cast<int>(f));
    long declined = 0;
    constexpr long Count = 100000;
    for (long i = 0; i < Count; ++i) {
      const bool positive = f != Function::ExpP && f != Function::Gauss;
      const double t = f == Function::Gauss || f == Function::ExpP ? points.Any(-8, 3) : points.Any(-60, 12);
      const double signedT = positive || points.Coin() ? t : -t;
      const double p = f == Function::RootP && points.Coin() ? -points.Any(-4, 4) : points.Any(-4, 4);
      const double expected = Formula(f, signedT, p);
      ASSERT_TRUE(Same(Routine(f, signedT, p), expected)) << std::hexfloat << signedT << " " << p;
      double out = 0;
      if (Kernel(f, false, signedT, p, out)) {
        ASSERT_TRUE(Same(out, expected)) << std::hexfloat << signedT << " " << p;
      } else {
        ++declined;
      }
      if (fast::FusedKernelsAvailable() && Kernel(f, true, signedT, p, out)) {
        ASSERT_TRUE(Same(out, expected)) << std::hexfloat << signedT << " " << p;
      }
    }
    EXPECT_LT(declined, Count / 4);
  }
}

}  // namespace
}  // namespace orvana
