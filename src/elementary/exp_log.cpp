/*
 * Instantiates the kernel-or-extended choice for each function, so that callers need only plain
 * signatures.
 */
#include "elementary/exp_log.h"

#include "elementary/fast_or_extended.h"

namespace orvana {

double Exponential(double t) { return FastOrExtended<forms::Exponential>(t); }

double Logarithm(double t) { return FastOrExtended<forms::Logarithm>(t); }

double ScaledLogarithm(double t, long double factor) { return FastOrExtended<forms::ScaledLogarithm>(t, factor); }

PowerValue PowerOfPositive(double x, double exponent, long double bound) {
  // A bound that is not exactly a double makes the kernel decline.
  return FastOrExtended<forms::PowerOfPositive>(x, exponent, bound);
}

}  // namespace orvana
