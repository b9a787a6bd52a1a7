/*
 * Instantiates the root, density and logarithm kernels with Fma true, inside functions whose
 * target attribute permits AVX2 and FMA instructions; each wrapper only forwards its arguments and
 * returns the kernel's answer, false where the kernel declines.
 */
#include "elementary/kernels/roots_powers.h"

namespace orvana::fast {

// flatten inlines the kernels here, so that their products are fused.
[[gnu::target("avx2,fma"), gnu::flatten]] bool FusedCubeOrFourthRoot(double t, double order, double& out) {
  return CubeOrFourthRoot<true>(t, order, out);
}
[[gnu::target("avx2,fma"), gnu::flatten]] bool FusedBoundedRoot(double x, double order, double bound, double& out,
                                                                bool& beyond) {
  return BoundedRoot<true>(x, order, bound, out, beyond);
}
[[gnu::target("avx2,fma"), gnu::flatten]] bool FusedGauss(double t, double& out) { return Gauss<true>(t, out); }
[[gnu::target("avx2,fma"), gnu::flatten]] bool FusedLogarithmToBase(double x, double base, double& out) {
  return LogarithmToBase<true>(x, base, out);
}

}  // namespace orvana::fast
