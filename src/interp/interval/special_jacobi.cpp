// SN, CN and DN over an interval argument u and an interval modulus k = Q.
//
// The routine takes mc = 1 - k^2. For 0 < mc <= 1 the true functions of
// (u, m = 1 - mc) are bounded from the routine's values at the four corners
// of the box: the bilinear interpolant's range, moved out by the box's
// widths squared over 8 times bounds of the second derivatives (in u from
// the differential equations, in m from the integral F(phi | m) = u). For
// mc < 0 the routine works with the reciprocal modulus, mc' = -mc / (1 - mc)
// and u' = u sqrt(1 - mc), and so does the enclosure; mc = 0 is tanh and
// sech.
//
// The AGM stops at a coarse tolerance, so its number of passes, and with it
// the value, steps at some moduli: a box is continuous only where every mc
// in it takes the same number of passes.
#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>

#include "elementary/extended.h"
#include "interp/interval/special.h"
#include "interp/interval/special_range.h"
#include "special/error_bounds.h"
#include "special/special.h"

namespace orvana::interval {
namespace {

namespace eb = error_bounds;

enum Kind { Sn, Cn, Dn };

constexpr long double Tolerance = 0.0003L;
constexpr int MostPasses = 13;
// For 0 < |u| below this the descent's first ratio cn / sn overflows once
// squared: the routine gives NaN.
constexpr double DescentOverflow = 0x1p-500;
// Beyond this scaled argument the stated error exceeds 1e-3: the phase is
// lost, and from 2^63 on the sine and cosine are 0.
constexpr double PhaseLost = 1e5;

double Complementary(double q) { return Stored(1 - Extended(q) * q); }

struct Agm {
  int passes = MostPasses;
  std::array<long double, MostPasses> gap{};  // |a - b| / a at each pass
};

// The routine's AGM, counted.
Agm RunAgm(double mc) {
  Agm r;
  double a = 1;
  for (int i = 0; i < MostPasses; ++i) {
    mc = std::sqrt(Extended(mc));
    const double c = (Extended(a) + mc) * 0.5L;
    r.gap[static_cast<std::size_t>(i)] = std::fabs(Extended(a) - mc) / a;
    if (std::fabs(Extended(a) - mc) <= Tolerance * a) {
      r.passes = i + 1;
      break;
    }
    mc = Extended(a) * mc;
    a = c;
  }
  return r;
}

// Whether every mc in [lo, hi] (lo > 0) takes the same passes: the gaps
// shrink as mc grows.
bool SamePasses(double lo, double hi) {
  const Agm small = RunAgm(lo);
  const Agm large = RunAgm(hi);
  if (small.passes != large.passes) return false;
  const auto n = static_cast<std::size_t>(large.passes);
  for (std::size_t i = 0; i + 1 < n; ++i)
    if (!(large.gap[i] > Tolerance * (1 + 1e-9L))) return false;
  return n == MostPasses || small.gap[n - 1] <= Tolerance * (1 - 1e-9L);
}

std::array<double, 3> At(double u, double mc) {
  std::array<double, 3> v{};
  JacobiElliptic(u, mc, v[Sn], v[Cn], v[Dn]);
  return v;
}

// Bounds of |f_mm| over the box for sn, cn and dn: |u| <= size, 1 - m >= mu.
// With phi = am(u | m), F_m <= size / (2 mu) bounds phi_m, and F_mm, F_m phi
// and the derivatives of Delta = sqrt(1 - m sin^2 phi) >= sqrt(mu) the rest.
std::array<double, 3> ParameterCurvature(double size, double mu) {
  const double root = std::sqrt(mu);
  const double rootCubed = mu * root;
  const double phiM = size / (2 * mu);
  const double phiMM = (1 / (2 * root) + phiM / (2 * root)) * phiM + 0.75 * size / (mu * mu) + phiM / (2 * rootCubed);
  const double trig = phiM * phiM + phiMM;
  const double dn = 1 / (4 * rootCubed) + 2 * (1 / (2 * root) + 1 / (4 * rootCubed)) * phiM +
                    (1 / root + 1 / (4 * rootCubed)) * phiM * phiM + phiMM / (2 * root);
  return {Generous(trig), Generous(trig), Generous(dn)};
}

// |sn_uu| <= 1 + m, |cn_uu| <= 1, |dn_uu| <= m.
std::array<double, 3> ArgumentCurvature(double m) { return {1 + m, 1, m}; }

// The routine's possible values in the regular piece.
constexpr std::array<Interval, 3> RegularValues = {Interval{-1, 1}, Interval{-1, 1}, Interval{0, 1.0000000000000004}};

// A lower bound of the quarter period K(m) for mc <= `mc`: K >= pi / 2, and
// K >= ln(4 / sqrt(mc)) to within 1.2e-4 (mpmath, 1500 moduli; taken 1e-3).
double QuarterPeriodBelow(double mc) {
  return 0.999 * std::max(1.5707963267948966, std::log(4 / std::sqrt(mc)));
}

// Signs the true functions keep near 0: sn on [0, 2K] and [-2K, 0], cn on
// [-K, K]; away from the corners' values where m nears 1.
std::array<Interval, 3> SignBounds(Interval u, double mcHi) {
  const double k = QuarterPeriodBelow(mcHi);
  std::array<Interval, 3> r = {Interval{-1, 1}, Interval{-1, 1}, Interval{0, 1}};
  if (u.Lo >= 0 && u.Hi <= 2 * k) r[Sn] = {0, 1};
  if (u.Hi <= 0 && u.Lo >= -2 * k) r[Sn] = {-1, 0};
  if (u.Lo >= -k && u.Hi <= k) r[Cn] = {0, 1};
  return r;
}

// The true sn, cn, dn over u in `u` and m = 1 - mc for mc in `mc` (0 < mc <= 1),
// from the routine's corners with the error `e` each.
std::array<Interval, 3> RegularTrue(Interval u, Interval mc, ErrorBound e) {
  std::array<Hull, 3> corners;
  for (const double cu : {u.Lo, u.Hi})
    for (const double cm : {mc.Lo, mc.Hi}) {
      const std::array<double, 3> v = At(cu, cm);
      for (int k = 0; k < 3; ++k) corners[k].Add(TrueNear(v[k], e));
    }
  const double size = std::max(std::fabs(u.Lo), std::fabs(u.Hi));
  const std::array<double, 3> inM = ParameterCurvature(size, mc.Lo);
  const std::array<double, 3> inU = ArgumentCurvature(1 - mc.Lo);
  const double widthU = u.Hi - u.Lo;
  const double widthM = mc.Hi - mc.Lo;
  const std::array<Interval, 3> signs = SignBounds(u, mc.Hi);
  std::array<Interval, 3> r;
  for (int k = 0; k < 3; ++k) {
    Interval v = Interpolated(corners[k].Get(), corners[k].Get(), inU[k], widthU);
    if (widthM > 0) v = Interpolated(v, v, inM[k], widthM);
    r[k] = Within(Within(Sane(v), signs[k]), {k == Dn ? std::sqrt(mc.Lo) * (1 - 1e-15) : -1.0, 1.0});
  }
  return r;
}

struct Piece {
  std::array<Interval, 3> values;
  bool jump = false;
};

// The regular routine over (u, mc), 0 < mc <= 1, as the values it computes.
Piece Regular(Interval u, Interval mc) {
  Piece p;
  const double size = std::max(std::fabs(u.Lo), std::fabs(u.Hi));
  p.jump = !SamePasses(mc.Lo, mc.Hi);
  if (size > PhaseLost) {
    p.values = RegularValues;
    p.jump = true;
    return p;
  }
  const ErrorBound e{0, eb::JacobiAbsolute(size)};
  const std::array<Interval, 3> range = RegularTrue(u, mc, e);
  for (int k = 0; k < 3; ++k) p.values[k] = Within(ComputedFrom(range[k], e), RegularValues[k]);
  return p;
}

// mc < 0: sn = sn'(u', mc') / d, cn = dn', dn = cn', d = sqrt(1 - mc).
Piece Reciprocal(Interval u, Interval mc) {
  const auto transformed = [](double m) {
    const double d = Stored(1 - Extended(m));
    return std::array<double, 2>{Stored(-Extended(m) / d), std::sqrt(d)};
  };
  const std::array<double, 2> atLo = transformed(mc.Lo);
  const std::array<double, 2> atHi = transformed(mc.Hi);
  const Interval inner{atHi[0], atLo[0]};
  const Interval d{atHi[1], atLo[1]};
  const Interval scaled = Narrow(W(u) * W(d));
  Piece p = Regular(scaled, inner);
  const Interval sn = Narrow(W(p.values[Sn]) / W(d));
  p.values = {sn, p.values[Dn], p.values[Cn]};
  return p;
}

// k = +-1: tanh and 1 / cosh, rounded once from extended precision.
Piece Hyperbolic(Interval u) {
  const auto stored = [](long double v) { return Interval{Below(Below(Stored(v))), Above(Above(Stored(v)))}; };
  const double near = Contains(u, 0) ? 0 : std::min(std::fabs(u.Lo), std::fabs(u.Hi));
  const double far = std::max(std::fabs(u.Lo), std::fabs(u.Hi));
  const Interval sech{stored(1 / std::cosh(static_cast<long double>(far))).Lo,
                      stored(1 / std::cosh(static_cast<long double>(near))).Hi};
  Piece p;
  p.values = {Interval{stored(std::tanh(static_cast<long double>(u.Lo))).Lo,
                       stored(std::tanh(static_cast<long double>(u.Hi))).Hi},
              sech, sech};
  return p;
}

Interval Jacobi(Interval t, Interval k, Flow& f, Kind kind) {
  if (t.Lo < DescentOverflow && t.Hi > -DescentOverflow && !(t.Lo == 0 && t.Hi == 0)) {
    f.Jump();
    return Entire();
  }
  const Interval size = Magnitude(k);
  const Interval mc{Complementary(size.Hi), Complementary(size.Lo)};
  Hull h;
  int pieces = 0;
  const auto add = [&](const Piece& p) {
    h.Add(p.values[kind]);
    ++pieces;
    if (p.jump) f.Jump();
  };
  if (mc.Hi > 0) add(Regular(t, {std::max(mc.Lo, DBL_TRUE_MIN), mc.Hi}));
  if (Contains(mc, 0)) add(Hyperbolic(t));
  if (mc.Lo < 0) add(Reciprocal(t, {mc.Lo, std::min(mc.Hi, -DBL_TRUE_MIN)}));
  if (pieces > 1) f.Jump();
  return h.Get();
}

}  // namespace

// None of them writes a code.
Interval JacobiSn(Interval t, Interval k, Flow& f) { return Jacobi(t, k, f, Sn); }
Interval JacobiCn(Interval t, Interval k, Flow& f) { return Jacobi(t, k, f, Cn); }
Interval JacobiDn(Interval t, Interval k, Flow& f) { return Jacobi(t, k, f, Dn); }

}  // namespace orvana::interval
