// Double-double kernels of the roots (W3, W4, WP), the normal density
// (GAUSS) and the logarithm to a base (LOG with P), on the exponential and
// logarithm kernels of kernels.h and proven the same way: the kernel's value
// stands for the extended formula rounded to double only where the rounding
// test passes with a margin that holds every error of both. (EXPP is the
// power kernel itself.)
#pragma once

#include <cmath>
#include <limits>

#include "elementary/kernels/double_double.h"
#include "elementary/kernels/kernels.h"

namespace orvana::fast {

// Orders the root kernel takes: the quotient logl(x)/order stays far from
// overflow and underflow in double-double.
inline bool InOrderRange(double order) { return std::fabs(order) >= 0x1p-500 && std::fabs(order) <= 0x1p500; }

// e^y with y = logl(x)/order, the quotient one extended operation, or
// `beyond` where |y| > bound (<= ExponentLimit). The kernel's quotient is
// off by 2^-67 of itself (the logarithm's error; the division adds 2^-100),
// as the power's product is: PowerError holds (kernels.h).
template <bool Fma>
inline bool RootOfOrder(double x, double order, double bound, double& out, bool& beyond) {
  if (!InLogarithmRange(x) || !InOrderRange(order)) return false;
  return ExponentialOfPower<Fma>(Divide<Fma>(LogKernel<Fma>(x), {order, 0}), bound, out, beyond);
}

// 13 digits, not sqrt(2 pi) to full precision: results depend on it.
inline constexpr long double GaussDivisor = 2.506628274631L;
// Its 64 bits, exactly.
inline constexpr DoubleDouble GaussDivisorParts = {
    static_cast<double>(GaussDivisor), static_cast<double>(GaussDivisor - static_cast<double>(GaussDivisor))};
static_assert(GaussDivisorParts.hi + static_cast<long double>(GaussDivisorParts.lo) == GaussDivisor);

// The kernel takes |t| <= 10, so that |y| = t^2/2 <= 50 stays in the
// exponential kernel's range.
inline constexpr double GaussLimit = 10;

// e^y/GaussDivisor with y = -(t·t)/2, the product rounded to 64 bits: that
// rounding moves y by 2^-64 of itself and e^y by |y|·2^-64 of itself, up to
// |y| ulps of the quotient. expl's ExpError ulps are up to ExpError·2^-63 of
// e^y, 2·ExpError ulps of the quotient; the quotient's rounding adds half an
// ulp, and one more covers that and the products of these errors. The
// kernel's y is exact (but for a product below 2^-1000, 2^-1074 off), its
// exponential within 2^-72 and its division within 2^-100: inside the
// rounding test's own allowance.
inline double GaussError(double size) { return 2 * ExpError + 2 + size; }

// From |t| = 39 on the value is +0: round64(t·t) >= 1521 makes y <= -760.5,
// expl's value at most e^-760.5·(1 + 2^-61) < 2^-1097 and the quotient
// below 2^-1098, far below 2^-1075, the least value that rounds to a
// nonzero double.
inline constexpr double GaussZeroFrom = 39;

template <bool Fma>
inline bool Gauss(double t, double& out) {
  const double size = std::fabs(t);
  if (size >= GaussZeroFrom && size <= std::numeric_limits<double>::max()) {
    out = 0;
    return true;
  }
  if (!(size <= GaussLimit)) return false;
  const DoubleDouble square = TwoProduct<Fma>(t, t);
  const DoubleDouble y = {-0.5 * square.hi, -0.5 * square.lo};
  return RoundsSafely(Divide<Fma>(ExpKernel<Fma>(y), GaussDivisorParts), GaussError(-y.hi), out);
}

// logl(x)/logl(base) as one extended quotient: each logarithm is LogError
// ulps, up to LogError·2^-63 of itself, off, so the quotient up to
// LogError·2^-62 of itself, 4·LogError ulps; its rounding adds half an ulp.
// The kernel's two logarithms (2^-67 each) and its division (2^-100) keep it
// within 2^-65.9 of the quotient: inside the rounding test's own allowance.
inline constexpr double LogarithmToBaseError = 4 * LogError + 1;

// x = 1 (a value 0) and base = 1 (no value) fail the rounding test.
template <bool Fma>
inline bool LogarithmToBase(double x, double base, double& out) {
  if (!InLogarithmRange(x) || !InLogarithmRange(base)) return false;
  return RoundsSafely(Divide<Fma>(LogKernel<Fma>(x), LogKernel<Fma>(base)), LogarithmToBaseError, out);
}

// The kernels above with fused products; call only where
// FusedKernelsAvailable() (fused.h).
bool FusedRootOfOrder(double x, double order, double bound, double& out, bool& beyond);
bool FusedGauss(double t, double& out);
bool FusedLogarithmToBase(double x, double base, double& out);

}  // namespace orvana::fast
