// The stated error bounds of the special-function routines against
// reference values of the true functions (tests/special/reference/, made
// with mpmath by generate.py there): every point of every region must lie
// within its bound. The measured maxima are printed, for the comments in
// special/error_bounds.h.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "special/error_bounds.h"
#include "special/special.h"

namespace orvana {
namespace {

namespace eb = error_bounds;

// The argument is a double, just as the routine receives it. The true value is a long double, so
// where that type is wider, rounding the reference adds less to the measured error.
struct Reference {
  double x;
  long double value;
};

// Each line holds an argument and its true value; blank lines and lines starting with # are
// skipped. A file that does not open records a failure and gives an empty list, so the caller's
// minimum count fails as well.
std::vector<Reference> Load(const std::string& name) {
  std::ifstream in(std::string(ORVANA_SPECIAL_REFERENCE) + "/" + name + ".txt");
  EXPECT_TRUE(in.good()) << name;
  std::vector<Reference> points;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    Reference r{};
    fields >> r.x >> r.value;
    points.push_back(r);
  }
  return points;
}

// The routine's value, or nothing where it reports a failure.
using Routine = std::function<std::optional<double>(double)>;
// The allowed error at x for the true value there.
using Allowance = std::function<double(double x, double trueValue)>;

// The limits are half-open so that rows can meet without testing a point twice: x = 8 belongs to
// "BESSJ0 from 8 on", not to "BESSJ0 below 8".
struct Region {
  const char* file;
  const char* name;
  double lo, hi;  // [lo, hi)
  Routine routine;
  Allowance allowed;
};

// The flag must start false: these routines set it on failure but do not clear it on success.
std::optional<double> Flagged(double (*routine)(double, bool&), double x) {
  bool failed = false;
  const double v = routine(x, failed);
  if (failed) return std::nullopt;
  return v;
}

// A successful call leaves the code as it was, so it has to be 0 beforehand for the test after the
// call to mean anything.
std::optional<double> Coded(double (*routine)(double, std::uint8_t&), double x) {
  std::uint8_t code = 0;
  const double v = routine(x, code);
  if (code != 0) return std::nullopt;
  return v;
}

double Ai(double x) {
  double ai = 0, bi = 0;
  Airy(x, ai, bi);
  return ai;
}
double Bi(double x) {
  double ai = 0, bi = 0;
  Airy(x, ai, bi);
  return bi;
}

// For bounds that depend only on the true value; x is ignored. The bound is captured by copy, so
// the result outlives this call.
Allowance Fixed(eb::Bound b) {
  return [b](double, double v) { return eb::Allowed(b, v); };
}

// Distance to the nearest of 0, -1, -2, -3 and -4, which is enough for arguments from -4.5 up. For
// x = -2.3 the candidates are 2.3, 1.3, 0.3, 0.7 and 1.7, giving 0.3.
double PoleDistance(double x) {
  double d = std::fabs(x);
  for (int n = 1; n <= 4; ++n) d = std::min(d, std::fabs(x + n));
  return d;
}

const Routine GammaRoutine = [](double x) { return Coded(Gamma, x); };
const Routine LnGammaRoutine = [](double x) { return Flagged(LnGamma, x); };
const Routine DigammaRoutine = [](double x) { return Flagged(Digamma, x); };
const Routine J0 = [](double x) { return std::optional(BesselJ0(x)); };
const Routine J1 = [](double x) { return std::optional(BesselJ1(x)); };
const Routine AiRoutine = [](double x) { return std::optional(Ai(x)); };
const Routine BiRoutine = [](double x) { return std::optional(Bi(x)); };

// The bound is absolute and ignores the true value, which passes through 0 at x = 1 and x = 2,
// where a purely relative bound would allow nothing.
const Allowance LnGammaAllowed = [](double x, double) {
  return eb::LnGammaAbsolute(eb::LnGammaPiece(x), PoleDistance(x));
};
const Allowance BesselSmallAllowed = [](double, double) { return eb::BesselSmall; };
const Allowance BesselLargeAllowed = [](double x, double) {
  return eb::BesselLargeAbsolute(std::fabs(x), std::fabs(x));
};
const Allowance AiryOscillatoryAllowed = [](double x, double) {
  return eb::AiryOscillatoryAbsolute(std::fabs(x), std::fabs(x));
};

Allowance Integral(double stop, double growth) {
  return [=](double x, double) { return eb::IntegralAbsolute(stop, growth, x); };
}

// Several rows read the same file and pick out their own points. A limit such as
// 2.0900000000000003 lies just above 2.09, so that 2.09 itself, which takes the series, is judged
// by the series bound despite the exclusive upper end.
const Region Regions[] = {
    {"gamma", "GAMMA", -1e300, 44, GammaRoutine, Fixed(eb::Gamma)},
    {"lngamma", "GAMMALN below -2", -4.5, -2, LnGammaRoutine, LnGammaAllowed},
    {"lngamma", "GAMMALN -2 to 0", -2, 0, LnGammaRoutine, LnGammaAllowed},
    {"lngamma", "GAMMALN above 0", 0, 21, LnGammaRoutine, LnGammaAllowed},
    {"digamma", "DIGAMMA below 0", -1e300, 0, DigammaRoutine,
     [](double x, double) {
       // The sine shows how close x is to a pole: 1 at x = -2.5, falling towards 0 near whole
       // numbers. The long double constant makes the product and the sine long double too.
       const double s = std::fabs(std::sin(3.14159265358979323846L * x));
       return eb::DigammaReflectionAbsolute(std::fabs(x), s);
     }},
    {"digamma", "DIGAMMA 0 to 1e-5", 0, 1.0000000000000001e-5, DigammaRoutine,
     [](double x, double v) { return eb::DigammaSmallSlope * x + eb::DigammaSmallRelative * std::fabs(v); }},
    {"digamma", "DIGAMMA above 1e-5", 1.0000000000000001e-5, 1e300, DigammaRoutine, Fixed(eb::DigammaPositive)},
    {"besselj0", "BESSJ0 below 8", -8, 8, J0, BesselSmallAllowed},
    {"besselj0", "BESSJ0 from 8 on", 8, 1e300, J0, BesselLargeAllowed},
    {"besselj0", "BESSJ0 from -8 down", -1e300, -8, J0, BesselLargeAllowed},
    {"besselj1", "BESSJ1 below 8", -8, 8, J1, BesselSmallAllowed},
    {"besselj1", "BESSJ1 from 8 on", 8, 1e300, J1, BesselLargeAllowed},
    {"besselj1", "BESSJ1 from -8 down", -1e300, -8, J1, BesselLargeAllowed},
    {"si", "SI", 0, 50, [](double x) { return Coded(SineIntegral, x); },
     Integral(eb::SineIntegralStop, eb::SineCosineIntegralGrowth)},
    {"ci", "CI", 0, 50, [](double x) { return Coded(CosineIntegral, x); },
     Integral(eb::CosineIntegralStop, eb::SineCosineIntegralGrowth)},
    {"ei", "EI", 0, 40, [](double x) { return Coded(ExpIntegral, x); },
     Integral(eb::ExpIntegralStop, eb::ExpIntegralGrowth)},
    {"airyai", "AI oscillatory", -1e300, -2.09, AiRoutine, AiryOscillatoryAllowed},
    {"airyai", "AI series", -2.09, 2.0900000000000003, AiRoutine, [](double, double) { return eb::AiSeries; }},
    {"airyai", "AI exponential", 2.0900000000000003, 25.78, AiRoutine, Fixed(eb::AiExponential)},
    {"airybi", "BI oscillatory", -1e300, -2.09, BiRoutine, AiryOscillatoryAllowed},
    {"airybi", "BI series", -2.09, 8.3203353000000007, BiRoutine, Fixed(eb::BiSeries)},
    {"airybi", "BI exponential", 8.3203353000000007, 25.78, BiRoutine, Fixed(eb::BiExponential)},
};

TEST(SpecialAccuracy, EveryRoutineWithinItsStatedBound) {
  for (const Region& region : Regions) {
    SCOPED_TRACE(region.name);
    int count = 0;
    double worstError = 0, worstShare = 0, worstAt = 0;
    for (const Reference& r : Load(region.file)) {
      // Written as a negated range test, this also skips a NaN argument.
      if (!(r.x >= region.lo && r.x < region.hi)) continue;
      const std::optional<double> v = region.routine(r.x);
      // A reported failure, as GAMMALN gives at -2.5 where Gamma is negative, leaves no value to
      // compare and does not count towards the minimum below.
      if (!v) continue;
      ++count;
      const double error = static_cast<double>(std::fabs(*v - r.value));
      // The share is the part of the allowance used up: an error of 2e-10 against an allowance of
      // 8e-10 gives 0.25, and anything above 1 breaks the bound. A NaN result fails too, since no
      // comparison with NaN holds.
      const double share = error / region.allowed(r.x, static_cast<double>(r.value));
      EXPECT_LE(share, 1) << std::setprecision(17) << "at " << r.x << ": " << *v << ", true " << r.value;
      worstError = std::max(worstError, error);
      // The place printed is that of the largest share, which need not be the point with the
      // largest error, because the allowance varies with x.
      if (share > worstShare) {
        worstShare = share;
        worstAt = r.x;
      }
    }
    // Without a minimum, a region whose limits match no points would pass without testing
    // anything.
    EXPECT_GT(count, 50);
    std::printf("%-22s %5d points, largest error %.3g, %.2f of the bound (at %.17g)\n", region.name, count,
                worstError, worstShare, worstAt);
  }
}

struct JacobiReference {
  double u, mc;
  long double sn, cn, dn;
};

// Each line gives u, mc and the three true values, so one call is checked against all three. An
// unopened file ends the test at once.
TEST(SpecialAccuracy, JacobiWithinItsStatedBound) {
  std::ifstream in(std::string(ORVANA_SPECIAL_REFERENCE) + "/jacobi.txt");
  ASSERT_TRUE(in.good());
  std::string line;
  int count = 0;
  double worstShare[3] = {};
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    JacobiReference r{};
    fields >> r.u >> r.mc >> r.sn >> r.cn >> r.dn;
    double v[3] = {};
    JacobiElliptic(r.u, r.mc, v[0], v[1], v[2]);
    const long double truth[3] = {r.sn, r.cn, r.dn};
    // One absolute allowance serves all three functions at this point; SN and CN pass through 0,
    // where a relative one would shrink to nothing.
    const double allowed = eb::JacobiAbsolute(eb::JacobiScaled(r.u, r.mc));
    for (int i = 0; i < 3; ++i) {
      const double share = static_cast<double>(std::fabs(v[i] - truth[i])) / allowed;
      EXPECT_LE(share, 1) << std::setprecision(17) << "function " << i << " at u = " << r.u << ", mc = " << r.mc;
      worstShare[i] = std::max(worstShare[i], share);
    }
    ++count;
  }
  EXPECT_GT(count, 1000);
  std::printf("SN, CN, DN %5d points, %.2f, %.2f, %.2f of the bound\n", count, worstShare[0], worstShare[1],
              worstShare[2]);
}

}  // namespace
}  // namespace orvana
