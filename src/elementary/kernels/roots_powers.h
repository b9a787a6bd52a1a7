// Double-double kernels of the roots (W3, W4, WP), the normal density
// (GAUSS) and the logarithm to a base (LOG with P), proven as those of
// kernels.h are: the kernel's value stands for the extended formula rounded
// to double only where the rounding test passes with a margin that holds
// every error of both. W3 and W4 take a Newton step, the others the
// exponential and logarithm kernels; EXPP is the power kernel itself.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "elementary/kernels/double_double.h"
#include "elementary/kernels/kernels.h"

namespace orvana::fast {

// The Newton root kernel covers 2^-900 <= t <= 2^900: every part of its
// double-doubles stays a normal number.
inline bool InNewtonRootRange(double t) { return t >= 0x1p-900 && t <= 0x1p900; }

// The root of order 3 or 4 of t, within 2^-78 of itself: one Newton step
// for v^n = t from a double c = root·(1 + e), the library's cube root or two
// square roots. Whatever that double is, the residual c^n - t, formed to
// 2^-101·t, is up to 2^-38·t only where |e| <= 2^-38/n·(1 + 2^-50). The step
// leaves an error of ((n-1)/2·e^2 + O(e^3)) of the root, below 2^-79; the
// residual's error and the roundings of the correction (a few ulps of a
// correction up to 2^-39.5 of the root) add less than 2^-88.
template <bool Fma, int Order>
inline bool NewtonRoot(double t, DoubleDouble& root) {
  static_assert(Order == 3 || Order == 4);
  if (!InNewtonRootRange(t)) return false;
  const double c = Order == 3 ? std::cbrt(t) : std::sqrt(std::sqrt(t));
  const DoubleDouble square = TwoProduct<Fma>(c, c);
  const DoubleDouble power = Order == 3 ? Multiply<Fma>(square, c) : Multiply<Fma>(square, square);
  const double residual = Add(power, {-t, 0}).hi;
  if (!(std::fabs(residual) <= 0x1p-38 * t)) return false;
  const double slope = Order == 3 ? 3 * square.hi : 4 * (square.hi * c);
  root = FastTwoSum(c, -residual / slope);
  return true;
}

// |ln t| <= (|k| + 1)·ln 2 for t = 2^k·m, 1 <= m < 2, and ln 2 < 0.7.
inline double LogarithmSizeBound(double t) {
  const int k = static_cast<int>((std::bit_cast<std::uint64_t>(t) >> 52) & 0x7FF) - 1023;
  return (std::abs(k) + 1) * 0.7;
}

// W3 and W4 (order 3 or 4): e^y with y = logl(t)/order, the quotient one
// extended operation, as the power's y is (PowerError, kernels.h, with the
// size bounded from t's exponent); the Newton root's own error lies inside
// the rounding test's allowance. Other orders decline.
template <bool Fma>
inline bool CubeOrFourthRoot(double t, double order, double& out) {
  DoubleDouble root;
  const bool near = order == 3 ? NewtonRoot<Fma, 3>(t, root) : order == 4 && NewtonRoot<Fma, 4>(t, root);
  return near && RoundsSafely(root, PowerError(LogarithmSizeBound(t) / order), out);
}

// Orders the root kernel takes: the quotient logl(x)/order stays far from
// overflow and underflow in double-double.
inline bool InOrderRange(double order) { return std::fabs(order) >= 0x1p-500 && std::fabs(order) <= 0x1p500; }

// WP: e^y with y = logl(x)/order, the quotient one extended operation, or
// `beyond` where |y| > bound (<= ExponentLimit). The kernel's quotient is
// off by 2^-67 of itself (the logarithm's error; the reciprocal and the
// product add 2^-99), as the power's product is: PowerError holds
// (kernels.h). The reciprocal is formed while the logarithm is.
template <bool Fma>
inline bool BoundedRoot(double x, double order, double bound, double& out, bool& beyond) {
  if (!InLogarithmRange(x) || !InOrderRange(order)) return false;
  const DoubleDouble reciprocal = Divide<Fma>({1, 0}, {order, 0});
  return ExponentialOfPower<Fma>(Multiply<Fma>(LogKernel<Fma>(x), reciprocal), bound, out, beyond);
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
// kernel's y is exact (where its parts underflow, a few 2^-1074 off), its
// exponential within 2^-72, its reciprocal and product within 2^-99: inside
// the rounding test's own allowance.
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
  const DoubleDouble reciprocal = Divide<Fma>({1, 0}, GaussDivisorParts);  // formed while e^y is
  return RoundsSafely(Multiply<Fma>(ExpKernel<Fma>(y), reciprocal), GaussError(-y.hi), out);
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
bool FusedCubeOrFourthRoot(double t, double order, double& out);
bool FusedBoundedRoot(double x, double order, double bound, double& out, bool& beyond);
bool FusedGauss(double t, double& out);
bool FusedLogarithmToBase(double x, double base, double& out);

}  // namespace orvana::fast
