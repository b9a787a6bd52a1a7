// Bessel functions of the first kind, orders 0 and 1: a rational function
// below |x| = 8, the amplitude-phase form from 8 on.
#include <array>
#include <cmath>

#include "elementary/sine_cosine.h"
#include "special/special.h"

namespace orvana {

namespace {

using Ext = long double;
using Poly6 = std::array<Ext, 6>;
using Poly5 = std::array<Ext, 5>;

// Coefficients from the highest power of y down.
constexpr Poly6 kJ0SmallNum = {-184.9052456L, 77392.33017L,    -11214424.18L,
                               651619640.7L,  -13362590354.0L, 57568490574.0L};
constexpr Poly6 kJ0SmallDen = {1.0L,         267.8532712L,  59272.64853L,
                               9494680.718L, 1029532985.0L, 57568490411.0L};
constexpr Poly5 kJ0LargeP = {2.093887211e-7L, -2.073370639e-6L,
                             0.00002734510407L, -0.001098628627L, 1.0L};
constexpr Poly5 kJ0LargeQ = {-9.34945152e-8L, 7.621095161e-7L, -6.911147651e-6L,
                             0.0001430488765L, -0.01562499995L};

constexpr Poly6 kJ1SmallNum = {-30.16036606L, 15704.4826L,    -2972611.439L,
                               242396853.1L,  -7895059235.0L, 72362614232.0L};
constexpr Poly6 kJ1SmallDen = {1.0L,         376.9991397L,  99447.43394L,
                               18583304.74L, 2300535178.0L, 144725228442.0L};
constexpr Poly5 kJ1LargeP = {-2.40337019e-7L, 2.457520174e-6L,
                             -0.00003516396496L, 0.00183105L, 1.0L};
constexpr Poly5 kJ1LargeQ = {1.05787412e-7L, -8.8228987e-7L, 8.449199096e-6L,
                             -0.0002002690873L, 0.04687499995L};

// Nine-decimal values of pi/4, 3*pi/4 and 2/pi: the published fit was made
// with them, and results depend on them.
constexpr Ext kPhaseJ0 = 0.785398164L;
constexpr Ext kPhaseJ1 = 2.356194491L;
constexpr Ext kTwoOverPi = 0.636619772L;

constexpr double kSplit = 8.0;

// Horner's rule as one extended-precision formula.
template <std::size_t N>
Ext Horner(const std::array<Ext, N>& c, double y) {
  Ext sum = c[0];
  for (std::size_t k = 1; k < N; ++k) sum = sum * y + c[k];
  return sum;
}

struct LargeForm {
  Ext phase;
  const Poly5& p;
  const Poly5& q;
};

// sqrt(2/(pi a))·(cos(a - phase)·P - z·sin(a - phase)·Q) for a = |x| >= 8.
double AmplitudePhase(double x, const LargeForm& form) {
  const double a = std::fabs(x);
  const double z = 8.0L / a;
  const double y = Ext(z) * z;
  const double p = a - form.phase;
  const double pv = Horner(form.p, y);
  const double qv = Horner(form.q, y);
  return std::sqrt(kTwoOverPi / a) *
         (ExtendedCosine(p) * pv - z * ExtendedSine(p) * qv);
}

}  // namespace

double BesselJ0(double x) {
  if (std::fabs(x) < kSplit) {
    const double y = Ext(x) * x;
    const double n = Horner(kJ0SmallNum, y);
    const double d = Horner(kJ0SmallDen, y);
    return Ext(n) / d;
  }
  return AmplitudePhase(x, {kPhaseJ0, kJ0LargeP, kJ0LargeQ});
}

double BesselJ1(double x) {
  if (std::fabs(x) < kSplit) {
    const double y = Ext(x) * x;
    const double n = x * Horner(kJ1SmallNum, y);
    const double d = Horner(kJ1SmallDen, y);
    return Ext(n) / d;
  }
  const double v = AmplitudePhase(x, {kPhaseJ1, kJ1LargeP, kJ1LargeQ});
  return x >= 0.0 ? v : -v;
}

}  // namespace orvana
