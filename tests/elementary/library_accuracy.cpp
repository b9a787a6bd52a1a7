// The C library's extended-precision routines against quadruple precision:
// on N arguments per routine, from the ranges the code hands it, the largest
// error in extended ulps must stay within the bound the code assumes
// (elementary/library_bounds.h).
//
//   library_accuracy [N]      (or ORVANA_LIBRARY_CASES=N; default 10^6)
//
// Prints, per routine, the largest error and its argument; exits with 1
// when one exceeds its bound.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <quadmath.h>
#include <random>

#include "elementary/extended.h"
#include "elementary/library_bounds.h"

namespace {

using namespace orvana;
using Quad = __float128;

class Draw {
 public:
  explicit Draw(std::uint64_t seed) : random_(seed) {}

  int Integer(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
  bool Coin() { return (random_() & 1) != 0; }

  // A random 64-bit significand at a random binary exponent in [low, high]
  // (below -16382 the long double is subnormal and keeps fewer bits).
  Extended Positive(int low, int high) {
    const Extended m = static_cast<Extended>(random_() | (std::uint64_t{1} << 63));
    return std::ldexp(m, Integer(low, high) - 63);
  }
  Extended Any(int low, int high) { return Coin() ? -Positive(low, high) : Positive(low, high); }

  // A double: a random 53-bit significand.
  Extended Double(int low, int high) { return Stored(Any(low, high)); }

  // Uniform in [low, high), with every bit of the long double random.
  Extended Within(Extended low, Extended high) {
    return low + (high - low) * std::ldexp(static_cast<Extended>(random_()), -64);
  }

  // Within a few ulps of the long double nearest k·step, 0 < |k| <= kmax.
  Extended NearMultiple(Quad step, std::int64_t kmax) {
    const std::int64_t k = std::uniform_int_distribution<std::int64_t>(1, kmax)(random_);
    Extended t = static_cast<Extended>(Quad(Coin() ? -k : k) * step);
    for (int i = Integer(0, 4); i > 0; --i) t = std::nextafter(t, Coin() ? INFINITY : -INFINITY);
    return t;
  }

  // Inside (-1, 1), within 2^-2 of an end.
  Extended NearOne() {
    const Extended t = 1 - Positive(-64, -3);
    return Coin() ? -t : t;
  }

 private:
  std::mt19937_64 random_;
};

// --- The arguments the code hands each routine -------------------------------

// The sine and cosine kernels' doubles (|t| <= 2^20), long doubles of every
// size below 2^63 (the interval reading's ends), tiny and subnormal ones,
// and arguments near multiples of pi/2: the zeros and poles.
Extended Angle(Draw& d) {
  const Quad halfPi = acosq(0);
  switch (d.Integer(0, 5)) {
    case 0: return d.Within(-100, 100);
    case 1: return d.Double(-60, 19);
    case 2: return d.Any(-64, 62);
    case 3: return d.Any(-16445, -64);
    case 4: return d.NearMultiple(halfPi, std::int64_t{1} << 20);
    default: return d.NearMultiple(halfPi, std::int64_t{1} << 61);
  }
}

// The exponential kernel's doubles (|t| <= 60), the power rule's exponents
// (|y| <= 16), and long doubles over the whole range where the value is
// finite, subnormal values included.
Extended Exponent(Draw& d) {
  switch (d.Integer(0, 3)) {
    case 0: return d.Double(-60, 5);
    case 1: return d.Any(-64, 3);
    case 2: return d.Within(-11400, 11356);
    default: return d.Any(-16445, -64);
  }
}

// The logarithm kernel's doubles (2^-1000 .. 2^1000), positive long doubles
// of every size, and arguments near 1, the zero.
Extended LogArgument(Draw& d) {
  switch (d.Integer(0, 2)) {
    case 0: return std::fabs(d.Double(-1000, 999));
    case 1: return d.Positive(-16445, 16383);
    default: return 1 + d.Any(-64, -2);
  }
}

// ARSINH's bound of its cancellation takes log1pl of 2^-61 (1 + |t|).
Extended CancellationLoss(Draw& d) { return d.Positive(-61, 963); }

Extended PositiveAnySize(Draw& d) { return d.Positive(-16445, 16383); }

// Every size, and near ±1 where the arc tangent bends.
Extended Tangent(Draw& d) { return d.Coin() ? d.Any(-16445, 16383) : d.Any(-2, 1); }

// Inside [-1, 1]: every size, and near ±1, where asin and acos are steep
// and acos has its zero.
Extended Sine(Draw& d) { return d.Coin() ? d.Any(-16445, -1) : d.NearOne(); }

// --- Measurement ----------------------------------------------------------------

// |v - exact| in extended ulps of exact.
double ErrorUlps(Extended v, Quad exact) {
  if (exact == 0) return v == 0 ? 0 : INFINITY;
  int e = 0;
  frexpq(exact, &e);  // 2^(e-1) <= |exact| < 2^e
  const Quad ulp = fmaxq(ldexpq(1, e - 64), ldexpq(1, -16445));
  return static_cast<double>(fabsq(Quad(v) - exact) / ulp);
}

struct Routine {
  const char* name;
  Extended (*routine)(Extended);
  Quad (*exact)(Quad);
  Extended (*argument)(Draw&);
  double bound;
};

const Routine Routines[] = {
    {"sinl", [](Extended t) { return std::sin(t); }, sinq, Angle, library::SinlUlps},
    {"cosl", [](Extended t) { return std::cos(t); }, cosq, Angle, library::CoslUlps},
    {"tanl", [](Extended t) { return std::tan(t); }, tanq, Angle, library::TanlUlps},
    {"expl", [](Extended t) { return std::exp(t); }, expq, Exponent, library::ExplUlps},
    {"logl", [](Extended t) { return std::log(t); }, logq, LogArgument, library::LoglUlps},
    {"log1pl", [](Extended t) { return std::log1p(t); }, log1pq, CancellationLoss, library::Log1plUlps},
    {"sqrtl", [](Extended t) { return std::sqrt(t); }, sqrtq, PositiveAnySize, library::SqrtlUlps},
    {"atanl", [](Extended t) { return std::atan(t); }, atanq, Tangent, library::AtanlUlps},
    {"asinl", [](Extended t) { return std::asin(t); }, asinq, Sine, library::AsinlUlps},
    {"acosl", [](Extended t) { return std::acos(t); }, acosq, Sine, library::AcoslUlps},
};

bool Measure(const Routine& r, long count, std::uint64_t seed) {
  Draw d(seed);
  double worst = 0;
  Extended worstAt = 0;
  for (long i = 0; i < count; ++i) {
    const Extended t = r.argument(d);
    const double error = ErrorUlps(r.routine(t), r.exact(t));
    if (!(error <= worst)) {
      worst = error;
      worstAt = t;
    }
  }
  const bool ok = worst <= r.bound;
  std::printf("%-7s largest error %.3f extended ulps at %La (bound %g)%s\n", r.name, worst, worstAt, r.bound,
              ok ? "" : "  EXCEEDED");
  return ok;
}

long CaseCount(int argc, char** argv) {
  if (argc > 1) return std::atol(argv[1]);
  if (const char* env = std::getenv("ORVANA_LIBRARY_CASES")) return std::atol(env);
  return 1000000;
}

}  // namespace

int main(int argc, char** argv) {
  const long count = CaseCount(argc, argv);
  std::printf("%ld arguments per routine, errors against quadruple precision\n", count);
  bool ok = true;
  std::uint64_t seed = 1;
  for (const Routine& r : Routines) ok = Measure(r, count, seed++) && ok;
  std::printf("%s\n", ok ? "within the bounds" : "BOUNDS EXCEEDED");
  return ok ? 0 : 1;
}
