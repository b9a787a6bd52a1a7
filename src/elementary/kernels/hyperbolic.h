// Double-double kernel of SINH, COSH and TANH from the exponential kernel's
// e^t and e^-t, and the margin that lets its value stand for the extended
// formula of elementary/hyperbolic.h rounded to double.
#pragma once

#include <cmath>

#include "elementary/hyperbolic.h"
#include "elementary/kernels/double_double.h"
#include "elementary/kernels/kernels.h"

namespace orvana::fast {

// The callers give their overflow value from |t| >= 50 on.
inline constexpr double HyperbolicLimit = 50;

// Below this SINH and TANH decline: their margin grows as 1/|t| (see
// HyperbolicError). From here on it stays below 270 extended ulps, within
// the quarter of a double's ulp (512) that RoundsSafely allows next to a
// power of two; just above it the test fails for about a fifth of the
// arguments.
// Near 0 the formula's own cancellation decides its bits.
inline constexpr double CancellationLimit = 0x1p-6;

// Extended ulps by which the formula's value may lie off the exact one.
// up and down are off by ExpError·2^-63 of e^t and of e^-t, so up ± down
// by ExpError·2^-63·2·cosh t: relative to the exact difference that is
// ExpError·2^-63·coth|t|, and coth|t| <= 1 + 1/|t| (e^2x - 1 >= 2x). Each
// extended rounding (the sum, the difference, TANH's quotient) adds 2^-64
// of the value; /2 is exact. A relative error e is up to 2e·2^63 ulps of
// the binade below the value:
//   COSH  2·ExpError + 1
//   SINH  2·ExpError·(1 + 1/|t|) + 1
//   TANH  2·ExpError·(2 + 1/|t|) + 3   (numerator and denominator both off)
// The kernel itself: e^±t within 2^-72 each, so the difference within
// 2^-72·coth|t| <= 2^-65.9 for |t| >= 2^-6, the sum within 2^-72, Add and
// Divide below 2^-96; within the 2^-64.5 that RoundsSafely allows for.
inline double HyperbolicError(Hyperbolic function, double size) {
  switch (function) {
    case Hyperbolic::Sine: return 2 * ExpError * (1 + 1 / size) + 1;
    case Hyperbolic::Cosine: return 2 * ExpError + 1;
    case Hyperbolic::Tangent: return 2 * ExpError * (2 + 1 / size) + 3;
  }
  return HUGE_VAL;
}

// SINH, COSH or TANH of t when the rounding test passes; false sends the
// caller to the extended formula.
template <bool Fma>
inline bool HyperbolicKernel(double t, Hyperbolic function, double& out) {
  const double size = std::fabs(t);
  if (!(size < HyperbolicLimit)) return false;
  if (function != Hyperbolic::Cosine && size < CancellationLimit) return false;
  const DoubleDouble up = ExpKernel<Fma>({t, 0});
  const DoubleDouble down = ExpKernel<Fma>({-t, 0});
  DoubleDouble v;
  switch (function) {
    case Hyperbolic::Sine: {
      const DoubleDouble difference = Add(up, Negate(down));
      v = {0.5 * difference.hi, 0.5 * difference.lo};
      break;
    }
    case Hyperbolic::Cosine: {
      const DoubleDouble sum = Add(up, down);
      v = {0.5 * sum.hi, 0.5 * sum.lo};
      break;
    }
    case Hyperbolic::Tangent: v = Divide<Fma>(Add(up, Negate(down)), Add(up, down)); break;
  }
  return RoundsSafely(v, HyperbolicError(function, size), out);
}

}  // namespace orvana::fast
