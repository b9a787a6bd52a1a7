// Gamma, LnGamma and Digamma.
#include <array>
#include <cmath>

#include "special/special.h"

namespace orvana {

namespace {

// Each formula runs in extended precision; what it is stored into is a
// double.
using Ext = long double;

// Lanczos series, six terms, offset 5.5: the short published set, kept as is
// because values such as LnGamma(1) = -3.4e-11 are part of the behaviour.
constexpr std::array<Ext, 6> kLanczos = {76.18009173L,   -86.50532033L,
                                         24.01409822L,   -1.231739516L,
                                         0.00120858003L, -5.36382e-6L};
constexpr Ext kLanczosScale = 2.50662827465L;

// Gamma(1 + t) on [0, 1], from b8 down to b0. b1..b8 sum to 0 in decimal, so
// the polynomial is 1 at both ends and Gamma of whole numbers comes out whole.
constexpr std::array<Ext, 9> kGammaPoly = {
    0.035868343L,  -0.193527818L, 0.482199394L,  -0.756704078L, 0.918206857L,
    -0.897056937L, 0.988205891L,  -0.577191652L, 1.0L};

// Terms B(2k)/(2k) of the asymptotic series of Digamma, from d8 down to d1.
constexpr std::array<Ext, 8> kDigammaSeries = {
    -0.44325980392156862745L,   0.083333333333333333336L,
    -0.021092796092796092796L,  0.0075757575757575757578L,
    -0.0041666666666666666664L, 0.003968253968253968254L,
    -0.008333333333333333333L,  0.08333333333333333333L};

constexpr Ext kEulerGamma = 0.5772156649015328606L;
// Digamma(1) is this double, not the extended constant above.
constexpr double kDigammaAtOne = -0.5772156649015329;
constexpr Ext kPi = 3.1415926535897932385L;

// Below this the small-argument formula replaces the recurrence.
constexpr Ext kDigammaSmall = 1e-5L;
// The recurrence lifts the argument to this before the asymptotic series.
constexpr double kDigammaAsymptotic = 20.0;

}  // namespace

double Gamma(double x, std::uint8_t& evalError) {
  // Minus infinity counts as a whole number here: it has no fractional part,
  // and the reduction below would otherwise never reach 1.
  if ((x <= 0.0 && std::trunc(x) == x) || x > 43.0) {
    evalError = 4;
    return 0.0;
  }
  double f = 1.0;
  while (x > 2.0) {
    x = x - 1.0L;
    f = Ext(f) * x;
  }
  while (x < 1.0) {
    f = Ext(f) / x;
    x = x + 1.0L;
    if (f == 0.0) {
      // f has underflowed, as it does within a few hundred steps for negative
      // x of large magnitude. The remaining steps (up to 2^52 of them) could
      // only flip the sign of the zero: once per negative divisor left.
      if (std::fmod(std::ceil(-x), 2.0) == 1.0) f = -f;
      return f;
    }
  }
  const double t = x - 1.0L;
  double p = kGammaPoly[0];
  for (std::size_t k = 1; k < kGammaPoly.size(); ++k) {
    p = Ext(p) * t + kGammaPoly[k];
  }
  return Ext(f) * p;
}

double LnGamma(double x, bool& failed) {
  double y = x - 1.0L;
  double t = y + 5.5L;
  // The series is accurate only here: -4.5 < x <= 20.5.
  if (t <= 0.0 || t > 25.0) {
    failed = true;
    return 0.0;
  }
  t = (y + 0.5L) * std::log(Ext(t)) - t;
  double ser = 1.0;
  for (const Ext c : kLanczos) {
    y = y + 1.0L;
    if (y == 0.0) {
      failed = true;
      return 0.0;
    }
    ser = ser + c / y;
  }
  if (kLanczosScale * ser <= 0.0L) {
    failed = true;
    return 0.0;
  }
  return t + std::log(kLanczosScale * ser);
}

double Digamma(double x, bool& failed) {
  if (x < 0.0) {
    const double ax = std::fabs(x);
    const double f = ax - std::trunc(ax);
    // Near a pole the reflection below is meaningless; only the distance
    // above a whole number is looked at. Minus infinity counts as a pole (its
    // fractional part is NaN, which the test alone would let through).
    if (std::isinf(x) || f < 1e-5L) {
      failed = true;
      return 0.0;
    }
    // 1 - x > 1, so the inner call does not reflect again.
    return kPi / std::tan(kPi * (1.0L - x)) + Digamma(double(1.0L - x), failed);
  }
  if (x == 0.0) {
    failed = true;
    return 0.0;
  }
  if (x == 1.0) return kDigammaAtOne;
  if (x <= kDigammaSmall) return -kEulerGamma - 1.0L / x;
  double s = 0.0;
  double z = x;
  while (z < kDigammaAsymptotic) {
    s = s - 1.0L / z;
    z = z + 1.0L;
  }
  const double w = 1.0L / (Ext(z) * z);
  Ext series = kDigammaSeries[0];
  for (std::size_t k = 1; k < kDigammaSeries.size(); ++k) {
    series = kDigammaSeries[k] + w * series;
  }
  const double tail = w * series;
  return std::log(Ext(z)) + s - 0.5L / z - tail;
}

}  // namespace orvana
