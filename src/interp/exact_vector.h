// Sums, differences and products over arrays, four at a time with AVX2 and
// FMA, bit for bit what the extended-precision operation rounded to double
// gives. The vector result d is corrected from its exact error e: the
// extended-then-double result differs from d exactly when d's last bit is 1
// and |e| >= ulp(d) * (1/2 - 2^-12) (the exact result then rounds to the
// midpoint in extended precision, and the tie goes to d's even neighbour on
// the side of e). Non-finite results, tiny products and inexact tiny sums
// take the extended-precision path.
#pragma once

#include <cstddef>

namespace orvana::exact {

enum class Arith { Add, Subtract, Multiply };

// True when the CPU has AVX2 and FMA and the floating-point environment is
// the default one: rounding to nearest for SSE and x87, x87 precision 64
// bits, no flush-to-zero, no denormals-are-zero. The rule above holds only
// there.
bool VectorArithmeticUsable();

// Keeps the vector form off (false) or lets it run where usable (true, the
// default), for comparing both forms in tests and benchmarks.
void AllowVectorArithmetic(bool allowed);

// t[i] = l[i or 0] op r[i or 0] as long double, stored as double. Call only
// when VectorArithmeticUsable().
void Apply(Arith op, const double* l, bool leftVaries, const double* r, bool rightVaries, double* t, std::size_t n);

}  // namespace orvana::exact
