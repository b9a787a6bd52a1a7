// BESSJ0 and BESSJ1 over an interval argument. The routines are even and
// odd exactly, so boxes are taken by |x|: below 8 between the known extrema,
// from 8 on from the ends with |J''| <= 1/2 and the envelope
// |J(x)| <= c sqrt(2 / (pi x)). The phase |x| - c is a rounded double: where
// its rounding is a sizeable part of a turn the box gets the routine's whole
// range and is marked as jumping; from 2^63 on the value is 0.
#include <algorithm>
#include <array>
#include <cmath>
#include <span>

#include "interp/interval/special.h"
#include "interp/interval/special_range.h"
#include "special/error_bounds.h"
#include "special/special.h"

namespace orvana::interval {
namespace {

namespace eb = error_bounds;

constexpr double Split = 8;
constexpr double Unreducible = 0x1p63;  // the phase's sine and cosine are 0
// Beyond this the phase's rounding exceeds 1e-3 of the amplitude.
constexpr double PhaseLost = 4.5e12;
// |J_n''(x)| <= 1/2: J_n is an average of cos(n s - x sin s).
constexpr double Curvature = 0.5;

struct BesselShape {
  double (*routine)(double);
  std::span<const long double> extrema;  // below 8, where J' = 0
  double maximum;                        // of |J| on the whole axis
  double envelope;                       // |J(x)| <= envelope sqrt(2 / (pi x)) from 8 on
  double formRange;                      // the large form's value <= formRange sqrt(0.636619772 / x)
};

// From mpmath: the zeros of J1 and J1' below 8; J0's maximum 1, J1's
// 0.58186522428; the largest sqrt(pi x / 2) sqrt(J^2 + Y^2) from 8 on,
// 0.99999 and 1.00289 (taken up).
constexpr long double J0Extrema[] = {3.83170597020751231561L, 7.01558666981561875354L};
constexpr long double J1Extrema[] = {1.84118378134065930264L, 5.33144277352503263688L};
// The large form is amplitude (cos P - z sin Q) with |P| <= 1 and
// z |Q| <= 0.0157 (J0), 0.047 (J1) for x >= 8.
constexpr BesselShape J0Shape{orvana::BesselJ0, J0Extrema, 1.0, 1.001, 1.016};
constexpr BesselShape J1Shape{orvana::BesselJ1, J1Extrema, 0.5818652243, 1.004, 1.048};

constexpr ErrorBound SmallError{0, eb::BesselSmall};

// The true range from the ends, bulged where an extremum may lie inside.
Interval TrueRange(const BesselShape& s, Interval box, ErrorBound e, bool curved) {
  return Interpolated(TrueNear(s.routine(box.Lo), e), TrueNear(s.routine(box.Hi), e), curved ? Curvature : 0,
                      box.Hi - box.Lo);
}

Interval Bounded(Interval v, double size) { return Within(v, {-size, size}); }

// 0 <= lo <= hi < 8 (J0's maximum at 0 is an end).
Interval SmallRange(const BesselShape& s, Interval box) {
  const bool curved = std::any_of(s.extrema.begin(), s.extrema.end(), [&](long double at) { return MayHold(box, at); });
  return ComputedFrom(Bounded(TrueRange(s, box, SmallError, curved), s.maximum), SmallError);
}

// 8 <= lo <= hi.
Interval LargeRange(const BesselShape& s, Interval box, Flow& f) {
  const double amplitude = eb::BesselAmplitude(box.Lo);
  const double form = Generous(s.formRange * amplitude);
  if (box.Hi >= Unreducible) {
    if (box.Lo < Unreducible) f.Jump();
    return box.Lo < Unreducible ? Interval{-form, form} : Point(0);
  }
  if (box.Hi > PhaseLost) {
    f.Jump();
    return {-form, form};
  }
  const ErrorBound e{0, eb::BesselLargeAbsolute(box.Lo, box.Hi)};
  const double envelope = Generous(s.envelope * amplitude);
  const Interval range = TrueRange(s, box, e, true);
  return Bounded(ComputedFrom(Bounded(range, envelope), e), form);
}

// J over |x| in `size`.
Interval OverSize(const BesselShape& s, Interval size, Flow& f) {
  Hull h;
  if (size.Lo < Split) h.Add(SmallRange(s, {size.Lo, std::min(size.Hi, Below(Split))}));
  if (size.Hi >= Split) h.Add(LargeRange(s, {std::max(size.Lo, Split), size.Hi}, f));
  if (size.Lo < Split && size.Hi >= Split) f.Jump();
  return h.Get();
}

Interval Negated(Interval a) { return {-a.Hi, -a.Lo}; }

}  // namespace

// Both go through the dispatcher, which clears the code; they never fail.
Interval BesselJ0(Interval t, Flow& f) {
  Flow inner;
  const Interval v = OverSize(J0Shape, Magnitude(t), inner);
  f.Codes = Code(0);
  if (!inner.Continuous) f.Jump();
  return v;
}

Interval BesselJ1(Interval t, Flow& f) {
  Flow inner;
  Hull h;
  if (t.Hi >= 0) h.Add(OverSize(J1Shape, {std::max(t.Lo, 0.0), t.Hi}, inner));
  if (t.Lo < 0) h.Add(Negated(OverSize(J1Shape, {std::max(-t.Hi, 0.0), -t.Lo}, inner)));
  f.Codes = Code(0);
  if (!inner.Continuous) f.Jump();
  return h.Get();
}

}  // namespace orvana::interval
