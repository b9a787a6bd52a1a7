// Each fast routine in its forms: Plain and Fused, the double-double kernel
// without and with fused products (the same bits), and Rounded, the
// extended-precision routine rounded to double, which is the meaning. A
// kernel declines (returns false) where its rounding test does not prove
// that its value is Rounded's.
#pragma once

#include <cmath>
#include <cstddef>

#include "elementary/exp_log.h"
#include "elementary/extended.h"
#include "elementary/hyperbolic.h"
#include "elementary/kernels/fused.h"
#include "elementary/kernels/hyperbolic.h"
#include "elementary/kernels/kernels.h"
#include "elementary/kernels/roots_powers.h"
#include "elementary/sine_cosine.h"

namespace orvana {

// The kernel's value where it proves its bits, Rounded's elsewhere, and
// wherever the floating-point state is not the one the kernels are proven
// in. The fused kernel runs where the processor has FMA and AVX2.
template <class Form, class... Arguments>
inline auto FastOrExtended(Arguments... arguments) {
  decltype(Form::Rounded(arguments...)) out{};
  if (fast::PlainEnvironment() &&
      (fast::FusedKernelsAvailable() ? Form::Fused(arguments..., out) : Form::Plain(arguments..., out)))
    return out;
  return Form::Rounded(arguments...);
}

namespace forms {

struct Sine {
  static bool Plain(double t, double& out) { return fast::SineOrCosine<false>(t, false, out); }
  static bool Fused(double t, double& out) { return fast::FusedSineOrCosine(t, false, out); }
  static std::size_t Lanes(const double* in, double* out, std::size_t n, bool* fallback) {
    return fast::SineOrCosineLanes(in, out, n, false, fallback);
  }
  static double Rounded(double t) { return Stored(ExtendedSine(t)); }
};

struct Cosine {
  static bool Plain(double t, double& out) { return fast::SineOrCosine<false>(t, true, out); }
  static bool Fused(double t, double& out) { return fast::FusedSineOrCosine(t, true, out); }
  static std::size_t Lanes(const double* in, double* out, std::size_t n, bool* fallback) {
    return fast::SineOrCosineLanes(in, out, n, true, fallback);
  }
  static double Rounded(double t) { return Stored(ExtendedCosine(t)); }
};

struct TrigonometricRatio {
  static bool Plain(double t, Ratio ratio, RatioValue& out) {
    out.defined = true;
    return fast::TrigonometricRatio<false>(t, ratio, out.value);
  }
  static bool Fused(double t, Ratio ratio, RatioValue& out) {
    out.defined = true;
    return fast::FusedTrigonometricRatio(t, ratio, out.value);
  }
  static RatioValue Rounded(double t, Ratio ratio) {
    switch (ratio) {
      case Ratio::Tangent:
        return {ExtendedCosine(t) == 0 ? 0 : Stored(std::tan(Extended(t))), true};
      case Ratio::Cotangent: {
        const Extended s = ExtendedSine(t);
        return {s == 0 ? 0 : Stored(ExtendedCosine(t) / s), true};
      }
      case Ratio::Secant:
        return Reciprocal(ExtendedCosine(t));
      case Ratio::Cosecant:
        return Reciprocal(ExtendedSine(t));
    }
    return {0, false};
  }
  static RatioValue Reciprocal(Extended denominator) {
    if (denominator == 0) return {0, false};
    return {Stored(1 / denominator), true};
  }
};

struct Exponential {
  static bool Plain(double t, double& out) { return fast::Exponential<false>(t, out); }
  static bool Fused(double t, double& out) { return fast::FusedExponential(t, out); }
  static std::size_t Lanes(const double* in, double* out, std::size_t n, bool* fallback) {
    return fast::ExponentialLanes(in, out, n, fallback);
  }
  static double Rounded(double t) { return Stored(std::exp(Extended(t))); }
};

struct Logarithm {
  static bool Plain(double t, double& out) { return fast::Logarithm<false>(t, out); }
  static bool Fused(double t, double& out) { return fast::FusedLogarithm(t, out); }
  static std::size_t Lanes(const double* in, double* out, std::size_t n, bool* fallback) {
    return fast::LogarithmLanes(in, out, n, fallback);
  }
  static double Rounded(double t) { return Stored(std::log(Extended(t))); }
};

// logl(t)·factor; the kernels take the factor as hi + lo, exactly (64 bits
// fit in two doubles).
struct ScaledLogarithm {
  static fast::DoubleDouble Split(Extended factor) {
    const double hi = Stored(factor);
    return {hi, Stored(factor - hi)};
  }
  static bool Plain(double t, Extended factor, double& out) {
    return fast::ScaledLogarithm<false>(t, Split(factor), out);
  }
  static bool Fused(double t, Extended factor, double& out) {
    return fast::FusedScaledLogarithm(t, Split(factor), out);
  }
  static double Rounded(double t, Extended factor) { return Stored(std::log(Extended(t)) * factor); }
};

// e^y with y = exponent·logl(x), or `beyond` where |y| > bound. The kernels
// take only a bound that is a double.
struct PowerOfPositive {
  template <bool (*Kernel)(double, double, double, double&, bool&)>
  static bool Run(double x, double exponent, Extended bound, PowerValue& out) {
    const double b = Stored(bound);
    if (b != bound || !Kernel(x, exponent, b, out.value, out.beyond)) return false;
    if (out.beyond) out.value = 0;
    return true;
  }
  static bool Plain(double x, double exponent, Extended bound, PowerValue& out) {
    return Run<fast::PowerOfPositive<false>>(x, exponent, bound, out);
  }
  static bool Fused(double x, double exponent, Extended bound, PowerValue& out) {
    return Run<fast::FusedPower>(x, exponent, bound, out);
  }
  static PowerValue Rounded(double x, double exponent, Extended bound) {
    const Extended y = Extended(exponent) * std::log(Extended(x));
    if (std::fabs(y) > bound) return {0, true};
    return {Stored(std::exp(y)), false};
  }
};

struct Hyperbolic {
  static bool Plain(double t, orvana::Hyperbolic function, double& out) {
    return fast::HyperbolicKernel<false>(t, function, out);
  }
  static bool Fused(double t, orvana::Hyperbolic function, double& out) {
    return fast::FusedHyperbolic(t, function, out);
  }
  static double Rounded(double t, orvana::Hyperbolic function) {
    const Extended up = std::exp(Extended(t));
    const Extended down = std::exp(-Extended(t));
    switch (function) {
      case orvana::Hyperbolic::Sine: return Stored((up - down) / 2);
      case orvana::Hyperbolic::Cosine: return Stored((up + down) / 2);
      case orvana::Hyperbolic::Tangent: return Stored((up - down) / (up + down));
    }
    return 0;
  }
};

// --- Roots, powers of a base, the normal density, logarithm to a base ------

// e^y with y = logl(t)/order, the quotient one extended operation: W3 and W4
// (order 3 or 4), whose exponent has no bound.
struct RootOfOrder {
  static bool Plain(double t, double order, double& out) { return fast::CubeOrFourthRoot<false>(t, order, out); }
  static bool Fused(double t, double order, double& out) { return fast::FusedCubeOrFourthRoot(t, order, out); }
  static double Rounded(double t, double order) { return Stored(std::exp(std::log(Extended(t)) / order)); }
};

// The same with `beyond` where |y| >= bound (WP), which the kernels, as the
// power's, decide only away from the bound; bound <= their range.
struct BoundedRoot {
  static bool Plain(double t, double order, double bound, PowerValue& out) {
    return PowerOfPositive::Run<fast::BoundedRoot<false>>(t, order, bound, out);
  }
  static bool Fused(double t, double order, double bound, PowerValue& out) {
    return PowerOfPositive::Run<fast::FusedBoundedRoot>(t, order, bound, out);
  }
  static PowerValue Rounded(double t, double order, double bound) {
    const Extended y = std::log(Extended(t)) / order;
    if (std::fabs(y) >= bound) return {0, true};
    return {Stored(std::exp(y)), false};
  }
};

// e^y with y = t·logl(base), the power rule's product (EXPP), and `beyond`
// where y >= bound (<= the kernels' range); below -bound the value is still
// computed. y has the sign of t·ln(base), so the power kernel is asked for
// the bound only where y is positive; where y is negative, for its range,
// and beyond that the extended formula computes the value.
struct PowerOfBase {
  template <bool (*Kernel)(double, double, double, double&, bool&)>
  static bool Run(double base, double t, double bound, PowerValue& out) {
    const bool positive = (t > 0) == (base > 1);
    return PowerOfPositive::Run<Kernel>(base, t, positive ? bound : fast::ExponentLimit, out) &&
           (positive || !out.beyond);
  }
  static bool Plain(double base, double t, double bound, PowerValue& out) {
    return Run<fast::PowerOfPositive<false>>(base, t, bound, out);
  }
  static bool Fused(double base, double t, double bound, PowerValue& out) {
    return Run<fast::FusedPower>(base, t, bound, out);
  }
  static PowerValue Rounded(double base, double t, double bound) {
    const Extended y = Extended(t) * std::log(Extended(base));
    if (y >= bound) return {0, true};
    return {Stored(std::exp(y)), false};
  }
};

struct Gauss {
  static bool Plain(double t, double& out) { return fast::Gauss<false>(t, out); }
  static bool Fused(double t, double& out) { return fast::FusedGauss(t, out); }
  static double Rounded(double t) { return Stored(std::exp(-(Extended(t) * t) / 2) / fast::GaussDivisor); }
};

struct LogarithmToBase {
  static bool Plain(double t, double base, double& out) { return fast::LogarithmToBase<false>(t, base, out); }
  static bool Fused(double t, double base, double& out) { return fast::FusedLogarithmToBase(t, base, out); }
  static double Rounded(double t, double base) { return Stored(std::log(Extended(t)) / std::log(Extended(base))); }
};

}  // namespace forms
}  // namespace orvana
