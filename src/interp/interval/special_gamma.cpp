// GAMMA, GAMMALN, DIGAMMA and BETA over an interval argument.
//
// Between poles ln|Gamma| is convex (its derivative psi increases), so the
// ends bound |Gamma| from above and, where psi keeps one sign, from below;
// around a minimum the reflection formula bounds it from below. GAMMALN has
// the minima of its three pieces as constants; psi increases on every piece.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "elementary/extended.h"
#include "interp/interval/special.h"
#include "interp/interval/special_range.h"
#include "special/error_bounds.h"
#include "special/special.h"

namespace orvana::interval {
namespace {

namespace eb = error_bounds;

constexpr double GammaLimit = 43;
constexpr ErrorBound GammaError = eb::Gamma;
// Where Gamma has its minimum on the positive axis, and a number just below
// that minimum (0.88560319441088870...).
constexpr long double GammaMinimumAt = 1.46163214496836234126L;
constexpr double GammaMinimumBelow = 0.8856031944108886;
// Below this the reduction's x + 1 rounds to 1, a piece of its own.
constexpr double GammaTinyNegative = -0x1p-53;

double GammaAt(double x) {
  std::uint8_t code = 0;
  return orvana::Gamma(x, code);
}

// The routine's pieces on the positive axis: (0, 1), [1, 2], (2, 3], ...
// Its polynomial is 1 at both ends only up to its stored coefficients, so a
// change of piece is a (tiny) step.
double PositivePiece(double x) {
  if (x < 1) return 0;
  if (x <= 2) return 1;
  return std::ceil(x) - 1;
}

// psi(x) for x < 0 off the poles: psi(1 - x) - pi cot(pi x), with psi of
// z = 1 - x >= 1 between the asymptotic series cut after 1/(12 z^2) and after
// 1/(120 z^4) (the series envelops psi), the cotangent to its phase's
// rounding.
Wide PsiOfNegative(double x) {
  const long double z = 1.0L - x;
  const long double base = std::log(z) - 0.5L / z - 1 / (12 * z * z);
  const long double phase = std::numbers::pi_v<long double> * x;
  const long double sine = std::sin(phase);
  const long double cotangent = std::numbers::pi_v<long double> * std::cos(phase) / sine;
  const long double slack = 1e-15L * (std::fabs(base) + std::fabs(cotangent) + 1) +
                            4 * (std::fabs(x) + 1) * 0x1p-62L / (sine * sine);
  return {base - cotangent - slack, base + 1 / (120 * z * z * z * z) - cotangent + slack};
}

// |Gamma(x)| = pi / (|sin(pi x)| Gamma(1 - x)) >= pi / (max |sin| max Gamma(1 - x)),
// Gamma being convex: its largest value on the box's 1 - x at an end.
double ReflectionLowerBound(Interval box) {
  const Wide sine = interval::Sin(W(box) * PiWide());
  const long double sineMax = std::min(1.0L, std::max(std::fabs(sine.Lo), std::fabs(sine.Hi)));
  const Interval z = Narrow(Wide{1, 1} - W(box));
  if (z.Hi > GammaLimit) return 0;
  const long double gammaMax = std::max(TrueNear(GammaAt(z.Lo), GammaError).Hi, TrueNear(GammaAt(z.Hi), GammaError).Hi);
  return Narrow(WidePoint(std::numbers::pi_v<long double>) / Wide{gammaMax, gammaMax} /
                Wide{sineMax, sineMax}).Lo;
}

struct GammaRange {
  Hull values;
  bool fails = false;
  bool jump = false;
};

void PositiveGamma(Interval box, GammaRange& r) {
  const Interval atLo = TrueNear(GammaAt(box.Lo), GammaError);
  const Interval atHi = TrueNear(GammaAt(box.Hi), GammaError);
  Interval range{atHi.Lo, atLo.Hi};
  if (box.Lo > GammaMinimumAt) range = {atLo.Lo, atHi.Hi};
  if (MayHold(box, GammaMinimumAt)) range = {GammaMinimumBelow, std::max(atLo.Hi, atHi.Hi)};
  const Interval v = ComputedFrom(range, GammaError);
  r.values.Add({std::max(v.Lo, 0.0), v.Hi});
  if (PositivePiece(box.Lo) != PositivePiece(box.Hi)) r.jump = true;
}

// A box inside (-n - 1, -n).
void NegativeGamma(Interval box, GammaRange& r) {
  const Interval atLo = Magnitude(TrueNear(GammaAt(box.Lo), GammaError));
  const Interval atHi = Magnitude(TrueNear(GammaAt(box.Hi), GammaError));
  double lower = 0;
  const double upper = std::max(atLo.Hi, atHi.Hi);
  if (PsiOfNegative(box.Hi).Hi < 0) {
    lower = atHi.Lo;
  } else if (PsiOfNegative(box.Lo).Lo > 0) {
    lower = atLo.Lo;
  } else {
    lower = ReflectionLowerBound(box);
  }
  const bool negative = std::fmod(-std::ceil(box.Hi), 2.0) == 0;
  const Interval size = ComputedFrom({std::max(lower, 0.0), upper}, GammaError);
  r.values.Add(negative ? Interval{-size.Hi, std::min(-size.Lo, 0.0)} : Interval{std::max(size.Lo, 0.0), size.Hi});
  if (box.Lo < GammaTinyNegative && box.Hi >= GammaTinyNegative) r.jump = true;
}

bool Unbounded(const GammaRange& r) {
  return !r.values.Empty() && (std::isinf(r.values.Get().Lo) || std::isinf(r.values.Get().Hi));
}

GammaRange GammaOver(Interval t) {
  GammaRange r;
  if (t.Hi > GammaLimit) r.fails = true;
  const Interval in{t.Lo, std::min(t.Hi, GammaLimit)};
  if (in.Lo > in.Hi) return r;
  if (in.Hi > 0) PositiveGamma({std::max(in.Lo, DBL_TRUE_MIN), in.Hi}, r);
  if (in.Lo <= 0) {
    const Interval negative{in.Lo, std::min(in.Hi, 0.0)};
    if (std::floor(negative.Hi) >= negative.Lo) {
      // A pole: 0 with code 4 there, every value beside it.
      r.fails = true;
      if (!IsPoint(negative)) r.values.Add(Entire());
    } else {
      NegativeGamma(negative, r);
    }
  }
  if (r.fails) r.jump = true;
  return r;
}

// --- GAMMALN --------------------------------------------------------------------------

// The routine's own domain test, monotone in x: fails where it is <= 0 or > 25.
double LnGammaDomainValue(double x) { return Stored(Extended(Stored(Extended(x) - 1)) + 5.5L); }

// Within this distance of a pole the formed x + n may be 0 or off by its
// whole size.
constexpr double LnGammaPoleGuard = 1e-12;

// The minima of ln|Gamma| on the pieces where the routine computes: where,
// and a number just below the value there.
struct Minimum {
  long double at;
  double below;
};
constexpr Minimum LnGammaPositiveMinimum{1.46163214496836234126L, -0.12148629053584962};
constexpr Minimum LnGammaMinimumTwo{-1.57349847316239045878L, 0.83395520965628213};
constexpr Minimum LnGammaMinimumFour{-3.63529336643690109784L, -1.4059766331348436};

double LnGammaAt(double x) {
  bool failed = false;
  return LnGamma(x, failed);
}

// The largest double the domain test lets through, just above 20.5.
double LnGammaLast() {
  double x = 20.5;
  while (LnGammaDomainValue(Above(x)) <= 25) x = Above(x);
  return x;
}

Interval ConvexRange(Interval box, Interval atLo, Interval atHi, Minimum m) {
  if (MayHold(box, m.at)) return {m.below, std::max(atLo.Hi, atHi.Hi)};
  if (box.Hi < m.at) return {atHi.Lo, atLo.Hi};
  return {atLo.Lo, atHi.Hi};
}

double PoleDistance(Interval box) {
  double d = Infinity;
  for (int n = 0; n <= 4; ++n) {
    if (Contains(box, -n)) return 0;
    d = std::min({d, std::fabs(box.Lo + n), std::fabs(box.Hi + n)});
  }
  return d;
}

// The value part of GAMMALN on a box inside the routine's domain.
void LnGammaValues(Interval box, Outcome& out) {
  const double distance = PoleDistance(box);
  if (distance < LnGammaPoleGuard) {
    out.Writes(Entire(), 0);
    out.Fails(0, 4);
    return;
  }
  // Where Gamma is negative the series is too: the routine fails.
  const double n = -std::ceil(box.Hi);
  if (box.Lo < 0 && std::fmod(n, 2.0) == 0) {
    out.Fails(0, 4);
    return;
  }
  const Minimum m = box.Lo > 0 ? LnGammaPositiveMinimum : box.Lo > -2 ? LnGammaMinimumTwo : LnGammaMinimumFour;
  const ErrorBound e{0, eb::LnGammaAbsolute(eb::LnGammaPiece(box.Lo), distance)};
  const Interval range = ConvexRange(box, TrueNear(LnGammaAt(box.Lo), e), TrueNear(LnGammaAt(box.Hi), e), m);
  out.Writes(ComputedFrom(range, e), 0);
}

// --- DIGAMMA -----------------------------------------------------------------------------

constexpr long double DigammaSmall = 1e-5L;
constexpr long double DigammaPoleWidth = 1e-5L;
// Measured up to here; beyond it no bound is stated.
constexpr double DigammaMeasured = 1e9;
// The recurrence's number of steps changes at the whole numbers 1 to 20,
// blurred by the rounding of its additions.
constexpr double DigammaStepBlur = 1e-13;

double DigammaAt(double x) {
  bool failed = false;
  return orvana::Digamma(x, failed);
}

void PositiveDigamma(Interval box, Outcome& out) {
  const ErrorBound e{std::max(eb::DigammaPositive.Relative, eb::DigammaSmallRelative),
                         std::max(eb::DigammaPositive.Absolute,
                                  eb::DigammaSmallSlope * std::min(box.Hi, 1e-5))};
  const Interval range{TrueNear(DigammaAt(box.Lo), e).Lo, TrueNear(DigammaAt(box.Hi), e).Hi};
  out.Writes(ComputedFrom(range, e), 0);
  bool step = box.Lo <= DigammaSmall && box.Hi > DigammaSmall;
  for (int m = 1; m <= 20; ++m) step = step || (box.Lo < m + DigammaStepBlur && box.Hi > m - DigammaStepBlur);
  if (step && !IsPoint(box)) out.Jump();
}

bool InDigammaPoleWidth(double x, double n) { return Extended(-x - n) < DigammaPoleWidth; }

// The most negative double above -n - 1 that the routine refuses: the
// computed part of the cell |x| in [n, n + 1) ends just below it.
double DigammaRefusedFrom(double n) {
  double x = Stored(-(n + DigammaPoleWidth));
  while (!InDigammaPoleWidth(x, n)) x = Above(x);
  while (InDigammaPoleWidth(Below(x), n)) x = Below(x);
  return x;
}

double SineSize(double x) {
  const long double s = std::fabs(std::sin(std::numbers::pi_v<long double> * x));
  return static_cast<double>(s * (1 - 1e-9L) - 4e-19L * (1 + std::fabs(x)));
}

// The computed part [lo, hi] of one cell, where psi increases.
void ReflectedDigamma(Interval box, double n, Outcome& out) {
  const double sine = std::min(SineSize(box.Lo), SineSize(box.Hi));
  if (!(sine > 0)) {
    out.Writes(Entire(), 0);
    out.Jump();
    return;
  }
  const ErrorBound e{0, eb::DigammaReflectionAbsolute(std::fabs(box.Lo), sine)};
  const Interval range{TrueNear(DigammaAt(box.Lo), e).Lo, TrueNear(DigammaAt(box.Hi), e).Hi};
  out.Writes(ComputedFrom(range, e), 0);
  if (box.Lo < -n - 1 + DigammaStepBlur && !IsPoint(box)) out.Jump();
}

// The cell of x < 0 with |x| in [n, n + 1): refused within 1e-5 above n.
void DigammaCell(Interval box, double n, Outcome& out) {
  const Interval cell{Above(-n - 1), -n};
  const Interval part = Within(box, cell);
  if (part.Lo > part.Hi) return;
  const double refused = DigammaRefusedFrom(n);
  if (part.Hi >= refused) out.Fails(0, 4);
  if (part.Lo < refused) ReflectedDigamma({part.Lo, std::min(part.Hi, Below(refused))}, n, out);
}

void NegativeDigamma(Interval box, Outcome& out) {
  const double first = std::floor(-box.Hi);
  const double last = std::floor(-box.Lo);
  if (box.Lo < -DigammaMeasured || last - first > 2) {
    out.Writes(Entire(), 0);
    out.Fails(0, 4);
    return;
  }
  for (double n = first; n <= last; ++n) DigammaCell(box, n, out);
}

}  // namespace

Interval Gamma(Interval t, Flow& f) {
  Outcome out(f);
  const GammaRange r = GammaOver(t);
  if (!r.values.Empty()) out.Value(r.values.Get());
  if (r.fails) out.Fails(0, 4);
  if (r.jump) out.Jump();
  return out.Finish(f);
}

// The dispatcher clears the code: 0 where the routine computes, 4 where it
// fails.
Interval GammaLn(Interval t, Flow& f) {
  Outcome out(f);
  if (LnGammaDomainValue(t.Lo) <= 0 || !(LnGammaDomainValue(t.Hi) <= 25)) out.Fails(0, 4);
  const Interval in{std::max(t.Lo, -4.5), std::min(t.Hi, LnGammaLast())};
  if (in.Lo <= in.Hi) LnGammaValues(in, out);
  return out.Finish(f);
}

Interval Digamma(Interval t, Flow& f) {
  Outcome out(f);
  if (t.Hi > 0) PositiveDigamma({std::max(t.Lo, DBL_TRUE_MIN), t.Hi}, out);
  if (Contains(t, 0)) out.Fails(0, 4);
  if (t.Lo < 0) NegativeDigamma({t.Lo, std::min(t.Hi, -DBL_TRUE_MIN)}, out);
  return out.Finish(f);
}

// Gamma(t + P) first (stored sum); where it fails or is 0 the call gives 0
// with code 4. Then Gamma(t) and Gamma(P), each of which may fail, making
// the product 0 with code 4.
Interval Beta(Interval t, Interval p, Flow& f) {
  Outcome out(f);
  const GammaRange whole = GammaOver(Narrow(W(t) + W(p)));
  const GammaRange first = GammaOver(t);
  const GammaRange second = GammaOver(p);
  const bool wholeHasValues = !whole.values.Empty() && !(whole.values.Get().Lo == 0 && whole.values.Get().Hi == 0);
  if (whole.fails || (!whole.values.Empty() && Contains(whole.values.Get(), 0))) out.Fails(0, 4);
  if (wholeHasValues) {
    if (first.fails || second.fails) out.Fails(0, 4);
    if (!first.values.Empty() && !second.values.Empty()) {
      const Interval w = whole.values.Get();
      out.Value(Contains(w, 0) ? Entire()
                               : Narrow(W(first.values.Get()) * W(second.values.Get()) / W(w)));
    }
  }
  // inf * 0 or inf / inf: the routine's value is NaN there.
  if (Unbounded(whole) || Unbounded(first) || Unbounded(second)) {
    out.Value(Entire());
    out.Jump();
  }
  if (whole.jump || first.jump || second.jump) out.Jump();
  return out.Finish(f);
}

}  // namespace orvana::interval
