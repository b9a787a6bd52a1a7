// The kernels of kernels.h compiled with fused multiply-adds, for
// processors that have them; same bits as the plain kernels.
#pragma once

#include <cstddef>

#include "elementary/hyperbolic.h"
#include "elementary/kernels/double_double.h"
#include "elementary/sine_cosine.h"

namespace orvana::fast {

// Whether the processor has AVX2 and FMA, checked once.
bool FusedKernelsAvailable();

// Call only where FusedKernelsAvailable().
bool FusedSineOrCosine(double t, bool cosine, double& out);
bool FusedTrigonometricRatio(double t, Ratio ratio, double& out);
bool FusedExponential(double t, double& out);
bool FusedLogarithm(double t, double& out);
bool FusedScaledLogarithm(double t, DoubleDouble factor, double& out);
bool FusedPower(double x, double exponent, double bound, double& out, bool& beyond);

// The kernels over in[0 .. n) four lanes at a time with AVX2: out[i] stands
// where fallback[i] is false, the others need the extended routine. Return
// how many those are. `in` and `out` must not overlap.
std::size_t SineOrCosineLanes(const double* in, double* out, std::size_t n, bool cosine, bool* fallback);
std::size_t ExponentialLanes(const double* in, double* out, std::size_t n, bool* fallback);
std::size_t LogarithmLanes(const double* in, double* out, std::size_t n, bool* fallback);
// PowerOfPositive per element; out[i] is 0 where beyond[i].
std::size_t PowerLanes(const double* x, const double* exponent, double bound, double* out, bool* beyond,
                       std::size_t n, bool* fallback);

// Call only where FusedKernelsAvailable().
bool FusedHyperbolic(double t, Hyperbolic function, double& out);

}  // namespace orvana::fast
