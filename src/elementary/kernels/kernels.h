// Double-double kernels of sine, cosine, their ratios, exponential and
// logarithm, and the rounding test that decides whether a kernel's value may
// stand for the extended-precision routine rounded to double.
//
// A kernel's value V' lies within 2^-64.5·|V| of the true value V (the bound of
// each step is in its comment). The extended routine's value E lies within a
// few extended ulps of V (library_bounds.h). When every number within both
// distances of V' rounds to the same double, that double is round(E): the
// meaning, bit for bit. Where the test fails, or an argument lies outside a
// kernel's range, the caller takes the extended routine.
//
// Templates on Fma so that a block can run them with fused products; both
// forms give the same bits.
#pragma once

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "elementary/kernels/double_double.h"
#include "elementary/kernels/tables.h"
#include "elementary/library_bounds.h"
#include "elementary/sine_cosine.h"

namespace orvana::fast {

// Round to nearest in SSE and x87, x87 precision 64 bits, no flush to zero:
// the state the kernels and the extended routines are proven in.
inline bool PlainEnvironment() {
#if defined(__x86_64__)
  unsigned int mxcsr = 0;
  unsigned short x87 = 0;
  __asm__ volatile("stmxcsr %0" : "=m"(mxcsr));
  __asm__ volatile("fnstcw %0" : "=m"(x87));
  constexpr unsigned int SseRoundingFtzDaz = 0xE040;
  constexpr unsigned short X87RoundingPrecision = 0x0F00;
  return (mxcsr & SseRoundingFtzDaz) == 0 && (x87 & X87RoundingPrecision) == 0x0300;
#else
  return false;
#endif
}

// Nearest whole number, ties to even, for |x| < 2^51 (no call into libm).
inline double NearestWhole(double x) {
  constexpr double Shifter = 0x1.8p52;
  return (x + Shifter) - Shifter;
}

// True, with out = the double nearest v, when every value within
// `extendedUlps` extended ulps of v, plus the kernel's 2^-64.5·|v|, rounds to
// that same double. Zero, tiny, huge and NaN values are left to the caller.
// Margins from 511 extended ulps on, a quarter of a double's ulp, decline:
// when v lies just above a power of two, only the side above is tested.
inline bool RoundsSafely(DoubleDouble v, double extendedUlps, double& out) {
  if (!(extendedUlps < 511)) return false;
  const double r = v.hi + v.lo;
  const double rest = (v.hi - r) + v.lo;
  const double size = std::fabs(r);
  if (!(size >= 0x1p-1000 && size <= 0x1p1000)) return false;
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(size);
  constexpr std::uint64_t ExponentBits = 0x7FF0000000000000;
  constexpr std::uint64_t FractionBits = 0x000FFFFFFFFFFFFF;
  const double ulp = std::bit_cast<double>((bits & ExponentBits) - (std::uint64_t{52} << 52));
  // Below a power of two the doubles lie twice as dense.
  const bool belowPowerOfTwo = (bits & FractionBits) == 0 && (rest < 0) == (r > 0) && rest != 0;
  const double halfSpacing = belowPowerOfTwo ? ulp * 0.25 : ulp * 0.5;
  // An extended ulp is 2^-11 of a double's; one more covers the kernel's
  // error (2^-64.5·|v| < 2^-11.5·ulp) and the rounding of `rest` (2^-54·ulp).
  const double margin = ulp * ((extendedUlps + 1) * 0x1p-11);
  out = r;
  return std::fabs(rest) + margin < halfSpacing;
}

// pi/2 in pieces of 33, 33, 33 and 53 bits: k times each of the first three
// is exact for |k| < 2^20.
inline constexpr double HalfPi1 = 0x1.921fb54400000p+0;
inline constexpr double HalfPi2 = 0x1.0b4611a600000p-34;
inline constexpr double HalfPi3 = 0x1.3198a2e000000p-69;
inline constexpr double HalfPi4 = 0x1.b839a252049c1p-104;
inline constexpr double TwoOverPi = 0x1.45f306dc9c883p-1;

// The double-double kernel covers 2^-900 <= |t| <= 2^20; drawings live there.
inline constexpr double SineCosineLimit = 0x1p20;

// Extended-ulp bound of the routine the kernel stands for, sinl or cosl.
inline constexpr double SineCosineError = std::max(library::SinlUlps, library::CoslUlps);

// sin(d) within 2^-64.9 relative and cos(d) within 2^-75, for |d| <= 1/64 + 2^-50.
template <bool Fma>
inline DoubleDouble SineNearZero(DoubleDouble d) {
  const double d2 = d.hi * d.hi;
  // sin d - d from d.hi (a term below d^3/6 <= 2^-14.5·d, computed to 2^-50.5
  // of itself, and rounded once more when added to d.lo), plus d.lo times its
  // derivative cos d - 1 = -d^2/2; the first omitted term, d^13/13!, is below
  // 2^-100·d.
  const double tail = d.hi * d2 *
                          (-1.0 / 6 + d2 * (1.0 / 120 + d2 * (-1.0 / 5040 + d2 * (1.0 / 362880 +
                                                                                  d2 * (-1.0 / 39916800))))) -
                      d.lo * (0.5 * d2);
  return TwoSum(d.hi, d.lo + tail);
}

template <bool Fma>
inline DoubleDouble CosineNearZero(DoubleDouble d) {
  const double d2 = d.hi * d.hi;
  DoubleDouble square = TwoProduct<Fma>(d.hi, d.hi);
  square.lo += 2 * d.hi * d.lo;
  // d^4/24 - d^6/720 + ..., below 2^-28, to 2^-50.5 of itself.
  const double tail = d2 * d2 * (1.0 / 24 + d2 * (-1.0 / 720 + d2 * (1.0 / 40320 + d2 * (-1.0 / 3628800))));
  const DoubleDouble one = FastTwoSum(1.0, -0.5 * square.hi);
  return FastTwoSum(one.hi, one.lo + (tail - 0.5 * square.lo));
}

// t = r + k·pi/2, r within 2^-103 of its exact value, |r| <= pi/4 + 2^-30,
// and |r| >= 2^-30 where k != 0.
struct QuarterReduction {
  DoubleDouble r;
  std::int64_t k;
};

// False outside the kernel's range and near a nonzero multiple of pi/2.
inline bool ReduceQuarters(double t, QuarterReduction& out) {
  const double size = std::fabs(t);
  if (!(size >= 0x1p-900 && size <= SineCosineLimit)) return false;
  // Every partial sum is exact, the pieces of the low part are below 2^-50
  // and add up with an error below 2^-103.
  const double k = NearestWhole(t * TwoOverPi);
  const DoubleDouble s1 = TwoSum(t, -k * HalfPi1);
  const DoubleDouble s2 = TwoSum(s1.hi, -k * HalfPi2);
  const DoubleDouble s3 = TwoSum(s2.hi, -k * HalfPi3);
  // Near a multiple of pi/2 that error would grow against r.
  if (k != 0 && std::fabs(s3.hi) < 0x1p-30) return false;
  out = {TwoSum(s3.hi, ((s1.lo + s2.lo) + s3.lo) - k * HalfPi4), static_cast<std::int64_t>(k)};
  return true;
}

// a = c + d for an angle 0 <= a <= pi/4 + 2^-30, c = j/32 from the table,
// |d| <= 1/64: sin and cos of a follow from those of c and d.
struct TableSplit {
  const SineCosinePair& at;
  DoubleDouble sinD;
  DoubleDouble cosD;
};

// j is a.hi·32 (exact, a power of two) rounded once, ties to even, as the
// lanes round it; a.hi·32 + 0.5 rounded twice where a.hi lies one double
// below 1/64 and gave j = 1 with an inexact difference. The difference is
// exact: for j = 0 it is a.hi; for j >= 1, a.hi >= 1/64 is a multiple of
// 2^-58 (its ulp or more), so is j/32, and |a.hi - j/32| <= 1/64 = 2^52·2^-58
// fits 53 bits.
template <bool Fma>
inline TableSplit SplitAtTable(DoubleDouble a) {
  const double whole = NearestWhole(a.hi * 32);
  const DoubleDouble d = TwoSum(a.hi - whole * (1.0 / 32), a.lo);
  return {SineCosineTable[static_cast<int>(whole)], SineNearZero<Fma>(d), CosineNearZero<Fma>(d)};
}

// sin a = sin c cos d + cos c sin d: at most a factor 2 of cancellation, and
// for c > 0 the error of sin d (2^-71.5 at most) stays below 2^-65.5 of
// sin a >= 2^-6. Within 2^-64.5 of sin a.
template <bool Fma>
inline DoubleDouble SineOfSplit(const TableSplit& s) {
  return Add(Multiply<Fma>(s.at.sine, s.cosD), Multiply<Fma>(s.at.cosine, s.sinD));
}

// cos a = cos c cos d - sin c sin d >= 0.7: within 2^-64.5 of cos a.
template <bool Fma>
inline DoubleDouble CosineOfSplit(const TableSplit& s) {
  return Add(Multiply<Fma>(s.at.cosine, s.cosD), Negate(Multiply<Fma>(s.at.sine, s.sinD)));
}

// sin t (or cos t) when the rounding test passes; false sends the caller to
// the extended routine.
template <bool Fma>
inline bool SineOrCosine(double t, bool cosine, double& out) {
  QuarterReduction q;
  if (!ReduceQuarters(t, q)) return false;
  // sin(r + q·pi/2) is ±sin r or ±cos r; cos t = sin(t + pi/2).
  const unsigned quarter = static_cast<unsigned>(q.k) + (cosine ? 1u : 0u);
  const bool negativeR = q.r.hi < 0;
  const TableSplit split = SplitAtTable<Fma>(negativeR ? Negate(q.r) : q.r);
  DoubleDouble v;
  bool negative = (quarter & 2) != 0;
  if ((quarter & 1) == 0) {
    v = SineOfSplit<Fma>(split);
    negative = negative != negativeR;
  } else {
    v = CosineOfSplit<Fma>(split);
  }
  if (negative) v = Negate(v);
  return RoundsSafely(v, SineCosineError, out);
}

// Extended ulps of the meaning's errors besides the kernel's, per Ratio.
// TAN rounds tanl. COT, SEC and CSC round an extended quotient of sinl and
// cosl: a routine u ulps off is up to u·2^-63 of its value off, which is up
// to 2u ulps of the quotient, and the quotient's own rounding adds half an
// ulp. Each also has one for the kernel's quotient of two kernel values,
// off by up to 2^-63.4 of itself (2^-64.5 each, 2^-100 for the division):
// 1.52 ulps, of which RoundsSafely allows for one.
inline constexpr double RatioError[] = {
    library::TanlUlps + 1,
    2 * (library::SinlUlps + library::CoslUlps) + 1 + 1,
    2 * library::CoslUlps + 1 + 1,
    2 * library::SinlUlps + 1 + 1,
};

// TAN, COT, SEC or CSC of t (sine_cosine.h) when the rounding test passes.
// In the kernel's range neither sinl nor cosl is 0: |r| >= 2^-30 away from
// 0 and |t| >= 2^-900 at 0, far beyond their few ulps of error. So TAN's
// and COT's zero rule and SEC's and CSC's failure lie outside it.
template <bool Fma>
inline bool TrigonometricRatio(double t, Ratio ratio, double& out) {
  QuarterReduction q;
  if (!ReduceQuarters(t, q)) return false;
  const bool negativeR = q.r.hi < 0;
  const TableSplit split = SplitAtTable<Fma>(negativeR ? Negate(q.r) : q.r);
  const DoubleDouble sinR = negativeR ? Negate(SineOfSplit<Fma>(split)) : SineOfSplit<Fma>(split);
  const DoubleDouble cosR = CosineOfSplit<Fma>(split);
  // Turned by k quarters: sin t and cos t.
  const bool odd = (q.k & 1) != 0;
  const bool opposite = (q.k & 2) != 0;
  DoubleDouble sinT = odd ? cosR : sinR;
  DoubleDouble cosT = odd ? Negate(sinR) : cosR;
  if (opposite) {
    sinT = Negate(sinT);
    cosT = Negate(cosT);
  }
  constexpr DoubleDouble One = {1, 0};
  DoubleDouble v;
  switch (ratio) {
    case Ratio::Tangent: v = Divide<Fma>(sinT, cosT); break;
    case Ratio::Cotangent: v = Divide<Fma>(cosT, sinT); break;
    case Ratio::Secant: v = Divide<Fma>(One, cosT); break;
    case Ratio::Cosecant: v = Divide<Fma>(One, sinT); break;
  }
  return RoundsSafely(v, RatioError[static_cast<int>(ratio)], out);
}

// ln 2 / 64 in pieces of 40, 40 and 53 bits: k times the first two is exact
// for |k| < 2^13.
inline constexpr double LnTwoBy64First = 0x1.62e42fefa2000p-7;
inline constexpr double LnTwoBy64Second = 0x1.9ef35793c6000p-47;
inline constexpr double LnTwoBy64Third = 0x1.673007e5ed5e8p-87;
inline constexpr double SixtyFourByLnTwo = 0x1.71547652b82fep+6;

// The exponential kernel covers |y| <= 60.
inline constexpr double ExponentLimit = 60;

// e^y for |y.hi| <= 60, within 2^-72 relative (plus y's own error).
template <bool Fma>
inline DoubleDouble ExpKernel(DoubleDouble y) {
  // y = k·ln2/64 + r, |r| <= ln2/128 + 2^-40, r to within 2^-100.
  const double k = NearestWhole(y.hi * SixtyFourByLnTwo);
  const DoubleDouble s1 = TwoSum(y.hi, -k * LnTwoBy64First);
  const DoubleDouble s2 = TwoSum(s1.hi, -k * LnTwoBy64Second);
  const DoubleDouble r = TwoSum(s2.hi, ((s1.lo + s2.lo) + y.lo) - k * LnTwoBy64Third);
  // e^r = 1 + r + r^2/2 + tail; the tail, below 2^-25, from r.hi to 2^-50.5
  // of itself; the first omitted term, r^9/9!, is below 2^-85.
  DoubleDouble square = TwoProduct<Fma>(r.hi, r.hi);
  square.lo += 2 * r.hi * r.lo;
  const double tail =
      r.hi * r.hi * r.hi *
      (1.0 / 6 + r.hi * (1.0 / 24 + r.hi * (1.0 / 120 + r.hi * (1.0 / 720 + r.hi * (1.0 / 5040 + r.hi / 40320)))));
  const DoubleDouble p = Add(r, {0.5 * square.hi, 0.5 * square.lo});
  const DoubleDouble one = FastTwoSum(1.0, p.hi);
  const DoubleDouble expR = FastTwoSum(one.hi, one.lo + (p.lo + tail));
  const std::int64_t n = static_cast<std::int64_t>(k);
  const std::int64_t j = n & 63;
  const DoubleDouble v = Multiply<Fma>(PowerOfTwoTable[j], expR);
  const double scale = std::bit_cast<double>(static_cast<std::uint64_t>(((n - j) / 64 + 1023)) << 52);
  return {v.hi * scale, v.lo * scale};
}

// ln 2 in pieces of 42, 42 and 53 bits: e times the first two is exact for
// |e| < 2^11.
inline constexpr double LnTwoFirst = 0x1.62e42fefa3800p-1;
inline constexpr double LnTwoSecond = 0x1.ef35793c76000p-45;
inline constexpr double LnTwoThird = 0x1.cc01f97b57a08p-87;

// The logarithm kernel covers 2^-1000 <= x <= 2^1000.
inline bool InLogarithmRange(double x) { return x >= 0x1p-1000 && x <= 0x1p1000; }

// ln x within 2^-67 relative, for x in the logarithm kernel's range.
template <bool Fma>
inline DoubleDouble LogKernel(double x) {
  // x = 2^e·m with 0.75 <= m < 1.5, so that x near 1 has e = 0 and m = x.
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(x);
  std::int64_t e = static_cast<std::int64_t>(bits >> 52) - 1023;
  double m = std::bit_cast<double>((bits & 0x000FFFFFFFFFFFFF) | 0x3FF0000000000000);
  if (m >= 1.5) {
    m *= 0.5;
    ++e;
  }
  // m·inverse = 1 + z, |z| < 2^-7.5, exactly; the entry of 1 has inverse 1
  // and logarithm 0, so near x = 1 the value is ln(1 + z) with z = x - 1.
  // (m - 0.75)·128 is exact and rounded once, ties to even, as the lanes
  // round it: either entry of a tie keeps |z| below 2^-7.5.
  const int j = static_cast<int>(NearestWhole((m - 0.75) * 128));
  const LogarithmEntry& entry = LogarithmTable[j];
  const DoubleDouble product = TwoProduct<Fma>(m, entry.inverse);
  const DoubleDouble z = TwoSum(product.hi - 1.0, product.lo);
  // ln(1 + z) = z - z^2/2 + tail; the tail, below z^3/3 <= 2^-16.5·z, from
  // z.hi to 2^-50.5 of itself; the first omitted term, z^11/11, is below
  // 2^-80·z.
  DoubleDouble square = TwoProduct<Fma>(z.hi, z.hi);
  square.lo += 2 * z.hi * z.lo;
  const double w = z.hi;
  const double tail =
      w * w * w *
      (1.0 / 3 +
       w * (-1.0 / 4 + w * (1.0 / 5 + w * (-1.0 / 6 + w * (1.0 / 7 + w * (-1.0 / 8 + w * (1.0 / 9 - w / 10)))))));
  const DoubleDouble p = Add(z, {-0.5 * square.hi, -0.5 * square.lo});
  const DoubleDouble lnOnePlusZ = FastTwoSum(p.hi, p.lo + tail);
  // e·ln 2: e away from 0 makes |ln x| >= 0.28, so the absolute errors of
  // the sums (2^-94) stay far below 2^-67 of the value.
  const double ef = static_cast<double>(e);
  DoubleDouble eLn2 = FastTwoSum(ef * LnTwoFirst, ef * LnTwoSecond);
  eLn2.lo += ef * LnTwoThird;
  return Add(Add(eLn2, entry.minusLog), lnOnePlusZ);
}

// Extended-ulp bounds of expl and logl.
inline constexpr double ExpError = library::ExplUlps;
inline constexpr double LogError = library::LoglUlps;

template <bool Fma>
inline bool Exponential(double t, double& out) {
  if (!(std::fabs(t) <= ExponentLimit)) return false;
  return RoundsSafely(ExpKernel<Fma>({t, 0}), ExpError, out);
}

template <bool Fma>
inline bool Logarithm(double x, double& out) {
  if (!InLogarithmRange(x)) return false;
  return RoundsSafely(LogKernel<Fma>(x), LogError, out);
}

// ln x · factor for a factor held exactly as hi + lo (a long double has 64
// bits); the product's own rounding adds half an extended ulp.
template <bool Fma>
inline bool ScaledLogarithm(double x, DoubleDouble factor, double& out) {
  if (!InLogarithmRange(x)) return false;
  return RoundsSafely(Multiply<Fma>(LogKernel<Fma>(x), factor), 2 * LogError + 1, out);
}

// e^(exponent·ln x) as one extended operation: the product y is rounded to
// 64 bits after a logarithm LogError ulps off, so y is off by up to
// (2·LogError + 1)·2^-64 of itself, and the result by that times |y| plus the
// exponential's own error. The kernel's y is off by 2^-67 of itself, which
// adds |y|/8 extended ulps: one more ulp per unit of |y| covers it. `beyond`
// tells whether |y| exceeds `bound`; near the bound the extended product
// decides. A quotient of logl(x) by a double, rounded to 64 bits, is off by
// as much as that product: the same margin serves e^y for it.
// The extended-ulp margin of a power with |y| = size.
inline double PowerError(double size) { return ExpError + 1 + (2 * LogError + 2) * size; }

// e^y for the kernel's y of such a power, bound <= ExponentLimit.
template <bool Fma>
inline bool ExponentialOfPower(DoubleDouble y, double bound, double& out, bool& beyond) {
  const double size = std::fabs(y.hi);
  if (std::fabs(size - bound) < 0x1p-30) return false;
  beyond = size > bound;
  if (beyond) return true;
  return RoundsSafely(ExpKernel<Fma>(y), PowerError(size), out);
}

template <bool Fma>
inline bool PowerOfPositive(double x, double exponent, double bound, double& out, bool& beyond) {
  if (!InLogarithmRange(x) || !(std::fabs(exponent) <= 0x1p30)) return false;
  return ExponentialOfPower<Fma>(Multiply<Fma>(LogKernel<Fma>(x), exponent), bound, out, beyond);
}

}  // namespace orvana::fast
