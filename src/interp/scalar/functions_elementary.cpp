// Powers, roots, exponentials, logarithms, trigonometric functions in radians
// and degrees, their inverses, hyperbolic functions and their inverses.
//
// Each formula runs in extended precision and is rounded to double once, when
// its value is stored; a value that the algorithm names (a reduced angle, the
// arc tangent of ARCSEC) is stored as a double before it is used further.
#include <cmath>
#include <numbers>

#include "elementary/exp_log.h"
#include "elementary/extended.h"
#include "elementary/hyperbolic.h"
#include "elementary/roots_powers.h"
#include "elementary/sine_cosine.h"
#include "interp/scalar/function_table.h"

namespace orvana {
namespace {

constexpr Extended ExtendedPi = std::numbers::pi_v<Extended>;

// --- Domain tests ---------------------------------------------------------

bool NotPositive(double t) { return t <= 0; }
bool Negative(double t) { return t < 0; }
bool BeyondOne(double t) { return std::fabs(t) > 1; }
bool InsideOne(double t) { return std::fabs(t) < 1; }
bool NotInsideOne(double t) { return std::fabs(t) >= 1; }
bool BelowOne(double t) { return t < 1; }

// --- Powers, roots and exponentials ---------------------------------------

double Sqr(double t, InterpreterGlobals& g) {
  if (t == 0) return 0;
  if (std::fabs(t) >= OverflowLimit) {
    g.EvalError = 2;
    return OverflowLimit;
  }
  return Stored(Extended(t) * t);
}

// A negative radicand gives 2 and no error.
double Sqrt(double t, InterpreterGlobals&) {
  if (t < 0) return 2;
  return Stored(std::sqrt(Extended(t)));
}

// Roots are defined through logarithm and exponential (RootOfOrder), not
// through a power routine.
double CubeRoot(double t, InterpreterGlobals&) {
  if (t > 0) return RootOfOrder(t, 3);
  if (t == 0) return 0;
  return -RootOfOrder(-t, 3);
}

double FourthRoot(double t, InterpreterGlobals&) {
  if (t == 0) return 0;
  return RootOfOrder(t, 4);
}

// The root of order ParamP; a negative order is allowed.
double RootP(double t, InterpreterGlobals& g) {
  if (g.ParamP == 0) return DomainError(g);
  const PowerValue root = BoundedRoot(t, g.ParamP, 50);
  return root.beyond ? DomainError(g) : root.value;
}

double Exp(double t, InterpreterGlobals& g) {
  if (t > 50) {
    t = 50;
    g.EvalError = 4;
  } else if (t < -50) {
    t = -50;
    g.EvalError = 4;
  }
  return Exponential(t);
}

// ParamP to the power t; no lower bound, a very negative exponent gives 0.
double ExpP(double t, InterpreterGlobals& g) {
  if (g.ParamP <= 0) return DomainError(g);
  const PowerValue power = PowerOfBase(g.ParamP, t, 50);
  return power.beyond ? DomainError(g) : power.value;
}

// --- Logarithms -------------------------------------------------------------

double Ln(double t, InterpreterGlobals&) { return Logarithm(t); }

double Lg(double t, InterpreterGlobals&) { return ScaledLogarithm(t, LgFactor); }
double Ld(double t, InterpreterGlobals&) { return ScaledLogarithm(t, LdFactor); }

double LogP(double t, InterpreterGlobals& g) {
  if (g.ParamP <= 0 || g.ParamP == 1) return DomainError(g);
  return LogarithmToBase(t, g.ParamP);
}

double Abs(double t, InterpreterGlobals&) { return std::fabs(t); }

// --- Trigonometric functions ------------------------------------------------

// Sine and cosine are 0 from 2^63 on, which makes TAN and COT 0 and SEC and
// CSC fail there.
double Sin(double t, InterpreterGlobals&) { return Sine(t); }
double Cos(double t, InterpreterGlobals&) { return Cosine(t); }

// TAN and COT are 0 where their denominator is 0; SEC and CSC fail there.
template <Ratio R>
double RatioOf(double t, InterpreterGlobals& g) {
  const RatioValue r = TrigonometricRatio(R, t);
  return r.defined ? r.value : DomainError(g);
}

constexpr Computation Tan = RatioOf<Ratio::Tangent>;
constexpr Computation Cot = RatioOf<Ratio::Cotangent>;
constexpr Computation Sec = RatioOf<Ratio::Secant>;
constexpr Computation Csc = RatioOf<Ratio::Cosecant>;

// The angle in radians is stored before the function of it is taken, so
// TANW(90) sees the double nearest pi/2, whose cosine is not 0.
template <Computation InRadians>
double InDegrees(double t, InterpreterGlobals& g) {
  return InRadians(Radians(t), g);
}

// --- Inverse trigonometric functions ----------------------------------------

// Beyond ±1 the value is 2, without error.
double ArcSin(double t, InterpreterGlobals&) {
  if (t == 1) return Stored(ExtendedPi / 2);
  if (t == -1) return Stored(-ExtendedPi / 2);
  if (std::fabs(t) > 1) return 2;
  return Stored(std::asin(Extended(t)));
}

double ArcCos(double t, InterpreterGlobals&) { return Stored(std::acos(Extended(t))); }
double ArcTan(double t, InterpreterGlobals&) { return Stored(std::atan(Extended(t))); }

// Follows the arc tangent's branches: negative arguments give negative values.
double ArcCot(double t, InterpreterGlobals&) {
  if (std::fabs(t) > 1e-10L) return Stored(std::atan(1 / Extended(t)));
  return Stored(ExtendedPi / 2 - std::atan(Extended(t)));
}

double ArcSec(double t, InterpreterGlobals&) {
  const double a = Stored(std::atan(std::sqrt((Extended(t) - 1) * (Extended(t) + 1))));
  if (t <= -1) return Stored(ExtendedPi - a);
  return a;
}

double ArcCsc(double t, InterpreterGlobals&) { return Stored(std::asin(1 / Extended(t))); }

// Range [0, pi): negative arc tangents move up by pi.
double ArcTanW(double t, InterpreterGlobals&) {
  const double a = Stored(std::atan(Extended(t)));
  if (a < 0) return Stored(a + ExtendedPi);
  return a;
}

// A negative argument gives pi/2 - arcsin t, not pi + arcsin t.
double ArcSinW(double t, InterpreterGlobals&) {
  if (t == 1 || t == -1) return Stored(ExtendedPi / 2);
  const Extended x = t;
  const double a = Stored(std::atan(x / std::sqrt(1 - x * x)));
  if (a < 0) return Stored(ExtendedPi / 2 - a);
  return a;
}

// --- Hyperbolic functions and their inverses --------------------------------

bool HyperbolicOverflow(double t) { return std::fabs(t) >= 50; }

// Beyond ±50 the value is +1e10 for either sign.
double Sinh(double t, InterpreterGlobals& g) {
  if (HyperbolicOverflow(t)) {
    g.EvalError = 2;
    return OverflowLimit;
  }
  return HyperbolicFunction(Hyperbolic::Sine, t);
}

double Cosh(double t, InterpreterGlobals& g) {
  if (HyperbolicOverflow(t)) {
    g.EvalError = 2;
    return OverflowLimit;
  }
  return HyperbolicFunction(Hyperbolic::Cosine, t);
}

// Code 1 here, not 2 as for SINH and COSH.
double Tanh(double t, InterpreterGlobals& g) {
  if (HyperbolicOverflow(t)) {
    g.EvalError = 1;
    return OverflowLimit;
  }
  return HyperbolicFunction(Hyperbolic::Tangent, t);
}

// Below about -4.3e9 the sum t + sqrt(t^2 + 1) cancels to 0, where the
// logarithm has no value; there the odd symmetry gives it instead.
double ArSinh(double t, InterpreterGlobals&) {
  const Extended x = t;
  const Extended root = std::sqrt(x * x + 1);
  const Extended sum = x + root;
  if (sum > 0) return Stored(std::log(sum));
  return Stored(-std::log(root - x));
}

double ArCosh(double t, InterpreterGlobals&) {
  const Extended x = t;
  return Stored(std::log(x + std::sqrt(x * x - 1)));
}

double ArTanh(double t, InterpreterGlobals&) {
  const Extended x = t;
  return Stored(std::log((1 + x) / (1 - x)) / 2);
}

constexpr FunctionEntry Rows[] = {
    {"SQR", nullptr, Sqr},
    {"SQRT", nullptr, Sqrt},
    {"WURZEL", nullptr, Sqrt},
    {"WURZEL3", nullptr, CubeRoot},
    {"W3", nullptr, CubeRoot},
    {"WURZEL4", Negative, FourthRoot},
    {"W4", Negative, FourthRoot},
    {"WP", NotPositive, RootP},
    {"EXP", nullptr, Exp},
    {"EHOCH", nullptr, Exp},
    {"EXPP", nullptr, ExpP},
    {"LN", NotPositive, Ln},
    {"LG", NotPositive, Lg},
    {"LD", NotPositive, Ld},
    {"LOG", NotPositive, LogP},
    {"ABS", nullptr, Abs},
    {"SIN", nullptr, Sin},
    {"COS", nullptr, Cos},
    {"TAN", nullptr, Tan},
    {"COT", nullptr, Cot},
    {"SEC", nullptr, Sec},
    {"CSC", nullptr, Csc},
    {"SINW", nullptr, InDegrees<Sin>},
    {"COSW", nullptr, InDegrees<Cos>},
    {"TANW", nullptr, InDegrees<Tan>},
    {"COTW", nullptr, InDegrees<Cot>},
    {"ARCSIN", nullptr, ArcSin},
    {"ARCCOS", BeyondOne, ArcCos},
    {"ARCTAN", nullptr, ArcTan},
    {"ARCCOT", nullptr, ArcCot},
    {"ARCSEC", InsideOne, ArcSec},
    {"ARCCSC", InsideOne, ArcCsc},
    {"ARCTANW", nullptr, ArcTanW},
    {"ARCSINW", BeyondOne, ArcSinW},
    {"SINH", nullptr, Sinh},
    {"COSH", nullptr, Cosh},
    {"TANH", nullptr, Tanh},
    {"ARSINH", nullptr, ArSinh},
    {"ARCOSH", BelowOne, ArCosh},
    {"ARTANH", NotInsideOne, ArTanh},
};

}  // namespace

double Radians(double degrees) { return Stored(Extended(degrees) * ExtendedPi / 180); }

std::span<const FunctionEntry> ElementaryFunctions() { return Rows; }

}  // namespace orvana
