// How far each special-function routine may lie from the true function: the
// assumption behind the interval enclosures of the special functions.
//
// Every bound reads |computed - true| <= Relative * |true| + Absolute, where
// Absolute may grow with the argument (a phase or a large term rounded). Each
// is measured by tests/special/accuracy_test.cpp against mpmath reference
// values (tests/special/reference/): "measured" below is the largest error
// found there, the stated bound leaves the margin given. Bounds derived from
// the arithmetic (rather than fitted) say so.
#pragma once

#include <algorithm>
#include <cmath>

namespace orvana::error_bounds {

struct Bound {
  double Relative = 0;
  double Absolute = 0;
};

inline double Allowed(Bound b, double trueValue) { return b.Relative * std::fabs(trueValue) + b.Absolute; }

// --- Gamma family ----------------------------------------------------------------

// GAMMA wherever it computes: the polynomial's relative error (its maximum
// on [0, 1], found on a grid of 20001 points, is 2.435e-7; measured 2.44e-7;
// margin 1.2x over both, far above the reduction's rounding); the absolute
// part covers results whose reduction passed through subnormal numbers
// (derived: below 2e-307).
inline constexpr Bound Gamma{3e-7, 1e-300};

// GAMMALN, the series' own error away from the poles, by piece of the
// argument: above 0 (measured 2.09e-10, margin 1.5x), on (-2, -1) (measured
// 3.2e-8, margin 1.5x), on (-4, -3) (measured 2.2e-3, margin 1.4x; the
// series is not made for negative arguments).
inline constexpr double LnGammaPositive = 3e-10;
inline constexpr double LnGammaBetweenMinusTwoAndMinusOne = 5e-8;
inline constexpr double LnGammaBetweenMinusFourAndMinusThree = 3e-3;
// GAMMALN near a pole n = 0, -1, ..., -4: the argument x + n is formed by a
// chain of rounded additions whose error (derived: at most 3 * 2^-50) becomes
// a relative error of the term c / (x + n); the bound is this constant over
// the distance |x + n|.
inline constexpr double LnGammaPoleRounding = 4e-15;

// The piece's constant for x, to which the pole term is added.
inline double LnGammaPiece(double x) {
  return x > 0 ? LnGammaPositive : x > -2 ? LnGammaBetweenMinusTwoAndMinusOne : LnGammaBetweenMinusFourAndMinusThree;
}

// `distance`: from x to the nearest of 0, -1, ..., -4.
inline double LnGammaAbsolute(double piece, double distance) { return piece + LnGammaPoleRounding / distance; }

// DIGAMMA above 1e-5: recurrence and asymptotic series (measured 4.8e-14
// relative, 1.1e-15 absolute near the zero at 1.46; margin 2x and 4x).
inline constexpr Bound DigammaPositive{1e-13, 4e-15};
// DIGAMMA at or below 1e-5: -gamma - 1/x leaves out zeta(2) x = 1.645 x
// (derived; measured 1.64 x; taken 1.8 x), plus the rounding of 1/x.
inline constexpr double DigammaSmallSlope = 1.8;
inline constexpr double DigammaSmallRelative = 1e-15;
// DIGAMMA below 0, by reflection: a relative error of the cotangent term
// pi cot(pi x) (at most pi / |sin(pi x)|) and of psi(1 - x) (at most
// ln(2 - x) + 1), and the phase pi (1 - x) rounded in extended precision
// (derived: 3.4e-19 |1 - x|, which the cotangent turns into
// pi 3.4e-19 |1 - x| / sin^2; taken 4x). The largest error found, down to
// -1e9, is 0.15 of the bound; beyond -1e9 no bound is stated.
inline constexpr double DigammaReflectionRelative = 1e-13;
inline constexpr double DigammaPhase = 4.3e-18;

// For x < 0 with |x| <= `size` and |sin(pi x)| >= `sine`.
inline double DigammaReflectionAbsolute(double size, double sine) {
  return DigammaReflectionRelative * (3.1415926535897932 / sine + std::log(2 + size) + 1) +
         DigammaPhase * (1 + size) / (sine * sine);
}

// --- Bessel J0 and J1 --------------------------------------------------------------

// Below |x| = 8, the rational functions (measured 4.91e-9 for J0, 5.02e-9
// for J1; margin 1.4x).
inline constexpr double BesselSmall = 7e-9;
// From |x| = 8 on, relative to the amplitude sqrt(2 / (pi |x|)): the fit and
// the nine-digit phase constants (measured 6.7e-10 for J0, 9.2e-10 for J1,
// margin 2x), and the phase |x| - c rounded to a double (derived: 2^-53 |x|,
// taken 2x).
inline constexpr double BesselLargeFit = 2e-9;
inline constexpr double BesselLargePhase = 0x1p-52;

inline double BesselAmplitude(double x) { return std::sqrt(0.63661977236758134 / std::fabs(x)); }

// From |x| = 8 on, for |x| in [lo, hi].
inline double BesselLargeAbsolute(double lo, double hi) {
  return BesselAmplitude(lo) * (BesselLargeFit + BesselLargePhase * hi);
}

// --- Si, Ci, Ei ------------------------------------------------------------------------

// The series stop once a term changes the sum by less than 1e-4, and CI and
// EI keep their shortened Euler constants: a constant part (measured below
// x = 25: Si 1.04e-5, Ci 1.45e-5, Ei 4.85e-5; margin 2x). The terms grow to
// about e^x / x before they fall, each carrying the rounding of its
// logarithm: a part growing as e^x (fitted above x = 25; with both parts the
// largest error found is 0.52 of the bound for Si and Ci, 0.45 for Ei).
inline constexpr double SineIntegralStop = 2e-5;
inline constexpr double CosineIntegralStop = 3e-5;
inline constexpr double ExpIntegralStop = 1e-4;
inline constexpr double SineCosineIntegralGrowth = 2e-17;
inline constexpr double ExpIntegralGrowth = 1e-15;

inline double IntegralAbsolute(double stop, double growth, double x) { return stop + growth * std::exp(x); }

// --- Airy Ai and Bi ----------------------------------------------------------------------

// Series region of Ai, -2.09 to 2.09 (measured 5.2e-10, margin 2x).
inline constexpr double AiSeries = 1e-9;
// Series region of Bi, -2.09 to 8.3203353 (measured 5.7e-9 relative and
// 1.5e-9 absolute; margin 2x).
inline constexpr Bound BiSeries{1.2e-8, 3e-9};
// Exponential forms: Ai above 2.09, Bi above 8.3203353 (measured 1.4e-14 and
// 7e-10 relative; margin 2x, 1.5x).
inline constexpr Bound AiExponential{3e-14, 0};
inline constexpr Bound BiExponential{1e-9, 0};
// Oscillatory forms below -2.09, relative to the amplitude |x|^(-1/4) /
// sqrt(pi): the fit (measured above -60: 5.2e-14 for Ai, 6.1e-14 for Bi;
// margin 3x) and the phase 2/3 |x|^(3/2) rounded to a double (derived: 2^-53
// per rounding, three of them, taken 2x; the largest error found beyond -60
// is 0.24 of the bound).
inline constexpr double AiryOscillatoryFit = 2e-13;
inline constexpr double AiryOscillatoryPhase = 0x1p-50;

inline double AiryAmplitude(double x) { return 0.56418958354775628 / std::sqrt(std::sqrt(std::fabs(x))); }

inline double AiryZeta(double x) { return 2.0 / 3 * std::fabs(x) * std::sqrt(std::fabs(x)); }

// Below -2.09, for |x| in [lo, hi].
inline double AiryOscillatoryAbsolute(double lo, double hi) {
  return AiryAmplitude(lo) * (AiryOscillatoryFit + AiryOscillatoryPhase * AiryZeta(hi));
}

// --- Jacobi sn, cn, dn ------------------------------------------------------------------

// The AGM stops at a relative difference of 3e-4, which leaves an error of
// about 1e-8 in the scale of the argument: an absolute error growing with the
// argument as the routine scales it, |u| max(1, |k|) (measured 5e-9 (1 +
// |u| max(1, |k|)), margin 2x).
inline constexpr double JacobiScale = 1e-8;

// The argument as the routine scales it: |u| max(1, |k|), |k|^2 = |1 - mc|.
inline double JacobiScaled(double u, double mc) { return std::fabs(u) * std::max(1.0, std::sqrt(std::fabs(1 - mc))); }

inline double JacobiAbsolute(double scaled) { return JacobiScale * (1 + scaled); }

}  // namespace orvana::error_bounds
