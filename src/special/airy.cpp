// Airy functions Ai and Bi: oscillatory asymptotic forms below -2.09,
// exponential forms above 2.09 (Bi only from 8.3203353), the Maclaurin series
// of the auxiliary functions f and g in between, bound values above 25.77.
#include <array>
#include <cmath>
#include <span>

#include "elementary/sine_cosine.h"
#include "special/special.h"

namespace orvana {

namespace {

using Ext = long double;

constexpr Ext kInvSqrtPi = 0.5641895835477563L;  // 1/sqrt(pi)
constexpr Ext kAiAtZero = 0.3550280538878172L;   // Ai(0)
constexpr Ext kDAiAtZero = 0.2588194037928068L;  // -Ai'(0)
constexpr Ext kSqrt3 = 1.7320508075688772L;
constexpr Ext kQuarterPi = 0.78539816339744830963L;

// Beyond 25.77 exp(zeta) passes 1e38: Ai is taken as 0 and Bi as the
// interpreter's overflow limit.
constexpr Ext kUpperBound = 25.77L;
constexpr double kBoundAi = 0.0;
constexpr double kBoundBi = 1e10;
constexpr Ext kAsymptoticBelow = -2.09L;
constexpr Ext kAiAsymptoticAbove = 2.09L;
constexpr Ext kBiAsymptoticAbove = 8.3203353L;
constexpr Ext kSeriesTolerance = 5e-8L;

// The tables are doubles: the last entries of kPa and kQa, a hair below and
// above 1 as written, are exactly 1.
constexpr std::array<double, 9> kPf = {
    -0.1316963234183318,        -0.6264565444319123698,
    -0.6931580360369335423,     -0.27977998154511912496,
    -0.0491900132609500318,     -0.004062659235948854044,
    -0.00015927649623926209633, -2.7764910815523292083e-6,
    -1.6778769848911463378e-8};
constexpr std::array<double, 10> kQf = {1.0,
                                        13.356042070655324375,
                                        32.682503279522461394,
                                        26.73670409414995548,
                                        9.187074029072596257,
                                        1.4752914677166641458,
                                        0.115687173795188044125,
                                        0.004402916416152112038,
                                        0.00007547203482874142966,
                                        4.518500929705803785e-7};
constexpr std::array<double, 11> kPg = {
    0.01973399320916857,      0.39110302961568827726,
    1.0657989759959559112,    0.93916922981665023007,
    0.35146565610554761922,   0.063388891962892549085,
    0.0058580411304838845854, 0.00028285160083673701977,
    6.987936699972609673e-6,  8.117892395543892933e-8,
    3.415517847659236185e-10};
constexpr std::array<double, 11> kQg = {1.0,
                                        9.308929080774419749,
                                        19.83529287183121404,
                                        15.564662893286461295,
                                        5.4768606942297549797,
                                        0.95429361161896188404,
                                        0.086458082635239219304,
                                        0.004126565238242226072,
                                        0.00010125908511650913551,
                                        1.1716673321441352188e-6,
                                        4.9183457006293001566e-9};
constexpr std::array<double, 8> kPa = {
    0.346538101525629,     12.007595273964580554, 76.27960536152345165,
    168.08922493463057628, 159.75639135016441365, 70.53609068404441831,
    14.026469116338966887, 0.9999999999999999953};
constexpr std::array<double, 8> kQa = {
    0.5675945326387702,    14.756256258484720317, 84.51389701414746266,
    177.31808814540045952, 164.23469287152970182, 71.47784008255756953,
    14.09591356078340296,  1.0000000000000000048};
constexpr std::array<double, 5> kPb = {
    -0.25324079586936415, 0.57528516733246738425, -0.32990703687322537165,
    0.06444040689481999517, -0.003825195466413367344};
constexpr std::array<double, 6> kQb = {1.0,
                                       -7.156850950540352379,
                                       10.603958071566469429,
                                       -5.232466364712515009,
                                       0.9573958643783838332,
                                       -0.055082814716354961115};

// Horner's rule, highest power first; the running value is a double.
double Horner(std::span<const double> c, double v) {
  double sum = c[0];
  for (std::size_t k = 1; k < c.size(); ++k) sum = Ext(sum) * v + c[k];
  return sum;
}

void Oscillatory(double x, double& ai, double& bi) {
  double t = std::sqrt(Ext(-x));
  const double zeta = -2.0L * x * t / 3.0L;
  if (std::isinf(zeta)) {
    // Below about -4e205: the amplitude is under 1e-51, so 0 is the value to
    // double precision, while the phase is lost and sin/cos would give NaN.
    ai = 0.0;
    bi = 0.0;
    return;
  }
  t = std::sqrt(Ext(t));
  const double k = kInvSqrtPi / t;
  const double z = 1.0L / zeta;
  const double zz = Ext(z) * z;
  const double uf = 1.0L + Ext(zz) * Horner(kPf, zz) / Horner(kQf, zz);
  const double ug = Ext(z) * Horner(kPg, zz) / Horner(kQg, zz);
  const double theta = zeta + kQuarterPi;
  const double f = Sine(theta);
  const double g = Cosine(theta);
  ai = (Ext(f) * uf - Ext(g) * ug) * k;
  bi = (Ext(g) * uf + Ext(f) * ug) * k;
}

// Maclaurin series of f and g, summed until the last term of f is small
// against f; the terms fall off factorially, so every x of the series range
// ends the loop. Sets both results, so that a NaN argument, which fails every
// region test, leaves neither unset.
void Series(double x, double& ai, double& bi) {
  double f = 1.0;
  double g = x;
  double uf = 1.0;
  double ug = x;
  double k = 1.0;
  double t = 1.0;
  const double z = Ext(x) * x * x;
  while (t > kSeriesTolerance) {
    uf = Ext(uf) * z;
    k = k + 1.0L;
    uf = Ext(uf) / k;
    ug = Ext(ug) * z;
    k = k + 1.0L;
    ug = Ext(ug) / k;
    uf = Ext(uf) / k;
    f = Ext(f) + uf;
    k = k + 1.0L;
    ug = Ext(ug) / k;
    g = Ext(g) + ug;
    t = std::fabs(Ext(uf) / f);
  }
  uf = kAiAtZero * f;
  ug = kDAiAtZero * g;
  ai = Ext(uf) - ug;
  bi = kSqrt3 * (Ext(uf) + ug);
}

// Above 2.09 for Ai, above 8.3203353 for Bi. Returns whether Bi was set.
bool Exponential(double x, double& ai, double& bi) {
  double t = std::sqrt(Ext(x));
  const double zeta = 2.0L * x * t / 3.0L;
  const double g = std::exp(Ext(zeta));
  t = std::sqrt(Ext(t));
  const double k = 2.0L * t * g;
  const double z = 1.0L / zeta;
  ai = kInvSqrtPi * (Ext(Horner(kPa, z)) / Horner(kQa, z)) / k;
  if (x <= kBiAsymptoticAbove) return false;
  bi = (1.0L + Ext(z) * Horner(kPb, z) / Horner(kQb, z)) * (kInvSqrtPi * g) / t;
  return true;
}

}  // namespace

void Airy(double x, double& ai, double& bi) {
  if (x > kUpperBound) {
    ai = kBoundAi;
    bi = kBoundBi;
    return;
  }
  if (x < kAsymptoticBelow) {
    Oscillatory(x, ai, bi);
    return;
  }
  if (x > kAiAsymptoticAbove) {
    double seriesAi = 0.0;  // Ai keeps its exponential form
    if (!Exponential(x, ai, bi)) Series(x, seriesAi, bi);
    return;
  }
  Series(x, ai, bi);
}

}  // namespace orvana
