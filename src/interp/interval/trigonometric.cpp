// The trigonometric functions and their inverses over an interval argument,
// in radians and degrees: extrema inside the interval, poles, the arguments
// beyond 2^63 that cannot be reduced, and the jumps of the inverses that
// move negative values.
//
// COT is taken at the ends of a pole-free piece: its rounding error is a
// small fraction of the value everywhere, so the ends' enclosures bound it.
#include <algorithm>
#include <cmath>

#include "elementary/extended.h"
#include "interp/interval/flow.h"

namespace orvana::interval {
namespace {

constexpr double Unreducible = 0x1p63;  // sine and cosine are 0 from here on

// --- Trigonometric functions -----------------------------------------------------

bool HoldsZero(Wide a) { return a.Lo <= 0 && a.Hi >= 0; }

// Sine and cosine are 0 where the argument cannot be reduced, which makes
// TAN and COT 0 there and SEC and CSC fail; `inner` takes the rest.
template <class Inner>
Interval Periodic(Interval t, Flow& f, bool outerFails, Inner inner) {
  Outcome out(f);
  const bool outer = t.Lo <= -Unreducible || t.Hi >= Unreducible;
  const bool reducible = t.Hi > -Unreducible && t.Lo < Unreducible;
  if (reducible) inner(W({std::max(t.Lo, -Unreducible), std::min(t.Hi, Unreducible)}), out);
  if (outer && outerFails) out.Fails(0, 2);
  if (outer && !outerFails) out.Value(0);
  if (outer && reducible) out.Jump();
  return out.Finish(f);
}

Interval Sin(Interval t, Flow& f) {
  return Periodic(t, f, false, [](Wide a, Outcome& out) { out.Value(Narrow(interval::Sin(a))); });
}

Interval Cos(Interval t, Flow& f) {
  return Periodic(t, f, false, [](Wide a, Outcome& out) { out.Value(Narrow(interval::Cos(a))); });
}

// A pole inside: every value, and 0 where the denominator is exactly 0.
Interval Tan(Interval t, Flow& f) {
  return Periodic(t, f, false, [](Wide a, Outcome& out) {
    if (HoldsZero(interval::Cos(a))) {
      out.Value(Entire());
      out.Jump();
    } else {
      out.Value(Narrow(interval::Tan(a)));
    }
  });
}

Interval Cot(Interval t, Flow& f) {
  return Periodic(t, f, false, [](Wide a, Outcome& out) {
    if (HoldsZero(interval::Sin(a))) {
      out.Value(Entire());
      out.Jump();
      return;
    }
    auto at = [](Extended x) { return Narrow(interval::Cos({x, x}) / interval::Sin({x, x})); };
    out.Value({at(a.Hi).Lo, at(a.Lo).Hi});
  });
}

// 1 / (cosine or sine); a pole inside may also fail.
template <Wide (*Denominator)(Wide)>
Interval Reciprocal(Interval t, Flow& f) {
  return Periodic(t, f, true, [](Wide a, Outcome& out) {
    const Wide d = Denominator(a);
    if (HoldsZero(d)) {
      out.Value(Entire());
      out.Fails(0, 2);
    } else {
      out.Value(Narrow(Wide{1, 1} / d));
    }
  });
}

// The angle t pi / 180 is stored before the function of it is taken.
template <IntervalFunction InRadians>
Interval InDegrees(Interval t, Flow& f) {
  return InRadians(Narrow(W(t) * PiWide() / Wide{180, 180}), f);
}

// --- Inverse trigonometric functions ----------------------------------------------

Wide HalfPi() { return Half(PiWide()); }

// Beyond ±1 the value is 2, without a code.
Interval ArcSin(Interval t, Flow& f) {
  Outcome out(f);
  const bool beyond = t.Lo < -1 || t.Hi > 1;
  if (t.Hi >= -1 && t.Lo <= 1) {
    Wide v = Asin(W({std::max(t.Lo, -1.0), std::min(t.Hi, 1.0)}));
    if (t.Hi >= 1) v.Hi = std::max(v.Hi, HalfPi().Hi);
    if (t.Lo <= -1) v.Lo = std::min(v.Lo, -HalfPi().Hi);
    out.Value(Narrow(v));
    if (beyond) out.Jump();
  }
  if (beyond) out.Value(2);
  return out.Finish(f);
}

Interval ArcCos(Interval t, Flow& f) {
  Outcome out(f);
  if (t.Lo < -1 || t.Hi > 1) out.Fails(0, 2);
  if (t.Hi >= -1 && t.Lo <= 1) out.Value(Narrow(Acos(W({std::max(t.Lo, -1.0), std::min(t.Hi, 1.0)}))));
  return out.Finish(f);
}

Interval ArcTan(Interval t, Flow&) { return Narrow(Atan(W(t))); }

// arctan(1/t), near 0 pi/2 - arctan t: the two agree above 0 and jump
// from -pi/2 to pi/2 at -1e-10.
Interval ArcCot(Interval t, Flow& f) {
  constexpr Extended Switch = 1e-10L;
  Outcome out(f);
  const Wide a = W(t);
  if (a.Lo < -Switch) out.Value(Narrow(Atan(Wide{1, 1} / Wide{a.Lo, std::min(a.Hi, -Switch)})));
  if (a.Hi >= -Switch && a.Lo <= Switch)
    out.Value(Narrow(HalfPi() - Atan({std::max(a.Lo, -Switch), std::min(a.Hi, Switch)})));
  if (a.Hi > Switch) out.Value(Narrow(Atan(Wide{1, 1} / Wide{std::max(a.Lo, Switch), a.Hi})));
  if (a.Lo < -Switch && a.Hi >= -Switch) out.Jump();
  return out.Finish(f);
}

// a := arctan sqrt((t-1)(t+1)), stored; pi - a for t <= -1.
Interval ArcSec(Interval t, Flow& f) {
  Outcome out(f);
  auto stored = [](Interval p) {
    const Wide x = W(p);
    return Narrow(Atan(interval::Sqrt((x - Wide{1, 1}) * (x + Wide{1, 1}))));
  };
  if (t.Hi > -1 && t.Lo < 1) out.Fails(0, 2);
  if (t.Hi >= 1) out.Value(stored({std::max(t.Lo, 1.0), t.Hi}));
  if (t.Lo <= -1) out.Value(Narrow(PiWide() - W(stored({t.Lo, std::min(t.Hi, -1.0)}))));
  return out.Finish(f);
}

Interval ArcCsc(Interval t, Flow& f) {
  Outcome out(f);
  if (t.Hi > -1 && t.Lo < 1) out.Fails(0, 2);
  if (t.Hi >= 1) out.Value(Narrow(Asin(Wide{1, 1} / W({std::max(t.Lo, 1.0), t.Hi}))));
  if (t.Lo <= -1) out.Value(Narrow(Asin(Wide{1, 1} / W({t.Lo, std::min(t.Hi, -1.0)}))));
  return out.Finish(f);
}

// Negative arc tangents move up by pi: a jump at 0.
Interval ArcTanW(Interval t, Flow& f) {
  Outcome out(f);
  if (t.Lo < 0) out.Value(Narrow(W(Narrow(Atan(W({t.Lo, std::min(t.Hi, 0.0)})))) + PiWide()));
  if (t.Hi >= 0) out.Value(Narrow(Atan(W({std::max(t.Lo, 0.0), t.Hi}))));
  if (t.Lo < 0 && t.Hi >= 0) out.Jump();
  return out.Finish(f);
}

// a := arctan(t / sqrt(1 - t^2)), stored; pi/2 - a below 0; pi/2 at ±1.
// Jumps at 0 and at -1.
Interval ArcSinW(Interval t, Flow& f) {
  Outcome out(f);
  if (t.Lo < -1 || t.Hi > 1) out.Fails(0, 2);
  const Interval in{std::max(t.Lo, -1.0), std::min(t.Hi, 1.0)};
  if (in.Lo > in.Hi) return out.Finish(f);
  auto stored = [](Interval p) {
    const Wide x = W(p);
    return Narrow(Atan(x / interval::Sqrt(Wide{1, 1} - Square(x))));
  };
  if (Contains(in, -1) || Contains(in, 1)) out.Value(Narrow(HalfPi()));
  if (in.Lo < 0 && in.Hi > -1) out.Value(Narrow(HalfPi() - W(stored({in.Lo, std::min(in.Hi, 0.0)}))));
  if (in.Hi >= 0 && in.Lo < 1) out.Value(stored({std::max(in.Lo, 0.0), in.Hi}));
  if ((in.Lo < 0 && in.Hi >= 0) || (in.Lo == -1 && in.Hi > -1)) out.Jump();
  return out.Finish(f);
}

constexpr FunctionRow Rows[] = {
    {"SIN", Sin},
    {"COS", Cos},
    {"TAN", Tan},
    {"COT", Cot},
    {"SEC", Reciprocal<interval::Cos>},
    {"CSC", Reciprocal<interval::Sin>},
    {"SINW", InDegrees<Sin>},
    {"COSW", InDegrees<Cos>},
    {"TANW", InDegrees<Tan>},
    {"COTW", InDegrees<Cot>},
    {"ARCSIN", ArcSin},
    {"ARCCOS", ArcCos},
    {"ARCTAN", ArcTan, SignRule::Keeps},
    {"ARCCOT", ArcCot},
    {"ARCSEC", ArcSec},
    {"ARCCSC", ArcCsc},
    {"ARCTANW", ArcTanW},
    {"ARCSINW", ArcSinW},
};

}  // namespace

std::span<const FunctionRow> TrigonometricFunctions() { return Rows; }

}  // namespace orvana::interval
