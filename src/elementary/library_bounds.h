// The errors of the C library's extended-precision routines that results
// rest on: the fast kernels' rounding test (a kernel's value stands for the
// routine's only when the routine cannot be further off) and the interval
// reading's slack (an enclosure must hold what the routine gives inside it).
//
// Each bound is in extended ulps of the exact value (2^-63 of the power of
// two at or below it; 2^-16445 for subnormal values).
// tests/elementary/library_accuracy measures every routine against
// quadruple precision over the arguments the code hands it (the kernels'
// ranges, long doubles of every size, subnormals, near zeros and poles) and
// fails where one exceeds its bound; the figures below are its largest
// errors on 10^8 arguments per routine.
#pragma once

namespace orvana::library {

// sinl, cosl below 2^63: measured 1.50; the sine and cosine kernels' margin.
inline constexpr double SinlUlps = 4;
inline constexpr double CoslUlps = 4;
// tanl below 2^63, poles included: measured 1.55, twice that rounded up.
inline constexpr double TanlUlps = 4;
// expl wherever its value is finite: measured 1.13; the exponential and
// power kernels' margin.
inline constexpr double ExplUlps = 2;
// logl on positive long doubles: measured 0.90; the logarithm and power
// kernels' margin.
inline constexpr double LoglUlps = 2;
// log1pl on positive long doubles: measured 2.20, twice that rounded up.
inline constexpr double Log1plUlps = 5;
// sqrtl: correctly rounded, measured 0.50.
inline constexpr double SqrtlUlps = 1;
// atanl: measured 0.62; asinl on [-1, 1]: measured 0.82; acosl on [-1, 1]:
// measured 1.44; each twice that rounded up.
inline constexpr double AtanlUlps = 2;
inline constexpr double AsinlUlps = 2;
inline constexpr double AcoslUlps = 3;

}  // namespace orvana::library
