// The vector sums, differences and products against the x87 operation
// stored as double, bit for bit: random full-precision operands over the
// whole exponent range, and operands whose exact result lies at or within
// 2^-12 ulp of a midpoint between two doubles, where the extended rounding
// decides. ORVANA_VECTOR_CASES=N sets the number of random cases per operator.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <vector>

#include "interp/exact_vector.h"

namespace orvana::test {
namespace {

using exact::Arith;

double ByX87(Arith op, double a, double b) {
  const long double x = a;
  if (op == Arith::Add) return static_cast<double>(x + b);
  if (op == Arith::Subtract) return static_cast<double>(x - b);
  return static_cast<double>(x * b);
}

class Operands {
 public:
  explicit Operands(std::uint64_t seed) : random_(seed) {}

  // Random 53-bit significand, sign and exponent in [low, high].
  double Full(int low, int high) {
    const double significand = 1 + static_cast<double>(random_() >> 12) * 0x1p-52;
    const int exponent = std::uniform_int_distribution<int>(low, high)(random_);
    return (random_() & 1 ? -1 : 1) * std::ldexp(significand, exponent);
  }

  // b such that a + b lies at a midpoint of a's binade, or just beside it.
  double ToMidpoint(double a) {
    const double ulp = std::nextafter(std::fabs(a), INFINITY) - std::fabs(a);
    const int offset = static_cast<int>(random_() % 9) - 4;  // in 2^-14 ulp
    const double steps = static_cast<double>(random_() % 64);
    return (random_() & 1 ? 1 : -1) * (ulp * steps + ulp / 2 + offset * ulp * 0x1p-14);
  }

  bool Coin() { return random_() & 1; }

 private:
  std::mt19937_64 random_;
};

long CasesPerOperator() {
  const char* scale = std::getenv("ORVANA_VECTOR_CASES");
  return scale ? std::atol(scale) : 400000;
}

void ExpectSameAsX87(Arith op, const std::vector<double>& l, const std::vector<double>& r) {
  std::vector<double> t(l.size());
  exact::Apply(op, l.data(), true, r.data(), true, t.data(), l.size());
  for (std::size_t i = 0; i < l.size(); ++i) {
    const double expected = ByX87(op, l[i], r[i]);
    if (std::bit_cast<std::uint64_t>(t[i]) != std::bit_cast<std::uint64_t>(expected) &&
        !(std::isnan(t[i]) && std::isnan(expected))) {
      ADD_FAILURE() << std::hexfloat << "operator " << static_cast<int>(op) << ": " << l[i] << ", " << r[i]
                    << " gives " << t[i] << ", x87 " << expected;
      return;
    }
  }
}

TEST(ExactVector, MatchesX87OnRandomAndMidpointOperands) {
  if (!exact::VectorArithmeticUsable()) GTEST_SKIP() << "no AVX2 and FMA here";
  Operands operands(1217);
  const long cases = CasesPerOperator();
  for (const Arith op : {Arith::Add, Arith::Subtract, Arith::Multiply}) {
    for (long done = 0; done < cases && !HasFailure(); done += 1000) {
      std::vector<double> l(1000), r(1000);
      for (std::size_t i = 0; i < l.size(); ++i) {
        const int kind = static_cast<int>(i % 4);
        l[i] = operands.Full(kind == 3 ? -1080 : -60, kind == 3 ? 1023 : 60);
        r[i] = kind == 0 ? operands.Full(-60, 60) : kind == 1 ? operands.Full(-1000, 1000) : operands.Full(-8, 8);
        if (kind == 3 && operands.Coin()) r[i] = operands.Full(-1080, -1000);  // tiny sums, subnormals among them
        if (op != Arith::Multiply && kind == 2) r[i] = operands.ToMidpoint(l[i]);
        if (op == Arith::Subtract && kind == 2) r[i] = -r[i];
      }
      ExpectSameAsX87(op, l, r);
    }
  }
}

// Products on a midpoint: an odd 27-bit times an odd 27-bit number has 53 or
// 54 significant bits; with 54 it lies exactly halfway between two doubles.
TEST(ExactVector, ProductsOnAndBesideMidpoints) {
  if (!exact::VectorArithmeticUsable()) GTEST_SKIP() << "no AVX2 and FMA here";
  std::mt19937_64 random(99);
  std::vector<double> l, r;
  for (int i = 0; i < 200000; ++i) {
    const double a = static_cast<double>((random() >> 37) | 1 | (1u << 26));
    const double b = static_cast<double>((random() >> 37) | 1 | (1u << 26));
    const int shift = static_cast<int>(random() % 200) - 100;
    l.push_back(std::ldexp(a, shift));
    r.push_back(i % 2 ? b : std::nextafter(b, i % 4 == 1 ? 0.0 : INFINITY));
  }
  for (const Arith op : {Arith::Multiply, Arith::Add, Arith::Subtract}) ExpectSameAsX87(op, l, r);
}

// Infinities, NaN, overflow, underflow and subnormals take the x87 path.
TEST(ExactVector, EdgeOperands) {
  if (!exact::VectorArithmeticUsable()) GTEST_SKIP() << "no AVX2 and FMA here";
  const double edges[] = {0.0, -0.0, INFINITY, -INFINITY, NAN, 0x1p-1074, -0x1p-1022, 0x1.fffffffffffffp+1023,
                          0x1p-969, 0x1.0000000000001p-970, 1.0, -1.5, 0x1.fffffffffffffp-1, 3.0};
  std::vector<double> l, r;
  for (const double a : edges)
    for (const double b : edges) {
      l.push_back(a);
      r.push_back(b);
    }
  for (const Arith op : {Arith::Add, Arith::Subtract, Arith::Multiply}) ExpectSameAsX87(op, l, r);
}

}  // namespace
}  // namespace orvana::test
