// Jacobi elliptic functions sn, cn and dn by the arithmetic-geometric mean and
// the descending Landen transformation.
#include <array>
#include <cmath>
#include <utility>

#include "elementary/sine_cosine.h"
#include "special/special.h"

namespace orvana {

namespace {

using Ext = long double;

// Relative to the arithmetic mean; coarse, but results depend on it.
constexpr Ext kTolerance = 0.0003L;
// The AGM converges quadratically: a handful of steps is the rule, 13 bound
// the rest.
constexpr int kMaxSteps = 13;

}  // namespace

void JacobiElliptic(double u, double mc, double& sn, double& cn, double& dn) {
  if (mc == 0.0) {
    // k = ±1. For |u| beyond about 710 cosh leaves the double range, but not
    // the extended one, so cn and dn come out as 0 (or a subnormal).
    cn = 1.0L / std::cosh(Ext(u));
    dn = cn;
    sn = std::tanh(Ext(u));
    return;
  }
  // |k| > 1: work with the reciprocal modulus.
  const bool reciprocal = mc < 0.0;
  double d = 0.0;
  if (reciprocal) {
    d = 1.0L - mc;
    mc = -Ext(mc) / d;
    d = std::sqrt(Ext(d));
    u = Ext(d) * u;
  }
  // em: the arithmetic means, en: the square roots of the parameter.
  std::array<double, kMaxSteps> em{};
  std::array<double, kMaxSteps> en{};
  double a = 1.0;
  double c = 0.0;
  dn = 1.0;
  int l = kMaxSteps;
  for (int i = 0; i < kMaxSteps; ++i) {
    em[i] = a;
    mc = std::sqrt(Ext(mc));
    en[i] = mc;
    c = (Ext(a) + mc) * 0.5L;
    if (std::fabs(Ext(a) - mc) <= kTolerance * a) {
      l = i + 1;
      break;
    }
    mc = Ext(a) * mc;
    a = c;
  }
  u = Ext(c) * u;
  sn = Sine(u);
  cn = Cosine(u);
  if (sn != 0.0) {
    const bool snNonNegative = sn >= 0.0;
    a = Ext(cn) / sn;
    c = Ext(a) * c;
    for (int ii = l - 1; ii >= 0; --ii) {
      const double b = em[ii];
      a = Ext(c) * a;
      c = Ext(dn) * c;
      dn = (Ext(en[ii]) + a) / (Ext(b) + a);
      a = Ext(c) / b;
    }
    a = 1.0L / std::sqrt(Ext(c) * c + 1.0L);
    sn = snNonNegative ? a : -a;
    cn = Ext(c) * sn;
  }
  if (reciprocal) {
    std::swap(cn, dn);
    sn = Ext(sn) / d;
  }
}

}  // namespace orvana
