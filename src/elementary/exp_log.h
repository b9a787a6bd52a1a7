// The language's exponential, logarithm and power: the extended-precision
// routine rounded to double. Each first tries a double-double kernel whose
// result is proven to round to the same double (kernels/kernels.h) and
// takes the extended routine where that proof does not go through.
#pragma once

namespace orvana {

// expl(t) rounded to double.
double Exponential(double t);

// logl(t) rounded to double.
double Logarithm(double t);

// logl(t)·factor, formed in extended precision, rounded to double.
double ScaledLogarithm(double t, long double factor);

// e^y with y = exponent·logl(x) formed in extended precision, for x > 0;
// beyond: |y| > bound, and then the value is 0 (not computed).
struct PowerValue {
  double value;
  bool beyond;
};
PowerValue PowerOfPositive(double x, double exponent, long double bound);

}  // namespace orvana
