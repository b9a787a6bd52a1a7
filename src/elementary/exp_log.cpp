#include "elementary/exp_log.h"

#include <cmath>

#include "elementary/extended.h"
#include "elementary/kernels/fused.h"
#include "elementary/kernels/kernels.h"

namespace orvana {
namespace {

using fast::FusedKernelsAvailable;

// The factor as hi + lo, exactly: 64 bits fit in two doubles.
fast::DoubleDouble Split(Extended factor) {
  const double hi = static_cast<double>(factor);
  return {hi, static_cast<double>(factor - hi)};
}

}  // namespace

double Exponential(double t) {
  double out = 0;
  if (fast::PlainEnvironment() &&
      (FusedKernelsAvailable() ? fast::FusedExponential(t, out) : fast::Exponential<false>(t, out)))
    return out;
  return static_cast<double>(std::exp(Extended(t)));
}

double Logarithm(double t) {
  double out = 0;
  if (fast::PlainEnvironment() &&
      (FusedKernelsAvailable() ? fast::FusedLogarithm(t, out) : fast::Logarithm<false>(t, out)))
    return out;
  return static_cast<double>(std::log(Extended(t)));
}

double ScaledLogarithm(double t, Extended factor) {
  double out = 0;
  const fast::DoubleDouble f = Split(factor);
  if (fast::PlainEnvironment() &&
      (FusedKernelsAvailable() ? fast::FusedScaledLogarithm(t, f, out) : fast::ScaledLogarithm<false>(t, f, out)))
    return out;
  return static_cast<double>(std::log(Extended(t)) * factor);
}

PowerValue PowerOfPositive(double x, double exponent, Extended bound) {
  double out = 0;
  bool beyond = false;
  const double b = static_cast<double>(bound);
  if (b == bound && fast::PlainEnvironment() &&
      (FusedKernelsAvailable() ? fast::FusedPower(x, exponent, b, out, beyond)
                               : fast::PowerOfPositive<false>(x, exponent, b, out, beyond)))
    return {beyond ? 0 : out, beyond};
  const Extended y = Extended(exponent) * std::log(Extended(x));
  if (std::fabs(y) > bound) return {0, true};
  return {static_cast<double>(std::exp(y)), false};
}

}  // namespace orvana
