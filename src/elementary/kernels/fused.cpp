/*
 * Compiles the scalar kernels for AVX2 and FMA, one wrapper for each. FusedKernelsAvailable must
 * be asked first, since these instructions fault on a processor without them. A wrapper returns
 * its kernel's verdict, and on false the caller takes the extended routine.
 */
#include "elementary/kernels/fused.h"

#include "elementary/kernels/hyperbolic.h"
#include "elementary/kernels/kernels.h"

namespace orvana::fast {

bool FusedKernelsAvailable() {
  // Both features are required because the target attribute below lets the compiler emit either.
  static const bool available = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
  return available;
}

// flatten inlines the kernels here, so that their products are fused.
[[gnu::target("avx2,fma"), gnu::flatten]] bool FusedSineOrCosine(double t, bool cosine, double& out) {
  return SineOrCosine<true>(t, cosine, out);
}
[[gnu::target("avx2,fma"), gnu::flatten]] bool FusedTrigonometricRatio(double t, Ratio ratio, double& out) {
  return TrigonometricRatio<true>(t, ratio, out);
}
[[gnu::target("avx2,fma"), gnu::flatten]] bool FusedExponential(double t, double& out) {
  return Exponential<true>(t, out);
}
[[gnu::target("avx2,fma"), gnu::flatten]] bool FusedLogarithm(double t, double& out) {
  return Logarithm<true>(t, out);
}
[[gnu::target("avx2,fma"), gnu::flatten]] bool FusedScaledLogarithm(double t, DoubleDouble factor, double& out) {
  return ScaledLogarithm<true>(t, factor, out);
}
[[gnu::target("avx2,fma"), gnu::flatten]] bool FusedPower(double x, double exponent, double bound, double& out,
                                                          bool& beyond) {
  return PowerOfPositive<true>(x, exponent, bound, out, beyond);
}

[[gnu::target("avx2,fma"), gnu::flatten]] bool FusedHyperbolic(double t, Hyperbolic function, double& out) {
  // Declines NaN, |t| from 50 on and, except for the cosine, |t| below 2^-6: t = 0.01 gives false
  // for the sine.
  return HyperbolicKernel<true>(t, function, out);
}

}  // namespace orvana::fast
