// The bounds of single sums and products: they hold the exact result, the
// one-end forms agree with the whole, and the fused error terms give the
// same bits as Dekker's.
#include <bit>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <random>

#include "interp/interval/bounds.h"

namespace orvana::interval {
namespace {

// Operands where bounds go wrong: special values, the edges of the
// magnitudes whose error terms are exact, subnormals, and full 53-bit
// significands at every scale.
class AwkwardOperands {
 public:
  double Next() {
    static constexpr double Specials[] = {0.0,     -0.0,       Infinity,         -Infinity,
                                          DBL_MAX, DBL_TRUE_MIN, 0x1p995,       0x1.fffffffffffffp994,
                                          0x1p996, 0x1p-900,   0x1.fffffffffffffp-901, 0x1p-1022,
                                          1.0,     3.0};
    const std::uint64_t bits = random_();
    const double sign = (bits >> 63) != 0 ? -1.0 : 1.0;
    const double significand = std::bit_cast<double>((bits & 0x000FFFFFFFFFFFFFULL) | 0x3FF0000000000000ULL);
    switch (random_() % 6) {
      case 0: return sign * Specials[random_() % std::size(Specials)];
      case 1: return std::bit_cast<double>(bits);  // NaN and subnormals among them
      case 2: return sign * std::ldexp(significand, static_cast<int>(random_() % 2100) - 1075);
      case 3: return sign * std::ldexp(significand, 880 + static_cast<int>(random_() % 140));
      case 4: return sign * std::ldexp(significand, -1000 + static_cast<int>(random_() % 140));
      default: return sign * std::ldexp(significand, static_cast<int>(random_() % 60) - 30);
    }
  }

 private:
  std::mt19937_64 random_{20261218};
};

bool SameBits(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }

TEST(IntervalBounds, ProductsHoldTheExactValueAndOneEndIsTheWhole) {
  AwkwardOperands operands;
  for (int i = 0; i < 2'000'000; ++i) {
    const double a = operands.Next();
    const double b = i % 4 == 0 ? operands.Next() * (1 + 0x1p-52) : operands.Next();
    if (std::isnan(a) || std::isnan(b)) continue;
    const Interval p = ProductBounds<false>(a, b);
    ASSERT_TRUE(SameBits(p.Lo, ProductLower<false>(a, b)) && SameBits(p.Hi, ProductUpper<false>(a, b)))
        << std::hexfloat << a << " * " << b;
    if (std::isinf(a) || std::isinf(b)) continue;
    const __float128 exact = static_cast<__float128>(a) * b;  // 106 bits: exact
    ASSERT_TRUE(p.Lo <= exact && exact <= p.Hi) << std::hexfloat << a << " * " << b;
  }
}

TEST(IntervalBounds, SumsOneEndIsTheWhole) {
  AwkwardOperands operands;
  for (int i = 0; i < 2'000'000; ++i) {
    const double a = operands.Next();
    const double b = i % 4 == 0 ? -a + operands.Next() * 0x1p-60 : operands.Next();
    const Interval s = SumBounds(a, b);
    ASSERT_TRUE(SameBits(s.Lo, SumLower(a, b)) || (std::isnan(s.Lo) && std::isnan(SumLower(a, b))));
    ASSERT_TRUE(SameBits(s.Hi, SumUpper(a, b)) || (std::isnan(s.Hi) && std::isnan(SumUpper(a, b))))
        << std::hexfloat << a << " + " << b;
  }
}

// NaN ends may differ in their sign bit, which no reader looks at.
bool SameBounds(Interval a, Interval b) {
  const auto same = [](double u, double v) { return SameBits(u, v) || (std::isnan(u) && std::isnan(v)); };
  return same(a.Lo, b.Lo) && same(a.Hi, b.Hi);
}

TEST(IntervalBounds, FusedErrorTermsGiveTheSameBounds) {
  if (!bounds::FusedErrors) GTEST_SKIP() << "no fused multiply-add on this processor";
  AwkwardOperands operands;
  for (int i = 0; i < 2'000'000; ++i) {
    Interval a{operands.Next(), operands.Next()};
    Interval b{operands.Next(), operands.Next()};
    if (i % 8 != 0) {  // ordered mostly, some ends in any order
      if (a.Lo > a.Hi) std::swap(a.Lo, a.Hi);
      if (b.Lo > b.Hi) std::swap(b.Lo, b.Hi);
    }
    ASSERT_TRUE(SameBounds(bounds::FusedMultiply(a, b), bounds::Multiply<false>(a, b)))
        << std::hexfloat << "[" << a.Lo << ", " << a.Hi << "] * [" << b.Lo << ", " << b.Hi << "]";
    ASSERT_TRUE(SameBounds(bounds::FusedSquare(a), bounds::Square<false>(a)))
        << std::hexfloat << "[" << a.Lo << ", " << a.Hi << "]^2";
  }
}

}  // namespace
}  // namespace orvana::interval
