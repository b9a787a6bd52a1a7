// Integer and step functions, the 24-hour clock, Euler's totient, the normal
// distribution, random numbers, the user functions F1 to F5 and the calls
// into the special-function library.
//
// Several of these set EvalError when nothing failed (3 for INT and
// HEAVISIDE) or clear it (SGN, and everything through SpecialFunction).
#include <cmath>
#include <cstdint>
#include <numbers>

#include "elementary/extended.h"
#include "elementary/roots_powers.h"
#include "interp/language/reader.h"
#include "interp/scalar/evaluation.h"
#include "interp/scalar/function_table.h"
#include "interp/scalar/functions.h"
#include "special/special.h"

namespace orvana {
namespace {

bool NotFinite(double t) { return !std::isfinite(t); }
bool BeyondFracRange(double t) { return std::fabs(t) >= OverflowLimit; }

// --- Integer and step functions ---------------------------------------------

// Same rule as the bracket "[": negative whole numbers come out one lower.
double Int(double t, InterpreterGlobals& g) {
  g.EvalError = 3;
  return IntegerBracket(t);
}

// Keeps the sign of t: FRAC(-2.25) is -0.25.
double Frac(double t, InterpreterGlobals&) { return Stored(Extended(t) - std::trunc(t)); }

// Clears whatever the argument reported: SGN(LN(-1)) is 0 without error.
double Sgn(double t, InterpreterGlobals& g) {
  g.EvalError = 0;
  if (t == 0) return 0;
  return Stored(Extended(t) / std::fabs(t));
}

double Heaviside(double t, InterpreterGlobals& g) {
  g.EvalError = 3;
  if (t == 0) return 0.5;
  return Stored((std::fabs(Extended(t)) / t + 1) / 2);
}

// What repeated subtraction or addition of 24 gives: t > 24 lands in
// (0, 24], t < 0 in [0, 24). The remainder is exact, so one fmod replaces
// the loop; only the final addition of 24 rounds, as the loop's last step
// does.
double Time(double t, InterpreterGlobals&) {
  if (t >= 0 && t <= 24) return t;
  const double r = std::fmod(t, 24);
  if (t > 24) return r == 0 ? 24 : r;
  return r == 0 ? 0 : Stored(Extended(r) + 24);
}

// --- Euler's totient ----------------------------------------------------------

constexpr double MaxTotientArgument = 10000;

// The count of 1 <= i < n (i = 1 alone for n = 1) with gcd(i, n) = 1, which
// is the totient for every n >= 1. Taken from the prime factors rather than
// by n gcds: through F1..F5 one evaluation may call it thousands of times.
double EulerPhi(double t, InterpreterGlobals& g) {
  // Ties to even in the default rounding mode. The range is tested on the
  // double, so a huge or NaN t never meets an integer conversion.
  const double rounded = std::nearbyint(t);
  if (!(rounded >= 1 && rounded <= MaxTotientArgument)) {
    g.EvalError = 1;
    return 0;
  }
  auto rest = static_cast<std::int32_t>(rounded);
  std::int32_t totient = rest;
  for (std::int32_t p = 2; p * p <= rest; ++p) {
    if (rest % p != 0) continue;
    while (rest % p == 0) rest /= p;
    totient -= totient / p;
  }
  if (rest > 1) totient -= totient / rest;
  return totient;
}

// --- Normal distribution ----------------------------------------------------

constexpr double GaussClamp = 50;

double Gauss(double t, InterpreterGlobals& g) {
  if (t > GaussClamp) {
    t = GaussClamp;
    g.EvalError = 4;
  } else if (t < -GaussClamp) {
    t = -GaussClamp;
    g.EvalError = 4;
  }
  return GaussDensity(t);
}

// A closed approximation, not the exact distribution function: GSUMME(1) is
// 0.8413638, not 0.8413447.
double GaussSum(double t, InterpreterGlobals&) {
  if (t == 0) return 0.5;
  const Extended square = Extended(t) * t;
  const Extended bracket = 7 * std::exp(-square / 2) +
                           16 * std::exp(-(2 - std::sqrt(2.0L)) * square) +
                           (7 + std::numbers::pi_v<Extended> / 4 * square) * std::exp(-square);
  const double d = Stored(0.5L * std::sqrt(1 - bracket / 30));
  return t < 0 ? Stored(0.5L - d) : Stored(0.5L + d);
}

// --- Random numbers -------------------------------------------------------------

std::uint32_t Draw(InterpreterGlobals& g) {
  g.RandomSeed = g.RandomSeed * 134775813u + 1u;
  return g.RandomSeed;
}

// t = 0: uniform in [0, 1). Otherwise a whole number below the low 32 bits
// of trunc(t), read as signed. Beyond ±2^63 (and for NaN) t has no 64-bit
// integer part: the draw still happens, the value is 0 with EvalError 2.
double MonteCarlo(double t, InterpreterGlobals& g) {
  const std::uint32_t s = Draw(g);
  if (t == 0) return s / 0x1p32;
  if (!(std::fabs(t) < 0x1p63)) return DomainError(g);
  const auto range = static_cast<std::uint32_t>(static_cast<std::int64_t>(t));
  const auto scaled = static_cast<std::uint32_t>(std::uint64_t{s} * range >> 32);
  return static_cast<std::int32_t>(scaled);
}

// --- User functions -------------------------------------------------------------

// A text that calls itself, directly or through another, would recurse
// without end; eight running calls are far more than any sensible nesting.
constexpr int MaxUserCallDepth = 8;

// Eight levels still allow a number of calls exponential in the text: a
// text calling F1 twenty times makes 20^8 calls, hours of reading. A
// thousand calls of texts full of special functions still take well under
// a second.
constexpr int MaxUserCallsPerEvaluation = 1000;

class UserCallLevel {
 public:
  explicit UserCallLevel(InterpreterGlobals& g) : g_(g) { ++g_.UserCallDepth; }
  ~UserCallLevel() { --g_.UserCallDepth; }
  UserCallLevel(const UserCallLevel&) = delete;
  UserCallLevel& operator=(const UserCallLevel&) = delete;

