/*
 * Turns a routine's error bound into interval margins, from computed value to true value and back;
 * margins worked out in several steps pass through Generous, so rounding cannot leave them short.
 */
#include "interp/interval/special_range.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace orvana::interval {

double Generous(double v) { return Narrow(Wide{0, static_cast<long double>(v) * (1 + 0x1p-40L)}).Hi; }

Interval TrueNear(double computed, ErrorBound e) {
  if (std::isinf(computed)) return computed > 0 ? Interval{DBL_MAX / 2, Infinity} : Interval{-Infinity, -DBL_MAX / 2};
  // The bound is relative to the unknown true value, which is at most |computed| + error; solving
  // error <= Relative * (|computed| + error) + Absolute gives the division, so Relative must stay
  // below 1.
  const double error = Generous((e.Relative * std::fabs(computed) + e.Absolute) / (1 - e.Relative));
  return Add(Point(computed), {-error, error});
}

Interval ComputedFrom(Interval range, ErrorBound e) {
  const double size = std::max(std::fabs(range.Lo), std::fabs(range.Hi));
  // Relative times an infinite size would be infinite or NaN.
  if (std::isinf(size)) return Sane(Add(range, {-e.Absolute, e.Absolute}));
  const double error = Generous(e.Relative * size + e.Absolute);
  return Add(range, {-error, error});
}

Interval Interpolated(Interval atLo, Interval atHi, double curvature, double width) {
  const double bulge = Generous(curvature * width * width / 8);
  return Add(Join(atLo, atHi), {-bulge, bulge});
}

Interval Within(Interval a, Interval b) { return {std::max(a.Lo, b.Lo), std::min(a.Hi, b.Hi)}; }

bool MayHold(Interval box, long double c) {
  const long double tolerance = std::fabs(c) * 0x1p-50L;
  return box.Lo <= c + tolerance && c - tolerance <= box.Hi;
}

}  // namespace orvana::interval
