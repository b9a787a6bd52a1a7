// SI, CI and EI over an interval argument: the true functions between their
// extrema (Si at k pi, Ci at (k + 1/2) pi; Ei increases), with a bound of the
// second derivative around an extremum, widened by the stated error.
//
// The series stop at the first term that changes the sum by less than 1e-4,
// so the number of terms, and with it the value, steps where a term passes
// 1e-4. A box is continuous only where every argument in it stops after the
// same term: the terms x^e / (e e!) grow with x, so the box's left end
// decides that the sum goes on, its right end that it stops.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "interp/interval/special.h"
#include "interp/interval/special_range.h"
#include "special/error_bounds.h"
#include "special/special.h"

namespace orvana::interval {
namespace {

namespace eb = error_bounds;

constexpr long double Step = 1e-4L;
// The routine's term carries the rounding of its logarithm, kept as a double
// through up to 200 steps of size below 250 (6e-12 relative; taken 16x).
constexpr long double TermError = 1e-10L;
constexpr int MostTerms = 600;

struct IntegralShape {
  double (*routine)(double, std::uint8_t&);
  double upper;  // the series run for 0 < x < upper
  double stop, growth;
  int firstPower, powerStep;  // the terms in the loop: x^e / (e e!), e = first, first + step, ...
  long double extremaOffset;  // extrema at (k + offset) pi; negative: none
  bool smallCurvature;        // |f''| <= x / 3 near 0 (Si)
};

constexpr IntegralShape SiShape{orvana::SineIntegral, 50, eb::SineIntegralStop, eb::SineCosineIntegralGrowth, 3, 2, 1, true};
constexpr IntegralShape CiShape{orvana::CosineIntegral, 50, eb::CosineIntegralStop, eb::SineCosineIntegralGrowth, 4, 2,
                                0.5L, false};
constexpr IntegralShape EiShape{orvana::ExpIntegral, 40, eb::ExpIntegralStop, eb::ExpIntegralGrowth, 3, 1, -1, false};

long double LogTerm(int power, long double logX) {
  return power * logX - std::log(static_cast<long double>(power)) - std::lgamma(power + 1.0L);
}

// Whether every x in the box stops after the same term.
bool SameTermCount(const IntegralShape& s, Interval box) {
  const long double logLo = std::log(static_cast<long double>(box.Lo));
  const long double logHi = std::log(static_cast<long double>(box.Hi));
  // The sum's size, for the rounding of the change the loop tests.
  long double size = std::fabs(logLo) + std::fabs(logHi) + 1 + box.Hi + box.Hi * box.Hi / 4;
  for (int k = 0, power = s.firstPower; k < MostTerms; ++k, power += s.powerStep) {
    const long double lo = std::exp(LogTerm(power, logLo));
    const long double hi = std::exp(LogTerm(power, logHi));
    size += hi * (1 + TermError);
    const long double rounding = 0x1p-52L * size;
    if (lo * (1 - TermError) - rounding >= Step * (1 + 1e-15L)) continue;
    return hi * (1 + TermError) + rounding < Step * (1 - 1e-15L);
  }
  return false;
}

bool MayHoldExtremum(const IntegralShape& s, Interval box) {
  if (s.extremaOffset < 0) return false;
  constexpr long double Pi = std::numbers::pi_v<long double>;
  if (box.Hi - box.Lo >= Pi) return true;
  const long double first = std::floor(box.Lo / Pi - s.extremaOffset);
  for (long double k = std::max(first, 0.0L); k <= first + 2; ++k)
    if (MayHold(box, (k + s.extremaOffset) * Pi)) return true;
  return false;
}

// |Si''|, |Ci''| <= (x + 1) / x^2; |Si''| <= x / 3 as well.
double Curvature(const IntegralShape& s, Interval box) {
  const double far = (box.Lo + 1) / (box.Lo * box.Lo);
  return s.smallCurvature ? std::min(box.Hi / 3, far) : far;
}

double At(const IntegralShape& s, double x) {
  std::uint8_t code = 0;
  return s.routine(x, code);
}

// 0 < lo <= hi < upper.
void SeriesValues(const IntegralShape& s, Interval box, Outcome& out) {
  const ErrorBound e{0, eb::IntegralAbsolute(s.stop, s.growth, box.Hi)};
  const bool curved = MayHoldExtremum(s, box);
  const Interval range = Interpolated(TrueNear(At(s, box.Lo), e), TrueNear(At(s, box.Hi), e),
                                      curved ? Curvature(s, box) : 0, box.Hi - box.Lo);
  out.Value(ComputedFrom(range, e));
  if (!IsPoint(box) && !SameTermCount(s, box)) out.Jump();
}

// Outside (0, upper): 0 with code 2.
Interval Integral(const IntegralShape& s, Interval t, Flow& f) {
  Outcome out(f);
  if (t.Lo <= 0 || t.Hi >= s.upper) out.Fails(0, 2);
  const Interval in{std::max(t.Lo, DBL_TRUE_MIN), std::min(t.Hi, Below(s.upper))};
  if (in.Lo <= in.Hi) SeriesValues(s, in, out);
  return out.Finish(f);
}

}  // namespace

Interval SineIntegral(Interval t, Flow& f) { return Integral(SiShape, t, f); }
Interval CosineIntegral(Interval t, Flow& f) { return Integral(CiShape, t, f); }
Interval ExpIntegral(Interval t, Flow& f) { return Integral(EiShape, t, f); }

}  // namespace orvana::interval
