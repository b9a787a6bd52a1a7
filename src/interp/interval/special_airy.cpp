// AI and BI over an interval argument, by the routine's regions: the
// oscillatory forms below -2.09 (from the ends with |f''| = |x f| and the
// envelope |Ai|, |Bi| <= |x|^(-1/4) / sqrt(pi)), the series between (Ai's
// one maximum inside, Bi increasing), the exponential forms above (Ai
// decreasing, Bi increasing), and the bound values above 25.77.
//
// The series stops once its last term is below 5e-8 of the sum, so its
// number of terms, and with it the value, steps inside a box unless every
// argument there stops after the same term; the terms and sums are taken
// over the box as intervals to decide that.
#include <algorithm>
#include <cmath>

#include "interp/interval/special.h"
#include "interp/interval/special_range.h"
#include "special/error_bounds.h"
#include "special/special.h"

namespace orvana::interval {
namespace {

namespace eb = error_bounds;

// The routine's region limits, long double constants it compares doubles with.
constexpr long double OscillatoryBelow = -2.09L;
constexpr long double AiExponentialAbove = 2.09L;
constexpr long double BiExponentialAbove = 8.3203353L;
constexpr long double BoundAbove = 25.77L;
constexpr double BoundAi = 0;
constexpr double BoundBi = 1e10;
constexpr long double SeriesTolerance = 5e-8L;

// Where Ai has its maximum in the series region, and a number above it
// (0.53565665601569986...).
constexpr long double AiMaximumAt = -1.01879297164747108902L;
constexpr double AiMaximumAbove = 0.5356566560157;
// sqrt(Ai^2 + Bi^2) |x|^(1/4) sqrt(pi) <= 0.99999 below -2.09 (mpmath).
constexpr double Envelope = 1.001;
// The oscillatory form's own size: amplitude sqrt(uf^2 + ug^2), ug below 0.04.
constexpr double FormRange = 1.01;
// Beyond this the phase's rounding exceeds 1e-3 of a turn.
constexpr double OscillatoryPhaseLost = 1.4e8;

// The largest double below or at `limit`; with `strictly`, below it.
double LastBefore(long double limit, bool strictly = false) {
  const auto before = [&](double d) { return strictly ? d < limit : d <= limit; };
  double d = static_cast<double>(limit);
  while (!before(d)) d = Below(d);
  while (before(Above(d))) d = Above(d);
  return d;
}

double AiAt(double x) {
  double ai = 0, bi = 0;
  Airy(x, ai, bi);
  return ai;
}
double BiAt(double x) {
  double ai = 0, bi = 0;
  Airy(x, ai, bi);
  return bi;
}

// Powers of the interval [lo, hi].
Wide Power(Wide z, int n) {
  Wide p{1, 1};
  for (int i = 0; i < n; ++i) p = p * z;
  return p;
}

// Whether the series stops after the same pass for every x in the box.
bool SamePassCount(Interval box) {
  const Wide x = W(box);
  const Wide z = x * x * x;
  const long double largest = std::max(std::fabs(z.Lo), std::fabs(z.Hi));
  const Wide size{z.Lo <= 0 && z.Hi >= 0 ? 0 : std::min(std::fabs(z.Lo), std::fabs(z.Hi)), largest};
  long double coefficient = 1;
  Wide f{1, 1};
  long double rounding = 0;  // of the sum f, kept as a double
  for (int i = 1; i <= 60; ++i) {
    coefficient /= (3.0L * i - 1) * (3.0L * i);
    const Wide term = Power(z, i) * Wide{coefficient, coefficient};
    f = f + term;
    rounding += 0x1p-52L * (std::max(std::fabs(f.Lo), std::fabs(f.Hi)) + std::max(std::fabs(term.Lo), std::fabs(term.Hi)));
    const Wide termSize = Power(size, i) * Wide{coefficient, coefficient};
    const long double sumLo = f.Lo > 0 ? f.Lo - rounding : f.Hi < 0 ? -f.Hi - rounding : 0;
    const long double sumHi = std::max(std::fabs(f.Lo), std::fabs(f.Hi)) + rounding;
    const long double ratioLo = termSize.Lo * (1 - 1e-12L) / sumHi;
    const long double ratioHi = sumLo > 0 ? termSize.Hi * (1 + 1e-12L) / sumLo : INFINITY;
    if (ratioLo > SeriesTolerance) continue;
    return ratioHi < SeriesTolerance;
  }
  return false;
}

struct Regions {
  double oscillatoryTo = LastBefore(OscillatoryBelow, true);
  double seriesToAi = LastBefore(AiExponentialAbove);
  double seriesToBi = LastBefore(BiExponentialAbove);
  double computedTo = LastBefore(BoundAbove);
};

const Regions& Limits() {
  static const Regions r;
  return r;
}

// x <= the last double below -2.09.
Interval OscillatoryRange(Interval box, double (*at)(double), Flow& f) {
  const double near = -box.Hi;
  const double far = -box.Lo;
  const double form = Generous(FormRange * eb::AiryAmplitude(near));
  if (far > OscillatoryPhaseLost) {
    f.Jump();
    return {-form, form};
  }
  const ErrorBound e{0, eb::AiryOscillatoryAbsolute(near, far)};
  const double envelope = Generous(Envelope * eb::AiryAmplitude(near));
  const Interval range = Interpolated(TrueNear(at(box.Lo), e), TrueNear(at(box.Hi), e), Generous(far * envelope),
                                      box.Hi - box.Lo);
  return Within(ComputedFrom(Within(range, {-envelope, envelope}), e), {-form, form});
}

// Between the routine's regions the value steps.
void Region(Interval t, double lo, double hi, Hull& h, Flow& f, const auto& range) {
  const Interval part = Within(t, {lo, hi});
  if (part.Lo > part.Hi) return;
  if (part.Lo != t.Lo || part.Hi != t.Hi) f.Jump();
  h.Add(range(part));
}

Interval Monotone(Interval box, double (*at)(double), ErrorBound e, bool increasing) {
  const Interval a = TrueNear(at(box.Lo), e);
  const Interval b = TrueNear(at(box.Hi), e);
  return ComputedFrom(increasing ? Interval{a.Lo, b.Hi} : Interval{b.Lo, a.Hi}, e);
}

Interval SeriesRange(Interval box, double (*at)(double), ErrorBound e, bool increasing, Flow& f) {
  if (!IsPoint(box) && !SamePassCount(box)) f.Jump();
  if (increasing) return Monotone(box, at, e, true);
  if (box.Hi < AiMaximumAt) return Monotone(box, at, e, true);
  if (box.Lo > AiMaximumAt) return Monotone(box, at, e, false);
  const Interval a = TrueNear(at(box.Lo), e);
  const Interval b = TrueNear(at(box.Hi), e);
  return ComputedFrom({std::min(a.Lo, b.Lo), AiMaximumAbove}, e);
}

Interval Airy(Interval t, Flow& f, bool bi) {
  const Regions& r = Limits();
  double (*at)(double) = bi ? BiAt : AiAt;
  const double seriesTo = bi ? r.seriesToBi : r.seriesToAi;
  Hull h;
  Region(t, -Infinity, r.oscillatoryTo, h, f, [&](Interval p) { return OscillatoryRange(p, at, f); });
  Region(t, Above(r.oscillatoryTo), seriesTo, h, f, [&](Interval p) {
    return SeriesRange(p, at, bi ? eb::BiSeries : ErrorBound{0, eb::AiSeries}, bi, f);
  });
  Region(t, Above(seriesTo), r.computedTo, h, f, [&](Interval p) {
    return Monotone(p, at, bi ? eb::BiExponential : eb::AiExponential, bi);
  });
  Region(t, Above(r.computedTo), Infinity, h, f, [&](Interval) { return Point(bi ? BoundBi : BoundAi); });
  return h.Get();
}

}  // namespace

// Neither writes a code.
Interval AiryAi(Interval t, Flow& f) { return Airy(t, f, false); }
Interval AiryBi(Interval t, Flow& f) { return Airy(t, f, true); }

}  // namespace orvana::interval
