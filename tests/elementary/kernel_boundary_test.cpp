// Arguments where a kernel's index computation meets a tie or its value
// lies next to a power of two: every form (routine, block, plain and fused
// kernel, four lanes) must give the extended routine's bits there.
#include <bit>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

#include "elementary/columns.h"
#include "elementary/exp_log.h"
#include "elementary/extended.h"
#include "elementary/kernels/fused.h"
#include "elementary/kernels/kernels.h"
#include "elementary/sine_cosine.h"

namespace orvana {
namespace {

std::uint64_t Bits(double v) { return std::bit_cast<std::uint64_t>(v); }

// A kernel that declines leaves the argument to the extended routine.
void ExpectWhereAccepted(bool accepted, double value, double expected) {
  if (accepted) {
    EXPECT_EQ(Bits(value), Bits(expected));
  }
}

// One double below 1/64: the table index's tie, reached through 0, one
// and two half turns.
constexpr double BelowTie = 0.015624999999999998;
constexpr double TieArguments[] = {BelowTie, -BelowTie, 91.090561954104004, -91.090561954104004,
                                   182.19674890820801, -182.19674890820801};

TEST(KernelBoundaries, SineAtTheTableTie) {
  EXPECT_EQ(Bits(Sine(BelowTie)), Bits(0x1.fffaaaaeeeed4p-7));
  for (const double t : TieArguments) {
    SCOPED_TRACE(testing::Message() << std::hexfloat << t);
    for (const bool cosine : {false, true}) {
      const double expected = Stored(cosine ? ExtendedCosine(t) : ExtendedSine(t));
      double block = 0;
      (cosine ? CosineBlock : SineBlock)(&t, &block, 1);
      EXPECT_EQ(Bits(cosine ? Cosine(t) : Sine(t)), Bits(expected));
      EXPECT_EQ(Bits(block), Bits(expected));
      double plain = 0, fused = 0;
      const bool plainAccepted = fast::SineOrCosine<false>(t, cosine, plain);
      const bool fusedAccepted = fast::FusedKernelsAvailable() && fast::FusedSineOrCosine(t, cosine, fused);
      ExpectWhereAccepted(plainAccepted, plain, expected);
      ExpectWhereAccepted(fusedAccepted, fused, expected);
    }
  }
}

TEST(KernelBoundaries, RatiosAtTheTableTie) {
  const Ratio ratios[] = {Ratio::Tangent, Ratio::Cotangent, Ratio::Secant, Ratio::Cosecant};
  for (const double t : TieArguments) {
    const Extended s = ExtendedSine(t);
    const Extended c = ExtendedCosine(t);
    const double expected[] = {Stored(std::tan(Extended(t))), Stored(c / s), Stored(1 / c), Stored(1 / s)};
    for (const Ratio ratio : ratios) {
      SCOPED_TRACE(testing::Message() << "ratio " << static_cast<int>(ratio) << " at " << std::hexfloat << t);
      const double want = expected[static_cast<int>(ratio)];
      EXPECT_EQ(Bits(TrigonometricRatio(ratio, t).value), Bits(want));
      RatioValue block{};
      RatioBlock(ratio, &t, &block, 1);
      EXPECT_EQ(Bits(block.value), Bits(want));
      double plain = 0, fused = 0;
      const bool plainAccepted = fast::TrigonometricRatio<false>(t, ratio, plain);
      const bool fusedAccepted = fast::FusedKernelsAvailable() && fast::FusedTrigonometricRatio(t, ratio, fused);
      ExpectWhereAccepted(plainAccepted, plain, want);
      ExpectWhereAccepted(fusedAccepted, fused, want);
    }
  }
}

// x^e just below a power of two: the root's value lies just under 2^k, by
// less than a quarter of an ulp above, where the doubles are twice as dense.
struct PowerRow {
  double exponent;
  int power;        // x lies below 2^power
  int doublesBelow; // this many doubles below it
};

const PowerRow PowerRows[] = {{0.5, 2, 1}, {0.25, 4, 2}, {0.5, 4, 1}, {0.25, 8, 2}, {1.0 / 3, 3, 1}};

double DoublesBelow(double v, int n) { return std::bit_cast<double>(Bits(v) - static_cast<std::uint64_t>(n)); }

TEST(KernelBoundaries, PowersJustBelowAPowerOfTwoInColumns) {
  std::vector<double> x, e, expected;
  for (const PowerRow& row : PowerRows) {
    for (int k = -12; k <= 12; ++k) {
      const double base = DoublesBelow(std::ldexp(1.0, row.power * k), row.doublesBelow);
      const Extended y = Extended(row.exponent) * std::log(Extended(base));
      if (std::fabs(y) > 15) continue;  // beyond the rule's bound of 16
      x.push_back(base);
      e.push_back(row.exponent);
      expected.push_back(Stored(std::exp(y)));
    }
  }
  const std::size_t n = x.size();
  std::vector<double> value(n);
  std::vector<char> beyond(n);
  PowerOfPositiveBlock(x.data(), e.data(), 16, value.data(), reinterpret_cast<bool*>(beyond.data()), n);
  std::vector<double> lanes(n);
  std::vector<char> laneBeyond(n), declined(n, 1);
  if (fast::FusedKernelsAvailable())
    fast::PowerLanes(x.data(), e.data(), 16, lanes.data(), reinterpret_cast<bool*>(laneBeyond.data()), n,
                     reinterpret_cast<bool*>(declined.data()));
  for (std::size_t i = 0; i < n; ++i) {
    SCOPED_TRACE(testing::Message() << std::hexfloat << x[i] << " ^ " << e[i]);
    EXPECT_EQ(Bits(PowerOfPositive(x[i], e[i], 16).value), Bits(expected[i]));
    EXPECT_EQ(Bits(value[i]), Bits(expected[i]));
    ExpectWhereAccepted(!declined[i], lanes[i], expected[i]);
  }
}

// The same test in the lanes and the scalar kernel: a value just below a
// power of two, whose rounding rest points away from zero (above) or
// towards it (below), on both signs.
TEST(KernelBoundaries, LaneRoundingTestMatchesTheScalarOne) {
  if (!fast::FusedKernelsAvailable()) GTEST_SKIP() << "no AVX2 and FMA";
  std::vector<double> in;
  for (int k = -30; k <= 30; ++k)
    for (int n = 1; n <= 3; ++n) in.push_back(DoublesBelow(std::ldexp(1.0, 2 * k), n));
  std::vector<double> exponents(in.size(), 0.5);
  const std::size_t count = in.size();
  std::vector<double> lanes(count);
  std::vector<char> beyond(count), declined(count);
  fast::PowerLanes(in.data(), exponents.data(), 16, lanes.data(), reinterpret_cast<bool*>(beyond.data()), count,
                   reinterpret_cast<bool*>(declined.data()));
  for (std::size_t i = 0; i < count; ++i) {
    SCOPED_TRACE(testing::Message() << std::hexfloat << in[i]);
    double scalar = 0;
    bool scalarBeyond = false;
    const bool accepted = fast::FusedPower(in[i], 0.5, 16, scalar, scalarBeyond);
    EXPECT_EQ(accepted, !declined[i]);
    ExpectWhereAccepted(accepted && !declined[i], lanes[i], scalar);
  }
}

}  // namespace
}  // namespace orvana
