// Proof of identity of the fast kernels: on N arguments per function, from
// the ranges drawings produce and from every edge the kernels have, and on
// the enumerated boundaries of each kernel (index ties, values next to a
// power of two), each fast routine must give the bits of the extended
// routine rounded to double, and the four lanes those of the fused kernel.
// Also checks the kernels' tables against quadruple precision. The extended
// routines' own error, which the margins rest on, is library_accuracy's.
//
//   fast_math_identity [N [CHECKS]]   (or ORVANA_IDENTITY_CASES=N; default
//   10^6; CHECKS numbers the checks to run from 0, e.g. 6-9 for tangent to
//   cosecant, 10-12 for SINH, COSH and TANH, 13-18 for W3, W4, WP, EXPP,
//   GAUSS and LOG to a base, 19-24 for the boundaries: the sine family,
//   EXP, LN and LG, the power, the hyperbolic functions, the roots and
//   functions of a base; ORVANA_BOUNDARY_STRIDE=1 scans every quadrant of
//   the sine kernel's range, by default every 97th beyond the first 128)
//
// Prints, per function, the mismatches and the share of arguments that took
// the extended routine; exits with 1 on any mismatch.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <limits>
#include <numbers>
#include <quadmath.h>
#include <random>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "elementary/columns.h"
#include "elementary/exp_log.h"
#include "elementary/extended.h"
#include "elementary/fast_or_extended.h"
#include "elementary/hyperbolic.h"
#include "elementary/kernels/fused.h"
#include "elementary/kernels/hyperbolic.h"
#include "elementary/kernels/kernels.h"
#include "elementary/sine_cosine.h"