 private:
  InterpreterGlobals& g_;
};

// A complete evaluation of its own with t as X. It shares the globals, so
// it starts by clearing EvalError and a ";" in its text changes ParamP for
// the caller too.
template <int Index>
double UserFunction(double t, InterpreterGlobals& g) {
  if (g.UserCallDepth >= MaxUserCallDepth || g.UserCalls >= MaxUserCallsPerEvaluation) {
    g.EvalError = 1;
    return 0;
  }
  ++g.UserCalls;
  const UserCallLevel level(g);
  return EvalExpression(g.UserFunctions[Index], t, g);
}

// --- Special functions -----------------------------------------------------------

// The routine writes its own failure code (Gamma 4, the integrals 2).
template <double (*Routine)(double, std::uint8_t&)>
double Reporting(double t, InterpreterGlobals& g) {
  return Routine(t, g.EvalError);
}

// The dispatcher clears EvalError first, so afterwards it is 4 if the
// routine failed and 0 otherwise, whatever the argument reported.
template <std::uint8_t Kind>
double Dispatched(double t, InterpreterGlobals& g) {
  bool failed = false;
  const double v = SpecialFunction(Kind, t, 0, failed, g.EvalError);
  if (failed) g.EvalError = 4;
  return v;
}

// B(t, ParamP) from three Gamma values; each failing one sets EvalError 4.
double Beta(double t, InterpreterGlobals& g) {
  const double p = g.ParamP;
  const double whole = Gamma(Stored(Extended(t) + p), g.EvalError);
  if (whole == 0) {
    g.EvalError = 4;
    return 0;
  }
  const double first = Gamma(t, g.EvalError);
  const double second = Gamma(p, g.EvalError);
  return Stored(Extended(first) * second / whole);
}

struct AiryValues {
  double ai = 0;
  double bi = 0;
};

template <double AiryValues::*Part>
double AiryFunction(double t, InterpreterGlobals&) {
  AiryValues v;
  Airy(t, v.ai, v.bi);
  return v.*Part;
}

struct JacobiValues {
  double sn = 0;
  double cn = 0;
  double dn = 0;
};

// The modulus is VarQ, which the plotter sets to each sample's y.
template <double JacobiValues::*Part>
double JacobiFunction(double t, InterpreterGlobals& g) {
  const double complementary = Stored(1 - Extended(g.VarQ) * g.VarQ);
  JacobiValues v;
  JacobiElliptic(t, complementary, v.sn, v.cn, v.dn);
  return v.*Part;
}

constexpr FunctionEntry Rows[] = {
    {"INT", nullptr, Int},
    {"FRAC", BeyondFracRange, Frac},
    {"SGN", nullptr, Sgn},
    {"VORZEICHEN", nullptr, Sgn},
    {"HEAVISIDE", nullptr, Heaviside},
    {"TIME", NotFinite, Time},
    {"EULERPHI", nullptr, EulerPhi},
    {"GAUSS", nullptr, Gauss},
    {"GSUMME", nullptr, GaussSum},
    {"MCARLO", nullptr, MonteCarlo},
    {"F1", nullptr, UserFunction<0>},
    {"F2", nullptr, UserFunction<1>},
    {"F3", nullptr, UserFunction<2>},
    {"F4", nullptr, UserFunction<3>},
    {"F5", nullptr, UserFunction<4>},
    {"GAMMA", nullptr, Reporting<Gamma>},
    {"BETA", nullptr, Beta},
    {"GAMMALN", nullptr, Dispatched<KindLnGamma>},
    {"DIGAMMA", nullptr, Dispatched<KindDigamma>},
    {"BESSJ0", nullptr, Dispatched<KindBesselJ0>},
    {"BESSJ1", nullptr, Dispatched<KindBesselJ1>},
    {"SI", nullptr, Reporting<SineIntegral>},
    {"CI", nullptr, Reporting<CosineIntegral>},
    {"EI", nullptr, Reporting<ExpIntegral>},
    {"AI", nullptr, AiryFunction<&AiryValues::ai>},
    {"BI", nullptr, AiryFunction<&AiryValues::bi>},
    {"SN", nullptr, JacobiFunction<&JacobiValues::sn>},
    {"CN", nullptr, JacobiFunction<&JacobiValues::cn>},
    {"DN", nullptr, JacobiFunction<&JacobiValues::dn>},
};

}  // namespace

std::span<const FunctionEntry> FurtherFunctions() { return Rows; }

void BeginEvaluation(InterpreterGlobals& g) {
  g.EvalError = 0;
  if (g.UserCallDepth == 0) g.UserCalls = 0;
}

}  // namespace orvana
