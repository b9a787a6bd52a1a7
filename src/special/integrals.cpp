// Sine, cosine and exponential integrals by their power series. Each term is
// formed from the logarithm of the one before, so no factorial or power is
// ever formed on its own; the sum stops once a term changes it by less than
// 1e-4.
#include <cmath>

#include "special/special.h"

namespace orvana {

namespace {

using Ext = long double;

constexpr Ext kStep = 1e-4L;
// Shortened Euler constants, five and eleven decimals: results depend on them.
constexpr Ext kEulerCi = 0.57722L;
constexpr Ext kEulerEi = 0.57722156649L;

// Written so that NaN fails too: a NaN sum never meets the stopping test.
bool InSeriesRange(double x, double upper) { return x > 0.0 && x < upper; }

double DomainError(std::uint8_t& evalError) {
  evalError = 2;
  return 0.0;
}

Ext Ln(int n) { return std::log(Ext(double(n))); }

}  // namespace

double SineIntegral(double x, std::uint8_t& evalError) {
  if (!InSeriesRange(x, 50.0)) return DomainError(evalError);
  const Ext lnX = std::log(Ext(x));
  double s = x;
  int n = 1;
  double l = lnX;
  for (;;) {
    // l becomes ln of x^(n+2) / ((n+2)·(n+2)!).
    l = l + 2.0L * lnX + Ln(n) - Ln(n + 1) - 2.0L * Ln(n + 2);
    const double t = std::exp(Ext(l));
    const double s0 = s;
    s = (n - 1) / 2 % 2 == 0 ? Ext(s) - t : Ext(s) + t;
    n = n + 2;
    if (std::fabs(Ext(s) - s0) < kStep) return s;
  }
}

double CosineIntegral(double x, std::uint8_t& evalError) {
  if (!InSeriesRange(x, 50.0)) return DomainError(evalError);
  const Ext lnX = std::log(Ext(x));
  double s = (lnX + kEulerCi) - Ext(x) * x / 4.0L;
  int n = 2;
  double l = 2.0L * std::log(x / 2.0L);
  for (;;) {
    l = l + 2.0L * lnX + Ln(n) - Ln(n + 1) - 2.0L * Ln(n + 2);
    const double t = std::exp(Ext(l));
    const double s0 = s;
    s = n / 2 % 2 == 1 ? Ext(s) + t : Ext(s) - t;
    n = n + 2;
    if (std::fabs(Ext(s) - s0) < kStep) return s;
  }
}

double ExpIntegral(double x, std::uint8_t& evalError) {
  if (!InSeriesRange(x, 40.0)) return DomainError(evalError);
  const Ext lnX = std::log(Ext(x));
  double s = (lnX + x + kEulerEi) + Ext(x) * x / 4.0L;
  int n = 2;
  double l = 2.0L * std::log(x / 2.0L);
  for (;;) {
    // l becomes ln of x^(n+1) / ((n+1)·(n+1)!).
    l = l + lnX + Ln(n) - 2.0L * Ln(n + 1);
    const double s0 = s;
    s = s + std::exp(Ext(l));
    n = n + 1;
    if (std::fabs(Ext(s) - s0) < kStep) return s;
  }
}

}  // namespace orvana
