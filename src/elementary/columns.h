// Column forms of the language's sine, cosine, exponential and logarithm:
// out[i] gets exactly what Sine, Cosine, Exponential and Logarithm give for
// in[i]. The floating-point state is checked once per call; a processor
// with AVX2 and FMA runs the kernels with fused products. `in` and `out` may
// be the same array.
#pragma once

#include <cstddef>

#include "elementary/sine_cosine.h"

namespace orvana {

void SineBlock(const double* in, double* out, std::size_t n);
void CosineBlock(const double* in, double* out, std::size_t n);
void ExponentialBlock(const double* in, double* out, std::size_t n);
void LogarithmBlock(const double* in, double* out, std::size_t n);

// TrigonometricRatio (sine_cosine.h) per element.
void RatioBlock(Ratio ratio, const double* in, RatioValue* out, std::size_t n);

// PowerOfPositive (exp_log.h) per element: value[i] and beyond[i] for
// x[i] and exponent[i]. value, beyond and the arguments must not overlap.
void PowerOfPositiveBlock(const double* x, const double* exponent, long double bound, double* value, bool* beyond,
                          std::size_t n);

}  // namespace orvana