namespace {

using namespace orvana;
using Quad = __float128;

bool SameOrBothNaN(double a, double b) {
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
  return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

// --- Arguments ------------------------------------------------------------

class Arguments {
 public:
  explicit Arguments(std::uint64_t seed) : random_(seed) {}

  double Uniform(double low, double high) { return std::uniform_real_distribution<double>(low, high)(random_); }
  int Integer(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
  bool Coin() { return (random_() & 1) != 0; }

  // A random 53-bit significand at a random binary exponent in [low, high].
  double AnyScale(int low, int high) {
    const double m = std::ldexp(double(random_() >> 11), -53) + 0.5;
    const double v = std::ldexp(m, Integer(low, high));
    return Coin() ? -v : v;
  }

  // A pixel-grid coordinate of the 755 x 681 surface at a zoom of 1.1^z:
  // (pixel - origin) / pixels per unit, as the viewport forms it.
  double GridCoordinate() {
    const double perUnit = 37.75 * std::pow(1.1, Integer(-40, 60));
    return static_cast<double>((Extended(Integer(0, 754)) - 377) / perUnit);
  }

  // Sums, differences, products and halves of grid coordinates, and the
  // family parameter P mixed in.
  double GridExpression() {
    const double x = GridCoordinate();
    const double y = GridCoordinate();
    const double p = 0.1 * Integer(1, 40);
    switch (Integer(0, 5)) {
      case 0: return static_cast<double>(Extended(x) + y);
      case 1: return static_cast<double>(Extended(x) - y);
      case 2: return static_cast<double>(Extended(x) * y);
      case 3: return static_cast<double>(Extended(x) / 2);
      case 4: return static_cast<double>(Extended(x) * p);
      default: return x;
    }
  }

  // Within a few thousand ulps of a multiple of `step` (k up to 2^21).
  double NearMultiple(double step) {
    const int k = Coin() ? Integer(-64, 64) : Integer(-(1 << 21), 1 << 21);
    double t = static_cast<double>(k * Extended(step));
    for (int i = Integer(0, 3000); i > 0; --i) t = std::nextafter(t, Coin() ? 1e300 : -1e300);
    return t;
  }

  // Off a multiple of `step` by 2^-40 to 2^-4: large tangents and
  // cotangents that the kernels still accept (they decline below 2^-30).
  double OffMultiple(double step) {
    const Extended off = std::ldexp(Uniform(1, 2), -Integer(4, 40));
    return static_cast<double>(Integer(-(1 << 20), 1 << 20) * Extended(step) + (Coin() ? off : -off));
  }

  // Within a few ulps of one of the edges.
  double NearEdge(const std::vector<double>& edges) {
    double t = edges[static_cast<std::size_t>(Integer(0, int(edges.size()) - 1))];
    for (int i = Integer(0, 8); i > 0; --i) t = std::nextafter(t, Coin() ? 1e300 : -1e300);
    return Coin() ? t : -t;
  }

  double Special() {
    constexpr double Values[] = {0.0,
                                 -0.0,
                                 std::numeric_limits<double>::denorm_min(),
                                 -std::numeric_limits<double>::denorm_min(),
                                 0x1.fffffffffffffp-1023,
                                 0x1p-1022,
                                 std::numeric_limits<double>::quiet_NaN(),
                                 -std::numeric_limits<double>::quiet_NaN(),
                                 std::numeric_limits<double>::infinity(),
                                 -std::numeric_limits<double>::infinity(),
                                 std::numeric_limits<double>::max(),
                                 1.0,
                                 -1.0};
    if (Coin()) return Values[Integer(0, int(std::size(Values)) - 1)];
    return AnyScale(-1074, -1023);  // subnormals
  }

 private:
  std::mt19937_64 random_;
};

// The mix of argument kinds; `edges` are the function's fallback boundaries.
double DrawingArgument(Arguments& a, const std::vector<double>& edges, double low, double high) {
  switch (a.Integer(0, 16)) {
    case 0: case 1: case 2: case 3: return a.Uniform(low, high);
    case 4: case 5: case 6: case 7: return a.GridExpression();
    case 8: return a.NearMultiple(std::numbers::pi / 2);
    case 9: return a.NearMultiple(std::numbers::pi / 4);
    case 10: case 11: return a.NearEdge(edges);
    case 12: return a.AnyScale(-1074, 1023);
    case 13: return a.AnyScale(-60, 30);
    case 14: return a.Special();
    case 15: return a.OffMultiple(std::numbers::pi / 2);
    default: return a.Uniform(-1, 1);
  }
}

// --- Checks ---------------------------------------------------------------

struct Tally {
  std::string name;
  long cases = 0;
  long mismatches = 0;
  long fallbacks = 0;      // plain kernel declined
  long fusedFallbacks = 0; // kernel with fused products declined
  long drawingCases = 0;   // uniform and grid arguments only
  long drawingFallbacks = 0;
  long laneCases = 0;
  long laneFallbacks = 0;
  long laneDisagreements = 0;  // lanes against the fused kernel: acceptance or bits
};

bool Report(const Tally& t) {
  std::printf("%-22s %11ld cases  %ld mismatches  fallback %.4f %% (fused %.4f %%), on drawing arguments %.4f %%\n",
              t.name.c_str(), t.cases, t.mismatches, 100.0 * t.fallbacks / t.cases,
              100.0 * t.fusedFallbacks / t.cases, 100.0 * t.drawingFallbacks / std::max(1L, t.drawingCases));
  if (t.laneCases > 0)
    std::printf("%-22s four AVX2 lanes: fallback %.4f %%, %ld disagreements with the fused kernel\n", "",
                100.0 * t.laneFallbacks / t.laneCases, t.laneDisagreements);
  return t.mismatches == 0;
}

// One argument: the public routine, both kernels (where they accept) and
// the block form must give the reference's bits.
struct Candidate {
  std::function<double(double)> routine;
  std::function<bool(double, double&)> plain;
  std::function<bool(double, double&)> fused;
  std::function<void(const double*, double*, std::size_t)> block;
  // The four-lane kernel, where there is one: returns how many it declined.
  std::function<std::size_t(const double*, double*, std::size_t, bool*)> lanes;
};

// TAN, COT, SEC and CSC: what the language gives, and 0 where SEC or CSC
// fails (a value of theirs is at least 1 in size).
double RatioOrZero(RatioValue r) { return r.defined ? r.value : 0; }

template <Ratio R>
Candidate RatioCandidate() {
  return {[](double t) { return RatioOrZero(TrigonometricRatio(R, t)); },
          [](double t, double& o) { return fast::TrigonometricRatio<false>(t, R, o); },
          [](double t, double& o) { return fast::FusedTrigonometricRatio(t, R, o); },
          [](const double* in, double* out, std::size_t n) {
            std::vector<RatioValue> r(n);
            RatioBlock(R, in, r.data(), n);
            for (std::size_t i = 0; i < n; ++i) out[i] = RatioOrZero(r[i]);
          },
          {}};
}

bool FusedSine(double t, double& out) { return fast::FusedSineOrCosine(t, false, out); }
bool FusedCosine(double t, double& out) { return fast::FusedSineOrCosine(t, true, out); }

void CheckOne(Tally& tally, const Candidate& c, double t, double expected, bool drawing) {
  ++tally.cases;
  if (drawing) ++tally.drawingCases;
  bool bad = !SameOrBothNaN(c.routine(t), expected);
  double out = 0;
  if (c.plain(t, out)) {
    bad = bad || !SameOrBothNaN(out, expected);
  } else {
    ++tally.fallbacks;
    if (drawing) ++tally.drawingFallbacks;
  }
  if (fast::FusedKernelsAvailable()) {
    if (c.fused(t, out)) {
      bad = bad || !SameOrBothNaN(out, expected);
    } else {
      ++tally.fusedFallbacks;
    }
  }
  if (bad) {
    ++tally.mismatches;
    if (tally.mismatches <= 10) std::printf("  %s mismatch at %a\n", tally.name.c_str(), t);
  }
}

// Blocks of 1000 arguments through the block form and the lanes, against
// the routine.
void CheckBlock(Tally& tally, const Candidate& c, const std::vector<double>& in) {
  std::vector<double> out(in.size());
  std::vector<double> lanes(in.size());
  std::vector<char> declined(in.size());
  c.block(in.data(), out.data(), in.size());
  const bool withLanes = c.lanes && fast::FusedKernelsAvailable();
  if (withLanes) {
    tally.laneCases += long(in.size());
    tally.laneFallbacks += long(c.lanes(in.data(), lanes.data(), in.size(), reinterpret_cast<bool*>(declined.data())));
  }
  for (std::size_t i = 0; i < in.size(); ++i) {
    const double expected = c.routine(in[i]);
    bool bad = !SameOrBothNaN(out[i], expected) || (withLanes && !declined[i] && !SameOrBothNaN(lanes[i], expected));
    // The lanes take the fused kernel's steps: the same test, the same bits.
    double scalar = 0;
    if (withLanes && (c.fused(in[i], scalar) != !declined[i] || (!declined[i] && !SameOrBothNaN(scalar, lanes[i])))) {
      bad = true;
      ++tally.laneDisagreements;
    }
    if (bad) {
      ++tally.mismatches;
      if (tally.mismatches <= 10) std::printf("  %s block mismatch at %a\n", tally.name.c_str(), in[i]);
    }
  }
}

using Reference = double (*)(double);

// How a function's callers shape a drawing argument: EXP clamps to ±50, the
// logarithms see positive arguments.
using Shape = double (*)(double);
double AsIs(double t) { return t; }
double ClampedTo50(double t) { return std::clamp(t, -50.0, 50.0); }
double Positive(double t) { return std::fabs(t); }
// SINH, COSH and TANH see |t| < 50 only: beyond, their callers give the
// overflow value.
double Below50(double t) { return std::fmod(t, 50); }

// The arguments besides the plain drawing ones.
using Draw = double (*)(Arguments&, const std::vector<double>& edges, double low, double high);

bool CheckFunction(const char* name, const Candidate& c, Reference reference, const std::vector<double>& edges,
                   double low, double high, Shape shape, long count, std::uint64_t seed,
                   Draw draw = DrawingArgument) {
  Tally tally{name};
  Arguments a(seed);
  std::vector<double> block;
  for (long i = 0; i < count; ++i) {
    const int kind = a.Integer(0, 15);
    double t = 0;
    bool drawing = false;
    if (kind < 8) {
      // Plain drawing arguments: uniform in the range and pixel-grid values.
      drawing = true;
      t = shape(kind < 4 ? a.Uniform(low, high) : a.GridExpression());
    } else {
      t = draw(a, edges, low, high);
    }
    CheckOne(tally, c, t, reference(t), drawing);
    block.push_back(t);
    if (block.size() == 1000) {
      CheckBlock(tally, c, block);
      block.clear();
    }
  }
  return Report(tally);
}

// The power rule's composition e^(E·logl(x)) against its extended form,
// with |E·ln x| spread up to the bounds 15 and 16 and beyond.
// Arguments of one bound, checked through the block form and the lanes.
struct PowerBatch {
  std::vector<double> x, e, expected;
  std::vector<char> beyond;
  double bound = 16;

  void Add(double xi, double ei, double b, double value, bool over) {
    if (b != bound) return;  // one bound a batch
    x.push_back(xi);
    e.push_back(ei);
    expected.push_back(value);
    beyond.push_back(over);
  }

  void Check(Tally& tally) {
    const std::size_t n = x.size();
    std::vector<double> value(n), laneValue(n);
    std::vector<char> over(n), laneOver(n), declined(n);
    PowerOfPositiveBlock(x.data(), e.data(), bound, value.data(), reinterpret_cast<bool*>(over.data()), n);
    const bool withLanes = fast::FusedKernelsAvailable();
    if (withLanes) {
      tally.laneCases += long(n);
      tally.laneFallbacks += long(fast::PowerLanes(x.data(), e.data(), bound, laneValue.data(),
                                                   reinterpret_cast<bool*>(laneOver.data()), n,
                                                   reinterpret_cast<bool*>(declined.data())));
    }
    for (std::size_t i = 0; i < n; ++i) {
      bool bad = over[i] != beyond[i] || !SameOrBothNaN(value[i], expected[i]);
      if (withLanes && !declined[i]) bad = bad || laneOver[i] != beyond[i] || !SameOrBothNaN(laneValue[i], expected[i]);
      double scalar = 0;
      bool scalarOver = false;
      if (withLanes) {
        const bool accepted = fast::FusedPower(x[i], e[i], bound, scalar, scalarOver);
        const bool laneSame = !declined[i] && laneOver[i] == scalarOver && (scalarOver || SameOrBothNaN(scalar, laneValue[i]));
        if (accepted != !declined[i] || (accepted && !laneSame)) {
          bad = true;
          ++tally.laneDisagreements;
        }
      }
      if (bad) {
        ++tally.mismatches;
        if (tally.mismatches <= 10) std::printf("  power block mismatch at %a ^ %a\n", x[i], e[i]);
      }
    }
    x.clear();
    e.clear();
    expected.clear();
    beyond.clear();
  }
};

bool CheckPower(long count, std::uint64_t seed) {
  Tally tally{"power e^(E*ln B)"};
  Arguments a(seed);
  PowerBatch batch;
  for (long i = 0; i < count; ++i) {
    double x = 0;
    double e = 0;
    bool drawing = false;
    switch (a.Integer(0, 7)) {
      case 0: case 1: case 2:  // Astroide-like: |grid/2|^(2/3) and kin
        drawing = true;
        x = std::fabs(static_cast<double>(Extended(a.GridCoordinate()) / 2));
        e = a.Coin() ? static_cast<double>(2 / Extended(3)) : static_cast<double>(1 / Extended(a.Integer(2, 9)));
        break;
      case 3: case 4:
        drawing = true;
        x = std::fabs(a.Uniform(-100, 100));
        e = a.Uniform(-3, 3);
        break;
      case 5:  // |y| near the bounds
        x = std::fabs(a.AnyScale(-8, 8));
        e = (a.Coin() ? 15 : 16) / std::log(x);
        for (int k = a.Integer(0, 5); k > 0; --k) e = std::nextafter(e, a.Coin() ? 1e300 : -1e300);
        break;
      case 6:
        x = std::fabs(a.AnyScale(-1074, 1023));
        e = a.AnyScale(-40, 5);
        break;
      default:
        x = std::fabs(a.Special());
        e = a.Coin() ? a.Special() : a.Uniform(-20, 20);
        break;
    }
    if (x == 0) continue;  // the rule returns 0 before this composition
    const Extended bound = a.Coin() ? 16 : 15;
    const Extended y = Extended(e) * std::log(Extended(x));
    const bool beyond = std::fabs(y) > bound;
    const double expected = beyond ? 0 : static_cast<double>(std::exp(y));
    ++tally.cases;
    if (drawing) ++tally.drawingCases;
    const PowerValue p = PowerOfPositive(x, e, bound);
    bool bad = p.beyond != beyond || !SameOrBothNaN(p.value, expected);
    double out = 0;
    bool plainBeyond = false;
    if (fast::PowerOfPositive<false>(x, e, double(bound), out, plainBeyond)) {
      bad = bad || plainBeyond != beyond || (!beyond && !SameOrBothNaN(out, expected));
    } else {
      ++tally.fallbacks;
      if (drawing) ++tally.drawingFallbacks;
    }
    bool fusedBeyond = false;
    if (fast::FusedKernelsAvailable()) {
      if (fast::FusedPower(x, e, double(bound), out, fusedBeyond)) {
        bad = bad || fusedBeyond != beyond || (!beyond && !SameOrBothNaN(out, expected));
      } else {
        ++tally.fusedFallbacks;
      }
    }
    if (bad) {
      ++tally.mismatches;
      if (tally.mismatches <= 10) std::printf("  power mismatch at %a ^ %a\n", x, e);
    }
    batch.Add(x, e, bound == 16 ? 16 : 15, expected, beyond);
    if (batch.x.size() == 1000) batch.Check(tally);
  }
  return Report(tally);
}

// --- Tables ------------------------------------------------------------------

// |v - exact| in units of 2^-104·|exact|: a pair must hold its value to
// about 106 bits.
bool PairHolds(fast::DoubleDouble v, Quad exact) {
  if (exact == 0) return v.hi == 0 && v.lo == 0;
  return fabsq((Quad(v.hi) + Quad(v.lo)) - exact) <= fabsq(exact) * ldexpq(1, -104);
}

bool CheckTables() {
  bool ok = true;
  for (int j = 0; j < 27; ++j) {
    ok = ok && PairHolds(fast::SineCosineTable[j].sine, sinq(Quad(j) / 32));
    ok = ok && PairHolds(fast::SineCosineTable[j].cosine, cosq(Quad(j) / 32));
  }
  for (int j = 0; j < 64; ++j) ok = ok && PairHolds(fast::PowerOfTwoTable[j], exp2q(Quad(j) / 64));
  for (int j = 0; j < 97; ++j) {
    const auto& entry = fast::LogarithmTable[j];
    ok = ok && PairHolds(entry.minusLog, -logq(Quad(entry.inverse)));
    ok = ok && std::fabs(entry.inverse * (0.75 + j / 128.0) - 1) < 0x1p-52;
  }
  const Quad halfPi = Quad(fast::HalfPi1) + fast::HalfPi2 + fast::HalfPi3 + fast::HalfPi4;
  ok = ok && fabsq(halfPi - acosq(0)) < ldexpq(1, -112);
  const Quad ln2 = Quad(fast::LnTwoFirst) + fast::LnTwoSecond + fast::LnTwoThird;
  ok = ok && fabsq(ln2 - logq(2)) < ldexpq(1, -112);
  const Quad ln2By64 = Quad(fast::LnTwoBy64First) + fast::LnTwoBy64Second + fast::LnTwoBy64Third;
  ok = ok && fabsq(ln2By64 - logq(2) / 64) < ldexpq(1, -118);
  std::printf("tables against quadruple precision: %s\n", ok ? "hold" : "WRONG");
  return ok;
}

long CaseCount(int argc, char** argv) {
  if (argc > 1) return std::atol(argv[1]);
  if (const char* env = std::getenv("ORVANA_IDENTITY_CASES")) return std::atol(env);
  return 1000000;
}

// The checks to run, first to last: all, or those of a list such as 6-9.
std::pair<std::size_t, std::size_t> CheckRange(int argc, char** argv, std::size_t all) {
  if (argc <= 2) return {0, all};
  const std::size_t first = std::strtoul(argv[2], nullptr, 10);
  const char* dash = std::strchr(argv[2], '-');
  const std::size_t last = dash != nullptr ? std::strtoul(dash + 1, nullptr, 10) + 1 : first + 1;
  return {std::min(first, all), std::min(last, all)};
}

double RoundedSine(double t) { return static_cast<double>(ExtendedSine(t)); }
double RoundedCosine(double t) { return static_cast<double>(ExtendedCosine(t)); }
double RoundedExp(double t) { return static_cast<double>(std::exp(Extended(t))); }
double RoundedLog(double t) { return static_cast<double>(std::log(Extended(t))); }
// The ratios as the language computed them before their kernels.
double RoundedTan(double t) {
  if (ExtendedCosine(t) == 0) return 0;
  return static_cast<double>(std::tan(Extended(t)));
}
double RoundedCot(double t) {
  const Extended s = ExtendedSine(t);
  if (s == 0) return 0;
  return static_cast<double>(ExtendedCosine(t) / s);
}
double RoundedSec(double t) {
  const Extended c = ExtendedCosine(t);
  return c == 0 ? 0 : static_cast<double>(1 / c);
}
double RoundedCsc(double t) {
  const Extended s = ExtendedSine(t);
  return s == 0 ? 0 : static_cast<double>(1 / s);
}
constexpr Extended LgFactor = 0.4342944819033L;
double RoundedLg(double t) { return static_cast<double>(std::log(Extended(t)) * LgFactor); }

// SINH, COSH and TANH as the language computed them before their kernel.
double RoundedSinh(double t) { return static_cast<double>((std::exp(Extended(t)) - std::exp(-Extended(t))) / 2); }
double RoundedCosh(double t) { return static_cast<double>((std::exp(Extended(t)) + std::exp(-Extended(t))) / 2); }
double RoundedTanh(double t) {
  const Extended up = std::exp(Extended(t));
  const Extended down = std::exp(-Extended(t));
  return static_cast<double>((up - down) / (up + down));
}

// Full-precision arguments at every exponent up to 2^6, near 0 around the
// cancellation limit, near the edges, ±50 exactly, the special values, and
// the general mix.
double HyperbolicArgument(Arguments& a, const std::vector<double>& edges, double low, double high) {
  switch (a.Integer(0, 5)) {
    case 0: return a.AnyScale(-1074, 6);
    case 1: return a.AnyScale(-30, -2);
    case 2: return a.NearEdge(edges);
    case 3: return a.Special();
    case 4: return a.Coin() ? fast::HyperbolicLimit : -fast::HyperbolicLimit;
    default: return DrawingArgument(a, edges, low, high);
  }
}

template <Hyperbolic F>
Candidate HyperbolicCandidate() {
  return {[](double t) { return HyperbolicFunction(F, t); },
          [](double t, double& o) { return fast::HyperbolicKernel<false>(t, F, o); },
          [](double t, double& o) { return fast::FusedHyperbolic(t, F, o); },
          [](const double* in, double* out, std::size_t n) {
            for (std::size_t i = 0; i < n; ++i) out[i] = HyperbolicFunction(F, in[i]);
          },
          {}};
}

// --- Roots, powers of P, GAUSS and LOG to a base ------------------------------

// A failure (an exponent beyond its bound) reads as -1, which no value is.
double ValueOrFailure(PowerValue v) { return v.beyond ? -1 : v.value; }

// The formulas as the language computed them before their kernels.
double RoundedRoot(double t, double order) { return static_cast<double>(std::exp(std::log(Extended(t)) / order)); }
double RoundedRootP(double t, double p) {
  const Extended exponent = std::log(Extended(t)) / p;
  return std::fabs(exponent) >= 50 ? -1 : static_cast<double>(std::exp(exponent));
}
double RoundedExpP(double t, double p) {
  const Extended exponent = Extended(t) * std::log(Extended(p));
  return exponent >= 50 ? -1 : static_cast<double>(std::exp(exponent));
}
double RoundedGauss(double t, double) {
  return static_cast<double>(std::exp(-(Extended(t) * t) / 2) / 2.506628274631L);
}
double RoundedLogP(double t, double p) { return static_cast<double>(std::log(Extended(t)) / std::log(Extended(p))); }

// A family parameter: small whole numbers, tenths as P = 0.1 ... 4 steps
// them, 0.5, e and its 13 digits, within a few ulps or 2^-40 ... 2^-9 of 1,
// or any 53-bit significand from 1/8 to 8. Negative too where `withSign`.
double FamilyParameter(Arguments& a, bool withSign) {
  double p = 0;
  switch (a.Integer(0, 7)) {
    case 0: p = a.Integer(1, 10); break;
    case 1: p = static_cast<double>(0.1L * a.Integer(1, 40)); break;
    case 2: p = 0.5; break;
    case 3: p = a.Coin() ? std::numbers::e : 2.718281828459; break;
    case 4: p = std::nextafter(1.0, a.Coin() ? 2 : 0); break;
    case 5: p = 1 + (a.Coin() ? 1 : -1) * std::ldexp(a.Uniform(1, 2), -a.Integer(10, 40)); break;
    default: p = std::fabs(a.AnyScale(-3, 3)); break;
  }
  return withSign && a.Coin() ? -p : p;
}

// Within a few ulps of v.
double Near(Arguments& a, double v) {
  for (int i = a.Integer(0, 4); i > 0; --i) v = std::nextafter(v, a.Coin() ? 1e300 : -1e300);
  return v;
}

// What a drawing hands the function: grid expressions and uniform values,
// positive where `positive`.
double DrawnArgument(Arguments& a, double low, double high, bool positive) {
  const double t = a.Coin() ? a.Uniform(low, high) : a.GridExpression();
  return positive ? std::fabs(t) : t;
}

// The generic mix: any scale, subnormals, zeros, NaN, infinities.
double AnyArgument(Arguments& a, bool positive) {
  const double t = a.Coin() ? a.AnyScale(-1074, 1023) : a.Special();
  return positive && a.Coin() ? std::fabs(t) : t;
}

// Arguments of a function of t and P: drawn ones (counted apart), the
// function's own edges for this P, and the generic mix.
using EdgeArgument = double (*)(Arguments& a, double p);

// The Newton root's range 2^-900 ... 2^900, the logarithm's 2^-1000 ... 2^1000.
double RangeEdge(Arguments& a) {
  const int exponent = a.Coin() ? 900 : 1000;
  return Near(a, std::ldexp(1.0, a.Coin() ? exponent : -exponent));
}
double CubeEdge(Arguments& a, double) {
  switch (a.Integer(0, 3)) {
    case 0: return Near(a, std::pow(double(a.Integer(1, 1 << 17)), 3));  // perfect cubes
    case 1: return std::ldexp(1.0, 3 * a.Integer(-300, 300));
    case 2: return Near(a, std::exp(a.Coin() ? 180.0 : -180.0));
    default: return RangeEdge(a);
  }
}
double FourthEdge(Arguments& a, double) {
  switch (a.Integer(0, 3)) {
    case 0: return Near(a, std::pow(double(a.Integer(1, 1 << 13)), 4));
    case 1: return std::ldexp(1.0, 4 * a.Integer(-240, 240));
    case 2: return Near(a, std::exp(a.Coin() ? 240.0 : -240.0));
    default: return RangeEdge(a);
  }
}
// |logl(t)/P| at 50, and exact powers k^P.
double RootPEdge(Arguments& a, double p) {
  if (a.Coin()) return Near(a, static_cast<double>(std::exp((a.Coin() ? 50 : -50) * Extended(p))));
  return Near(a, static_cast<double>(std::pow(Extended(a.Integer(1, 100)), Extended(p))));
}
// t·logl(P) at 50 and at -60, whole t (exact powers), t near 0.
double ExpPEdge(Arguments& a, double p) {
  switch (a.Integer(0, 3)) {
    case 0: return Near(a, static_cast<double>(50 / std::log(Extended(p))));
    case 1: return Near(a, static_cast<double>(-60 / std::log(Extended(p))));
    case 2: return a.Integer(-60, 60);
    default: return a.AnyScale(-60, -1);
  }
}
// The kernel's limit 10, its zeros from 39 on, the clamp 50, t near 0.
double GaussEdge(Arguments& a, double) {
  const double t = [&] {
    switch (a.Integer(0, 3)) {
      case 0: return Near(a, 10.0);
      case 1: return Near(a, 39.0);
      case 2: return a.Uniform(38, 40);
      default: return a.Coin() ? 50.0 : a.AnyScale(-600, -1);
    }
  }();
  return a.Coin() ? -t : t;
}
// Exact powers P^k, t near 1 and at P.
double LogPEdge(Arguments& a, double p) {
  switch (a.Integer(0, 2)) {
    case 0: return static_cast<double>(std::pow(Extended(p), a.Integer(-20, 20)));
    case 1: return Near(a, 1 + (a.Coin() ? 1 : -1) * std::ldexp(a.Uniform(1, 2), -a.Integer(10, 52)));
    default: return Near(a, p);
  }
}

struct FunctionOfBase {
  const char* name;
  bool hasBase;  // P is drawn
  bool signedBase;
  double low, high;
  bool positive;  // the function sees t > 0 in a drawing
  EdgeArgument edge;
  double (*reference)(double t, double p);
};

// The routine and both forms' kernels (where they accept) against the
// reference, with P drawn per argument.
bool CheckFunctionOfBase(const FunctionOfBase& f, const Candidate& c, double& p, long count, std::uint64_t seed) {
  Tally tally{f.name};
  Arguments a(seed);
  for (long i = 0; i < count; ++i) {
    p = f.hasBase ? FamilyParameter(a, f.signedBase) : 0;
    const int kind = a.Integer(0, 7);
    const bool drawing = kind < 4;
    double t = 0;
    if (drawing) {
      t = DrawnArgument(a, f.low, f.high, f.positive);
    } else if (kind < 6) {
      t = f.edge(a, p);
    } else {
      t = AnyArgument(a, f.positive);
    }
    CheckOne(tally, c, t, f.reference(t, p), drawing);
  }
  return Report(tally);
}

// A form's routine (FastOrExtended) and both its kernels as a Candidate of t:
// `arguments` makes the form's arguments of t (and of the P it captures).
template <class Form, class Value, class MakeArguments>
Candidate FormCandidate(MakeArguments arguments) {
  auto read = [](Value v) {
    if constexpr (std::is_same_v<Value, PowerValue>) {
      return ValueOrFailure(v);
    } else {
      return v;
    }
  };
  auto kernel = [=](bool fused) {
    return [=](double t, double& out) {
      Value v{};
      const bool accepted = std::apply(
          [&](auto... x) { return fused ? Form::Fused(x..., v) : Form::Plain(x..., v); }, arguments(t));
      out = read(v);
      return accepted;
    };
  };
  return {[=](double t) { return read(std::apply([](auto... x) { return FastOrExtended<Form>(x...); }, arguments(t))); },
          kernel(false), kernel(true), {}, {}};
}

// --- Boundaries -------------------------------------------------------------
//
// Arguments enumerated, not drawn: where an index computation of a kernel is
// a tie or within an ulp of one (the table entry or quadrant changes there),
// and where a value lies within a few ulps of a power of two, on both
// sides. Random arguments almost never meet them.

using Wide = long double;

// v and `ulps` doubles on either side of it. The bits step in unsigned
// arithmetic, which wraps where -0 has no negative neighbour.
void AddAround(std::vector<double>& out, double v, int ulps) {
  if (!std::isfinite(v)) return;
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(v);
  for (int i = -ulps; i <= ulps; ++i) out.push_back(std::bit_cast<double>(bits + static_cast<std::uint64_t>(i)));
}

struct BoundaryClass {
  std::string name;
  std::vector<double> arguments;
};

// Whether x lies within one ulp of `tie` (x itself is exact).
bool NearTie(double x, double tie) { return std::fabs(x - tie) <= std::fabs(std::nextafter(tie, 0.0) - tie) * 1.01; }

// The sine kernel's reduction: t = k·pi/2 + r, a = |r|, table entry j =
// a·32 rounded. Every quadrant k of the kernel's range (|t| <= 2^20 is up to
// 667,544 quadrants a side) is scanned: the doubles nearest each tie of a·32
// (j + 1/2, j = 0..25) and of t·2/pi (k + 1/2) are reduced as the kernel
// reduces them, and those landing within an ulp of the tie are kept; in the
// first `fullQuadrants` quadrants every double within two ulps of a tie is
// kept. `quadrantStride` > 1 scans only every so many quadrants.
std::vector<BoundaryClass> SineBoundaries(long quadrantStride, long fullQuadrants, long& scanned) {
  BoundaryClass table{"table entry ties", {}}, quadrant{"quadrant ties", {}}, power{"values near 2^k", {}};
  const Quad halfPi = acosq(0);
  // The doubles within two ulps of t0, each kept where `keep` says so.
  auto around = [&](Quad t0, BoundaryClass& into, bool full, auto keep) {
    const double nearest = static_cast<double>(t0);
    for (int i = -2; i <= 2; ++i) {
      const double t = std::bit_cast<double>(std::bit_cast<std::int64_t>(nearest) + i);
      if (!(std::fabs(t) <= fast::SineCosineLimit)) continue;
      ++scanned;
      if (full || keep(t)) into.arguments.push_back(t);
    }
  };
  auto tableTie = [](double t) {
    fast::QuarterReduction q;
    if (!fast::ReduceQuarters(t, q)) return false;
    const double a32 = std::fabs(q.r.hi) * 32;
    return NearTie(a32, std::floor(a32) + 0.5);
  };
  auto quadrantTie = [](double t) {
    const double product = t * fast::TwoOverPi;
    return NearTie(product, std::floor(product) + 0.5);
  };
  auto scan = [&](long k, bool full) {
    for (int j = 0; j <= 25; ++j)
      for (const int side : {-1, 1}) around(k * halfPi + side * Quad(2 * j + 1) / 64, table, full, tableTie);
    around((k + Quad(0.5)) * halfPi, quadrant, full, quadrantTie);
  };
  const long quadrants = static_cast<long>(fast::SineCosineLimit / 1.5707963267948966) + 1;
  for (long k = -fullQuadrants; k < fullQuadrants; ++k) scan(k, true);
  for (long k = fullQuadrants; k <= quadrants; k += quadrantStride) {
    scan(k, false);
    scan(-k - 1, false);
  }
  // sin, cos, tan, cot, sec and csc near ±2^m: the preimages in a few
  // periods on both sides, within four ulps.
  const Quad pi = 2 * halfPi;
  for (int m = -60; m <= 60; ++m) {
    const Quad v = ldexpq(1, m);
    std::vector<Quad> bases = {atanq(v), atanq(1 / v)};
    if (m <= 0) bases.insert(bases.end(), {asinq(v), acosq(v), asinq(-v), acosq(-v)});
    for (const Quad b : bases)
      for (int n = -3; n <= 3; ++n)
        for (const Quad t : {b + n * pi, n * pi - b}) AddAround(power.arguments, static_cast<double>(t), 4);
  }
  return {table, quadrant, power};
}

// The exponential kernel's index k = y·64/ln 2 rounded, over |y| <= 60: every
// tie within two ulps; values near 2^m (y near m·ln 2) within four.
std::vector<BoundaryClass> ExpBoundaries() {
  BoundaryClass ties{"table entry ties", {}}, power{"values near 2^k", {}};
  const Quad ln2 = logq(2);
  for (int k = -5600; k <= 5600; ++k) {
    const double y = static_cast<double>((k + Quad(0.5)) * ln2 / 64);
    if (std::fabs(y) <= 60) AddAround(ties.arguments, y, 2);
  }
  for (int m = -86; m <= 86; ++m) AddAround(power.arguments, static_cast<double>(m * ln2), 4);
  return {ties, power};
}

// The logarithm kernel's index j = (m - 0.75)·128 rounded at every binary
// exponent of its range, the switch at m = 1.5, and values near ±2^m.
std::vector<BoundaryClass> LogBoundaries(double factor) {
  BoundaryClass ties{"table entry ties", {}}, halves{"mantissa halved at 1.5", {}}, power{"values near 2^k", {}};
  for (int e = -1000; e <= 999; ++e) {
    for (int j = 0; j < 96; ++j) AddAround(ties.arguments, std::ldexp(0.75 + (j + 0.5) / 128, e), 2);
    AddAround(halves.arguments, std::ldexp(1.5, e), 2);
  }
  for (int m = -60; m <= 10; ++m)
    for (const Quad v : {ldexpq(1, m), -ldexpq(1, m)}) AddAround(power.arguments, static_cast<double>(expq(v / factor)), 4);
  return {ties, halves, power};
}

// SINH, COSH and TANH: the exponential's ties at t and -t, and values near
// 2^m (for TANH also near 1 - 2^-m, where it meets 1).
std::vector<BoundaryClass> HyperbolicBoundaries() {
  BoundaryClass ties{"table entry ties of e^t", {}}, power{"values near 2^k", {}};
  const Quad ln2 = logq(2);
  for (int k = -4700; k <= 4700; ++k) {
    const double y = static_cast<double>((k + Quad(0.5)) * ln2 / 64);
    if (std::fabs(y) < fast::HyperbolicLimit) AddAround(ties.arguments, y, 2);
  }
  for (int m = -8; m <= 71; ++m) {
    const Quad v = ldexpq(1, m);
    for (const Quad t : {asinhq(v), acoshq(v > 1 ? v : Quad(1)), atanhq(v < 1 ? v : Quad(0)),
                         atanhq(1 - ldexpq(1, -std::abs(m) - 1))})
      for (const Quad sign : {Quad(1), Quad(-1)}) AddAround(power.arguments, static_cast<double>(sign * t), 4);
  }
  return {ties, power};
}

// The power rule's e^(E·ln x): x^E near 2^m for roots and small powers
// (X^0.5 just below 4^k), and the exponential's ties inside it.
struct PowerArgument {
  double x, e;
};

std::vector<PowerArgument> PowerBoundaries(long& powerCount, long& tieCount) {
  std::vector<PowerArgument> out;
  const double exponents[] = {0.5, 0.25, 1.0 / 3, 2.0 / 3, 1.5, 2, 3, -0.5, -0.25, 0.7, 0.2, 1.25};
  for (const double e : exponents) {
    for (int m = -23; m <= 23; ++m) {
      std::vector<double> xs;
      AddAround(xs, static_cast<double>(powq(2, Quad(m) / e)), 4);
      for (const double x : xs) out.push_back({x, e});
    }
  }
  powerCount = static_cast<long>(out.size());
  const Quad ln2 = logq(2);
  for (const double e : {0.5, 1.0 / 3, 2.0}) {
    for (int k = -1500; k <= 1500; ++k) {
      std::vector<double> xs;
      AddAround(xs, static_cast<double>(expq((k + Quad(0.5)) * ln2 / 64 / Quad(e))), 1);
      for (const double x : xs) out.push_back({x, e});
    }
  }
  tieCount = static_cast<long>(out.size()) - powerCount;
  return out;
}

// Every argument of every class through every form of the function.
bool CheckBoundaries(const char* name, const Candidate& c, Reference reference,
                     const std::vector<BoundaryClass>& classes) {
  Tally tally{std::string(name) + " boundaries"};
  std::vector<double> block;
  for (const BoundaryClass& k : classes) {
    std::printf("  %s, %s: %zu arguments\n", name, k.name.c_str(), k.arguments.size());
    for (const double t : k.arguments) {
      CheckOne(tally, c, t, reference(t), false);
      block.push_back(t);
      if (block.size() == 1000) {
        CheckBlock(tally, c, block);
        block.clear();
      }
    }
  }
  if (!block.empty()) CheckBlock(tally, c, block);
  return Report(tally);
}

bool CheckPowerBoundaries() {
  Tally tally{"power boundaries"};
  long powerCount = 0, tieCount = 0;
  const std::vector<PowerArgument> arguments = PowerBoundaries(powerCount, tieCount);
  std::printf("  power, values near 2^k: %ld arguments; table entry ties of e^y: %ld arguments\n", powerCount,
              tieCount);
  for (const double bound : {16.0, 15.0}) {
    PowerBatch batch;
    batch.bound = bound;
    for (const PowerArgument& a : arguments) {
      const Extended y = Extended(a.e) * std::log(Extended(a.x));
      const bool beyond = std::fabs(y) > bound;
      const double expected = beyond ? 0 : static_cast<double>(std::exp(y));
      ++tally.cases;
      const PowerValue p = PowerOfPositive(a.x, a.e, bound);
      bool bad = p.beyond != beyond || !SameOrBothNaN(p.value, expected);
      double out = 0;
      bool over = false;
      if (fast::PowerOfPositive<false>(a.x, a.e, bound, out, over)) {
        bad = bad || over != beyond || (!beyond && !SameOrBothNaN(out, expected));
      } else {
        ++tally.fallbacks;
      }
      if (fast::FusedKernelsAvailable() && fast::FusedPower(a.x, a.e, bound, out, over)) {
        bad = bad || over != beyond || (!beyond && !SameOrBothNaN(out, expected));
      }
      if (bad && ++tally.mismatches <= 10) std::printf("  power boundary mismatch at %a ^ %a\n", a.x, a.e);
      batch.Add(a.x, a.e, bound, expected, beyond);
      if (batch.x.size() == 1000) batch.Check(tally);
    }
    if (!batch.x.empty()) batch.Check(tally);
  }
  return Report(tally);
}

// The roots, EXPP, GAUSS and LOG to a base near their values' powers of two,
// through the function-of-a-base check's forms with P fixed per argument.
struct BaseArgument {
  double t, p;
};

bool CheckBaseBoundaries(const FunctionOfBase& f, const Candidate& c, double& p,
                         const std::vector<BaseArgument>& arguments) {
  Tally tally{std::string(f.name) + " boundaries"};
  std::printf("  %s, values near 2^k: %zu arguments\n", f.name, arguments.size());
  for (const BaseArgument& a : arguments) {
    p = a.p;
    CheckOne(tally, c, a.t, f.reference(a.t, a.p), false);
  }
  return Report(tally);
}

// Arguments whose value is within four ulps of ±2^m: `preimage(v, p)` in
// quadruple precision, for the listed P.
template <class Preimage>
std::vector<BaseArgument> NearPowersOfTwo(int low, int high, std::initializer_list<double> ps, Preimage preimage) {
  std::vector<BaseArgument> out;
  for (const double p : ps) {
    for (int m = low; m <= high; ++m) {
      std::vector<double> ts;
      AddAround(ts, static_cast<double>(preimage(ldexpq(1, m), Quad(p))), 4);
      for (const double t : ts) out.push_back({t, p});
    }
  }
  return out;
}

}  // namespace

// Sine, cosine and their ratios share the reduction and the table: one
// scan of their boundaries serves all six.
bool CheckSineFamilyBoundaries(const Candidate& sine, const Candidate& cosine, long stride) {
  long scanned = 0;
  const std::vector<BoundaryClass> classes = SineBoundaries(stride, 128, scanned);
  std::printf("sine family: %ld arguments next to ties scanned (every %ld-th quadrant beyond the first 128 a side)\n",
              scanned, stride);
  bool ok = CheckBoundaries("sine", sine, RoundedSine, classes);
  ok = CheckBoundaries("cosine", cosine, RoundedCosine, classes) && ok;
  ok = CheckBoundaries("tangent", RatioCandidate<Ratio::Tangent>(), RoundedTan, classes) && ok;
  ok = CheckBoundaries("cotangent", RatioCandidate<Ratio::Cotangent>(), RoundedCot, classes) && ok;
  ok = CheckBoundaries("secant", RatioCandidate<Ratio::Secant>(), RoundedSec, classes) && ok;
  return CheckBoundaries("cosecant", RatioCandidate<Ratio::Cosecant>(), RoundedCsc, classes) && ok;
}

// Every how many quadrants the sine family's scan visits beyond the first
// 64: ORVANA_BOUNDARY_STRIDE, 1 for the whole range.
long QuadrantStride() {
  if (const char* env = std::getenv("ORVANA_BOUNDARY_STRIDE")) return std::max(1L, std::atol(env));
  return 97;
}

int main(int argc, char** argv) {
  const long count = CaseCount(argc, argv);
  const long stride = QuadrantStride();
  std::printf("%ld arguments per function; fused kernels %s\n", count,
              fast::FusedKernelsAvailable() ? "available" : "not available");
  bool ok = CheckTables();

  const std::vector<double> sineEdges = {fast::SineCosineLimit, 0x1p-900, 0x1p-30, 0x1p63, 0x1p53};
  const std::vector<double> expEdges = {fast::ExponentLimit, 50, 0x1p-1000, 709.78, 745.13};
  // TANH: near 19.06 its value passes 1 - 2^-54, from 22.18 on up + down
  // absorbs down.
  const std::vector<double> hyperbolicEdges = {fast::HyperbolicLimit, fast::CancellationLimit, 19.06, 22.18,
                                               fast::ExponentLimit};
  const std::vector<double> logEdges = {0x1p-1000, 0x1p1000, 1, 2, 0.75, 1.5, 0x1p-1022};
  const fast::DoubleDouble lg = {static_cast<double>(LgFactor),
                                 static_cast<double>(LgFactor - static_cast<double>(LgFactor))};
  const Candidate sine{Sine, [](double t, double& o) { return fast::SineOrCosine<false>(t, false, o); }, FusedSine,
                       SineBlock, [](const double* in, double* out, std::size_t n, bool* declined) {
                         return fast::SineOrCosineLanes(in, out, n, false, declined);
                       }};
  const Candidate cosine{Cosine, [](double t, double& o) { return fast::SineOrCosine<false>(t, true, o); },
                         FusedCosine, CosineBlock, [](const double* in, double* out, std::size_t n, bool* declined) {
                           return fast::SineOrCosineLanes(in, out, n, true, declined);
                         }};
  const Candidate exponential{Exponential, fast::Exponential<false>, fast::FusedExponential, ExponentialBlock,
                                    fast::ExponentialLanes};
  const Candidate logarithm{Logarithm, fast::Logarithm<false>, fast::FusedLogarithm, LogarithmBlock,
                                  fast::LogarithmLanes};
  const Candidate scaledLog{[&](double t) { return ScaledLogarithm(t, LgFactor); },
                            [&](double t, double& o) { return fast::ScaledLogarithm<false>(t, lg, o); },
                            [&](double t, double& o) { return fast::FusedScaledLogarithm(t, lg, o); },
                            [&](const double* in, double* out, std::size_t n) {
                              for (std::size_t i = 0; i < n; ++i) out[i] = ScaledLogarithm(in[i], LgFactor);
                            },
                            {}};

  double p = 0;  // the P of the functions of a base, set per argument
  const Candidate cubeRoot = FormCandidate<forms::RootOfOrder, double>([](double t) { return std::tuple(t, 3.0); });
  const Candidate fourthRoot = FormCandidate<forms::RootOfOrder, double>([](double t) { return std::tuple(t, 4.0); });
  const Candidate rootP =
      FormCandidate<forms::BoundedRoot, PowerValue>([&p](double t) { return std::tuple(t, p, 50.0); });
  const Candidate expP = FormCandidate<forms::PowerOfBase, PowerValue>([&p](double t) { return std::tuple(p, t, 50.0); });
  const Candidate gauss = FormCandidate<forms::Gauss, double>([](double t) { return std::tuple(t); });
  const Candidate logP = FormCandidate<forms::LogarithmToBase, double>([&p](double t) { return std::tuple(t, p); });
  const FunctionOfBase cubeRootOf{"cube root W3", false, false, 0, 100, true, CubeEdge,
                                  [](double t, double) { return RoundedRoot(t, 3); }};
  const FunctionOfBase fourthRootOf{"fourth root W4", false, false, 0, 100, true, FourthEdge,
                                    [](double t, double) { return RoundedRoot(t, 4); }};
  const FunctionOfBase rootPOf{"root of order P WP", true, true, 0, 100, true, RootPEdge, RoundedRootP};
  const FunctionOfBase expPOf{"P to the power EXPP", true, false, -10, 10, false, ExpPEdge, RoundedExpP};
  const FunctionOfBase gaussOf{"GAUSS", false, false, -10, 10, false, GaussEdge, RoundedGauss};
  const FunctionOfBase logPOf{"LOG to base P", true, false, 0, 100, true, LogPEdge, RoundedLogP};

  const std::function<bool()> checks[] = {
      [&] { return CheckFunction("sine", sine, RoundedSine, sineEdges, -100, 100, AsIs, count, 1); },
      [&] { return CheckFunction("cosine", cosine, RoundedCosine, sineEdges, -100, 100, AsIs, count, 2); },
      [&] { return CheckFunction("exponential", exponential, RoundedExp, expEdges, -50, 50, ClampedTo50, count, 3); },
      [&] { return CheckFunction("logarithm", logarithm, RoundedLog, logEdges, 0, 100, Positive, count, 4); },
      [&] {
        return CheckFunction("logarithm * 13 digits", scaledLog, RoundedLg, logEdges, 0, 100, Positive, count, 5);
      },
      [&] { return CheckPower(count, 6); },
      [&] {
        return CheckFunction("tangent", RatioCandidate<Ratio::Tangent>(), RoundedTan, sineEdges, -100, 100, AsIs,
                             count, 7);
      },
      [&] {
        return CheckFunction("cotangent", RatioCandidate<Ratio::Cotangent>(), RoundedCot, sineEdges, -100, 100, AsIs,
                             count, 8);
      },
      [&] {
        return CheckFunction("secant", RatioCandidate<Ratio::Secant>(), RoundedSec, sineEdges, -100, 100, AsIs, count,
                             9);
      },
      [&] {
        return CheckFunction("cosecant", RatioCandidate<Ratio::Cosecant>(), RoundedCsc, sineEdges, -100, 100, AsIs,
                             count, 10);
      },
      [&] {
        return CheckFunction("hyperbolic sine", HyperbolicCandidate<Hyperbolic::Sine>(), RoundedSinh, hyperbolicEdges,
                             -20, 20, Below50, count, 11, HyperbolicArgument);
      },
      [&] {
        return CheckFunction("hyperbolic cosine", HyperbolicCandidate<Hyperbolic::Cosine>(), RoundedCosh,
                             hyperbolicEdges, -20, 20, Below50, count, 12, HyperbolicArgument);
      },
      [&] {
        return CheckFunction("hyperbolic tangent", HyperbolicCandidate<Hyperbolic::Tangent>(), RoundedTanh,
                             hyperbolicEdges, -20, 20, Below50, count, 13, HyperbolicArgument);
      },
      [&] { return CheckFunctionOfBase(cubeRootOf, cubeRoot, p, count, 14); },
      [&] { return CheckFunctionOfBase(fourthRootOf, fourthRoot, p, count, 15); },
      [&] { return CheckFunctionOfBase(rootPOf, rootP, p, count, 16); },
      [&] { return CheckFunctionOfBase(expPOf, expP, p, count, 17); },
      [&] { return CheckFunctionOfBase(gaussOf, gauss, p, count, 18); },
      [&] { return CheckFunctionOfBase(logPOf, logP, p, count, 19); },
      [&] { return CheckSineFamilyBoundaries(sine, cosine, stride); },
      [&] { return CheckBoundaries("exponential", exponential, RoundedExp, ExpBoundaries()); },
      [&] {
        return CheckBoundaries("logarithm", logarithm, RoundedLog, LogBoundaries(1)) &&
               CheckBoundaries("logarithm * 13 digits", scaledLog, RoundedLg, LogBoundaries(double(LgFactor)));
      },
      [&] { return CheckPowerBoundaries(); },
      [&] {
        const std::vector<BoundaryClass> classes = HyperbolicBoundaries();
        return CheckBoundaries("hyperbolic sine", HyperbolicCandidate<Hyperbolic::Sine>(), RoundedSinh, classes) &&
               CheckBoundaries("hyperbolic cosine", HyperbolicCandidate<Hyperbolic::Cosine>(), RoundedCosh,
                               classes) &&
               CheckBoundaries("hyperbolic tangent", HyperbolicCandidate<Hyperbolic::Tangent>(), RoundedTanh,
                               classes);
      },
      [&] {
        const auto root = [](int order) {
          return NearPowersOfTwo(-300, 300, {0}, [order](Quad v, Quad) { return powq(v, order); });
        };
        const auto rootPNear = NearPowersOfTwo(-40, 40, {0.5, 2, 3, -2, 0.7, 2.5},
                                           [](Quad v, Quad p) { return powq(v, p); });
        const auto expPNear = NearPowersOfTwo(-60, 60, {2, 0.5, 3, 10, std::numbers::e, 1.5},
                                          [](Quad v, Quad p) { return log2q(v) * logq(2) / logq(p); });
        const auto gaussNear = NearPowersOfTwo(-60, -2, {0}, [](Quad v, Quad) {
          return sqrtq(-2 * logq(v * Quad(2.506628274631L)));
        });
        const auto logPNear = NearPowersOfTwo(-50, 9, {2, 10, 0.5, 3, std::numbers::e, 1.5},
                                          [](Quad v, Quad p) { return expq(v * logq(p)); });
        bool fine = CheckBaseBoundaries(cubeRootOf, cubeRoot, p, root(3));
        fine = CheckBaseBoundaries(fourthRootOf, fourthRoot, p, root(4)) && fine;
        fine = CheckBaseBoundaries(rootPOf, rootP, p, rootPNear) && fine;
        fine = CheckBaseBoundaries(expPOf, expP, p, expPNear) && fine;
        fine = CheckBaseBoundaries(gaussOf, gauss, p, gaussNear) && fine;
        return CheckBaseBoundaries(logPOf, logP, p, logPNear) && fine;
      },
  };
  const auto [first, last] = CheckRange(argc, argv, std::size(checks));
  for (std::size_t i = first; i < last; ++i) ok = checks[i]() && ok;
  std::printf("%s\n", ok ? "identical" : "MISMATCHES");
  return ok ? 0 : 1;
}
