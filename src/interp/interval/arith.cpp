#include "interp/interval/arith.h"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>

#include "elementary/extended.h"
#include "elementary/library_bounds.h"

namespace orvana::interval {
namespace {

// Bounds of the exact a / b for b > 0 or b approaching 0 from above.
Interval QuotientBounds(double a, double b) {
  if (a == 0) return Point(0);
  if (b == 0) return Point(a > 0 ? Infinity : -Infinity);
  const double q = a / b;
  if (std::isnan(q)) return Entire();
  if (std::isinf(a) || std::isinf(b)) return Point(q);
  if (std::isinf(q)) return bounds::Overflowed(q);
  if (!bounds::Ordinary(a) || !bounds::Ordinary(b) || !bounds::Ordinary(q)) return bounds::Widened(q);
  const double p = q * b;
  const double e = bounds::ProductError(q, b, p);
  // a - q*b: a - p is exact, p being within a few places of a.
  const double rest = (a - p) - e;
  return bounds::AroundRounded(q, b > 0 ? rest : -rest);
}

Interval DividePositive(Interval a, Interval b) {
  const double lo = a.Lo >= 0 ? QuotientBounds(a.Lo, b.Hi).Lo : QuotientBounds(a.Lo, b.Lo).Lo;
  const double hi = a.Hi >= 0 ? QuotientBounds(a.Hi, b.Lo).Hi : QuotientBounds(a.Hi, b.Hi).Hi;
  return Sane({lo, hi});
}

Interval Negated(Interval a) { return {-a.Hi, -a.Lo}; }

double HalfDown(double v) {
  const double h = v / 2;
  return h * 2 > v ? Below(h) : h;
}
double HalfUp(double v) {
  const double h = v / 2;
  return h * 2 < v ? Above(h) : h;
}

// --- Long double level ---------------------------------------------------------

// Far above the error of one long double operation or library call (a few
// units of 2^-64), far below the last place of a double (2^-52).
constexpr Extended Slack = 0x1p-57L;

// A routine's value at an end, widened, must hold the scalar reading's value
// of that routine anywhere inside: each is up to the routine's bound off the
// exact value, an extended ulp being at most 2^-63 of it, and the widening
// itself rounds once. The routines: those below, and log1pl in ARSINH's
// bound of its cancellation.
constexpr double RoutineUlps =
    std::max({library::ExplUlps, library::LoglUlps, library::SqrtlUlps, library::AtanlUlps, library::AsinlUlps,
              library::AcoslUlps, library::TanlUlps, library::SinlUlps, library::CoslUlps, library::Log1plUlps});
static_assert(Slack >= (2 * RoutineUlps + 1) * 0x1p-63L, "the slack must cover the library routines' errors");

// Bounds around the result v of + - * /. A 0 there is exact: a sum is 0
// only when its terms cancel, and Times and Over give 0 only for a 0 operand.
Extended Down(Extended v) {
  if (std::isnan(v)) return -INFINITY;
  if (std::isinf(v) || v == 0) return v;
  return v - std::fabs(v) * Slack - LDBL_TRUE_MIN;
}
Extended Up(Extended v) {
  if (std::isnan(v)) return INFINITY;
  if (std::isinf(v) || v == 0) return v;
  return v + std::fabs(v) * Slack + LDBL_TRUE_MIN;
}

// A result that sank below the smallest long double keeps its sign and size.
Extended Underflowed(Extended v, bool negative) {
  if (v != 0) return v;
  return negative ? -LDBL_TRUE_MIN : LDBL_TRUE_MIN;
}
Extended Times(Extended a, Extended b) {
  if (a == 0 || b == 0) return 0;
  return Underflowed(a * b, (a < 0) != (b < 0));
}
Extended Over(Extended a, Extended b) {
  if (a == 0) return 0;
  if (b == 0) return a > 0 ? INFINITY : -INFINITY;
  return Underflowed(a / b, (a < 0) != (b < 0));
}

Wide DivideWidePositive(Wide a, Wide b) {
  const Extended lo = a.Lo >= 0 ? Over(a.Lo, b.Hi) : Over(a.Lo, b.Lo);
  const Extended hi = a.Hi >= 0 ? Over(a.Hi, b.Lo) : Over(a.Hi, b.Hi);
  return {Down(lo), Up(hi)};
}

// The functions below give exactly 0 at their one zero (0, or 1 for the
// logarithm); keeping it exact lets a root found at a point show as [0, 0].
constexpr Extended NoZero = NAN;

// Elsewhere a 0 from the library may be an underflow.
Extended DownFrom(Extended value, Extended argument, Extended zeroAt) {
  if (argument == zeroAt) return 0;
  return value == 0 ? -LDBL_TRUE_MIN : Down(value);
}
Extended UpFrom(Extended value, Extended argument, Extended zeroAt) {
  if (argument == zeroAt) return 0;
  return value == 0 ? LDBL_TRUE_MIN : Up(value);
}

template <Extended (*F)(Extended)>
Wide Increasing(Wide a, Extended zeroAt) {
  return {DownFrom(F(a.Lo), a.Lo, zeroAt), UpFrom(F(a.Hi), a.Hi, zeroAt)};
}

Extended ExpL(Extended v) { return std::exp(v); }
Extended LogL(Extended v) { return v <= 0 ? -INFINITY : std::log(v); }
Extended SqrtL(Extended v) { return v <= 0 ? 0 : std::sqrt(v); }
Extended AtanL(Extended v) { return std::atan(v); }
Extended AsinL(Extended v) { return std::asin(std::clamp(v, -1.0L, 1.0L)); }
Extended TanL(Extended v) { return std::tan(v); }

constexpr Extended TwoPi = 2 * std::numbers::pi_v<Extended>;

// Whether [a.Lo, a.Hi] may hold a point c + 2k pi. The points are computed
// in long double; a tolerance covers their error and that of pi itself.
bool MayHoldPhase(Wide a, Extended c) {
  if (std::fabs(a.Lo) > 0x1p50L || std::fabs(a.Hi) > 0x1p50L) return true;
  const Extended k0 = std::floor((a.Lo - c) / TwoPi);
  for (Extended k = k0 - 1; k <= k0 + 2; ++k) {
    const Extended x = c + k * TwoPi;
    const Extended tolerance = (std::fabs(x) + 1) * 0x1p-56L;
    if (x >= a.Lo - tolerance && x <= a.Hi + tolerance) return true;
  }
  return false;
}

// The range of a periodic function with its maxima at c + 2k pi and its
// minima half a period later, monotone in between.
template <Extended (*F)(Extended)>
Wide PeriodicRange(Wide a, Extended maximumAt, Extended zeroAt) {
  if (!(a.Hi - a.Lo < TwoPi)) return {-1, 1};
  const Wide u{DownFrom(F(a.Lo), a.Lo, zeroAt), UpFrom(F(a.Lo), a.Lo, zeroAt)};
  const Wide v{DownFrom(F(a.Hi), a.Hi, zeroAt), UpFrom(F(a.Hi), a.Hi, zeroAt)};
  Wide r{std::max(std::min(u.Lo, v.Lo), -1.0L), std::min(std::max(u.Hi, v.Hi), 1.0L)};
  if (MayHoldPhase(a, maximumAt)) r.Hi = 1;
  if (MayHoldPhase(a, maximumAt + std::numbers::pi_v<Extended>)) r.Lo = -1;
  return r;
}

Extended SinL(Extended v) { return std::sin(v); }
Extended CosL(Extended v) { return std::cos(v); }

}  // namespace

Interval Divide(Interval a, Interval b) {
  if (b.Lo >= 0 && b.Hi > 0) return DividePositive(a, b);
  if (b.Hi <= 0 && b.Lo < 0) return Negated(DividePositive(a, Negated(b)));
  if (a.Lo == 0 && a.Hi == 0) return Point(0);
  return Entire();
}

Interval Mean(Interval a, Interval b) {
  const Interval s = Add(a, b);
  return {HalfDown(s.Lo), HalfUp(s.Hi)};
}

Interval Magnitude(Interval a) {
  if (a.Lo >= 0) return a;
  if (a.Hi <= 0) return Negated(a);
  return {0, std::max(-a.Lo, a.Hi)};
}


Wide Widen(Interval a) { return {a.Lo, a.Hi}; }
Wide WidePoint(long double v) { return {Down(v), Up(v)}; }

Interval Narrow(Wide a) {
  double lo = static_cast<double>(a.Lo);
  double hi = static_cast<double>(a.Hi);
  if (std::isnan(a.Lo)) lo = -Infinity;
  if (std::isnan(a.Hi)) hi = Infinity;
  if (static_cast<Extended>(lo) > a.Lo) lo = Below(lo);
  if (static_cast<Extended>(hi) < a.Hi) hi = Above(hi);
  return {lo, hi};
}

Wide operator+(Wide a, Wide b) { return {Down(a.Lo + b.Lo), Up(a.Hi + b.Hi)}; }
Wide operator-(Wide a) { return {-a.Hi, -a.Lo}; }
Wide operator-(Wide a, Wide b) { return a + (-b); }

// Where both factors are ordered and keep their signs, two end products are
// the extremes: Times is monotone in each factor.
Wide operator*(Wide a, Wide b) {
  if (a.Lo <= a.Hi && b.Lo <= b.Hi) {
    if (a.Lo >= 0 && b.Lo >= 0) return {Down(Times(a.Lo, b.Lo)), Up(Times(a.Hi, b.Hi))};
    if (a.Hi <= 0 && b.Hi <= 0) return {Down(Times(a.Hi, b.Hi)), Up(Times(a.Lo, b.Lo))};
    if (a.Lo >= 0 && b.Hi <= 0) return {Down(Times(a.Hi, b.Lo)), Up(Times(a.Lo, b.Hi))};
    if (a.Hi <= 0 && b.Lo >= 0) return {Down(Times(a.Lo, b.Hi)), Up(Times(a.Hi, b.Lo))};
  }
  const Extended p[] = {Times(a.Lo, b.Lo), Times(a.Lo, b.Hi), Times(a.Hi, b.Lo), Times(a.Hi, b.Hi)};
  return {Down(*std::min_element(p, p + 4)), Up(*std::max_element(p, p + 4))};
}

Wide operator/(Wide a, Wide b) {
  if (b.Lo >= 0 && b.Hi > 0) return DivideWidePositive(a, b);
  if (b.Hi <= 0 && b.Lo < 0) return -DivideWidePositive(a, -b);
  return {-INFINITY, INFINITY};
}

Wide Square(Wide a) {
  const Extended lo = Times(a.Lo, a.Lo);
  const Extended hi = Times(a.Hi, a.Hi);
  if (a.Lo >= 0) return {Down(lo), Up(hi)};
  if (a.Hi <= 0) return {Down(hi), Up(lo)};
  return {0, Up(std::max(lo, hi))};
}

Wide Exp(Wide a) {
  Wide r = Increasing<ExpL>(a, NoZero);
  r.Lo = std::max(r.Lo, 0.0L);
  return r;
}
Wide Log(Wide a) { return Increasing<LogL>(a, 1); }
Wide Sqrt(Wide a) {
  Wide r = Increasing<SqrtL>(a, 0);
  r.Lo = std::max(r.Lo, 0.0L);
  return r;
}
Wide Atan(Wide a) { return Increasing<AtanL>(a, 0); }
Wide Asin(Wide a) { return Increasing<AsinL>(a, 0); }
Wide Acos(Wide a) {
  const Extended hi = std::clamp(a.Hi, -1.0L, 1.0L);
  const Extended lo = std::clamp(a.Lo, -1.0L, 1.0L);
  return {std::max(DownFrom(std::acos(hi), hi, 1), 0.0L), UpFrom(std::acos(lo), lo, 1)};
}
Wide Tan(Wide a) { return Increasing<TanL>(a, 0); }

Wide Sin(Wide a) { return PeriodicRange<SinL>(a, std::numbers::pi_v<Extended> / 2, 0); }
Wide Cos(Wide a) { return PeriodicRange<CosL>(a, 0, NoZero); }

Wide PiWide() { return WidePoint(std::numbers::pi_v<Extended>); }

}  // namespace orvana::interval
