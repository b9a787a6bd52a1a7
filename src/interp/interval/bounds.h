// Exact bounds of double sums and products, and the intervals built from
// them: inline, since they run in nearly every step of the reading.
//
// Each bound holds for the exact result and for whatever a chain of
// round-to-nearest steps (long double, then double) makes of it: a lower
// bound is at most the largest double below the exact value, an upper bound
// at least the smallest double above it. Exact results stay points.
#pragma once

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>

#include "interp/interval.h"

namespace orvana::interval {

inline constexpr double Infinity = __builtin_inf();

inline Interval Point(double v) { return {v, v}; }
inline Interval Entire() { return {-Infinity, Infinity}; }
inline Interval Join(Interval a, Interval b) { return {std::min(a.Lo, b.Lo), std::max(a.Hi, b.Hi)}; }
inline bool Contains(Interval a, double v) { return a.Lo <= v && v <= a.Hi; }
inline bool IsPoint(Interval a) { return a.Lo == a.Hi; }

// NaN ends (from inf - inf and the like) become infinite ends.
inline Interval Sane(Interval a) {
  if (std::isnan(a.Lo)) a.Lo = -Infinity;
  if (std::isnan(a.Hi)) a.Hi = Infinity;
  return a;
}

// The smallest double above / largest below v, by the bits; beyond the
// largest double the infinity itself.
inline double Above(double v) {
  if (std::isnan(v) || v == Infinity) return v;
  if (v == 0) return std::numeric_limits<double>::denorm_min();
  const auto bits = std::bit_cast<std::uint64_t>(v);
  return std::bit_cast<double>(v > 0 ? bits + 1 : bits - 1);
}
inline double Below(double v) { return -Above(-v); }

namespace bounds {

// Error terms are exact only away from overflow and underflow; outside
// these magnitudes a result is widened by one place instead.
inline constexpr double SplitLimit = 0x1p995;
inline constexpr double TinyLimit = 0x1p-900;

// By the bits of |v|, whose order is that of the magnitudes: zero,
// infinities and NaN fall outside.
inline bool Ordinary(double v) {
  constexpr auto Tiny = std::bit_cast<std::uint64_t>(TinyLimit);
  constexpr auto Split = std::bit_cast<std::uint64_t>(SplitLimit);
  const std::uint64_t magnitude = std::bit_cast<std::uint64_t>(v) & ~(std::uint64_t{1} << 63);
  return magnitude - Tiny <= Split - Tiny;
}

// Below(v) and Above(v) for a finite nonzero v, without their special cases.
inline double Neighbour(double v, std::uint64_t step) {
  return std::bit_cast<double>(std::bit_cast<std::uint64_t>(v) + step);
}
inline double NextDown(double v) { return Neighbour(v, v > 0 ? ~0ULL : 1); }
inline double NextUp(double v) { return Neighbour(v, v > 0 ? 1 : ~0ULL); }

// The bounds of an exact result v + e, where v is its rounding.
inline Interval AroundRounded(double v, double e) {
  if (e > 0) return {v, Above(v)};
  if (e < 0) return {Below(v), v};
  return {v, v};
}

inline Interval Overflowed(double v) { return v > 0 ? Interval{DBL_MAX, Infinity} : Interval{-Infinity, -DBL_MAX}; }
inline Interval Widened(double v) { return {Below(v), Above(v)}; }

// The rounding error of p = a * b, for Ordinary operands and product: by
// Dekker's splitting, or with one fused multiply-add where the processor
// has it. Both are exact there, so no bound depends on which was taken.
template <bool Fused = false>
[[gnu::always_inline]] inline double ProductError(double a, double b, double p) {
  if constexpr (Fused) {
    return __builtin_fma(a, b, -p);
  } else {
    constexpr double Splitter = 134217729.0;  // 2^27 + 1
    const double ca = Splitter * a, cb = Splitter * b;
    const double ah = ca - (ca - a), bh = cb - (cb - b);
    const double al = a - ah, bl = b - bh;
    return ((ah * bh - p) + ah * bl + al * bh) + al * bl;
  }
}

}  // namespace bounds

// Bounds of the exact a + b.
inline Interval SumBounds(double a, double b) {
  const double s = a + b;
  if (std::isnan(s)) return Entire();
  if (std::isinf(a) || std::isinf(b)) return Point(s);
  if (std::isinf(s)) return bounds::Overflowed(s);
  const double bb = s - a;
  const double e = (a - (s - bb)) + (b - bb);
  return bounds::AroundRounded(s, e);
}

// One end of SumBounds(a, b), for the interval sum that needs no other: a
// finite sum had finite terms, and is exact where it is 0.
inline double SumLower(double a, double b) {
  const double s = a + b;
  if (!std::isfinite(s)) [[unlikely]] return SumBounds(a, b).Lo;
  const double bb = s - a;
  return (a - (s - bb)) + (b - bb) < 0 ? bounds::NextDown(s) : s;
}
inline double SumUpper(double a, double b) {
  const double s = a + b;
  if (!std::isfinite(s)) [[unlikely]] return SumBounds(a, b).Hi;
  const double bb = s - a;
  return (a - (s - bb)) + (b - bb) > 0 ? bounds::NextUp(s) : s;
}

namespace bounds {

// Where factors and product are Ordinary, none is 0 or infinite.
inline bool OrdinaryProduct(double a, double b, double p) { return Ordinary(a) && Ordinary(b) && Ordinary(p); }

inline Interval UnusualProduct(double a, double b, double p) {
  if (a == 0 || b == 0) return Point(0);
  if (std::isinf(a) || std::isinf(b)) return Point(p);
  if (std::isinf(p)) return Overflowed(p);
  return Widened(p);
}

}  // namespace bounds

// Bounds of the exact a * b; 0 times an infinite end counts as 0.
template <bool Fused>
inline Interval ProductBounds(double a, double b) {
  const double p = a * b;
  if (!bounds::OrdinaryProduct(a, b, p)) [[unlikely]] return bounds::UnusualProduct(a, b, p);
  const double e = bounds::ProductError<Fused>(a, b, p);
  if (e > 0) return {p, bounds::NextUp(p)};
  if (e < 0) return {bounds::NextDown(p), p};
  return {p, p};
}

// One end of ProductBounds(a, b).
template <bool Fused>
inline double ProductLower(double a, double b) {
  const double p = a * b;
  if (!bounds::OrdinaryProduct(a, b, p)) [[unlikely]] return bounds::UnusualProduct(a, b, p).Lo;
  return bounds::ProductError<Fused>(a, b, p) < 0 ? bounds::NextDown(p) : p;
}
template <bool Fused>
inline double ProductUpper(double a, double b) {
  const double p = a * b;
  if (!bounds::OrdinaryProduct(a, b, p)) [[unlikely]] return bounds::UnusualProduct(a, b, p).Hi;
  return bounds::ProductError<Fused>(a, b, p) > 0 ? bounds::NextUp(p) : p;
}

inline Interval Add(Interval a, Interval b) { return Sane({SumLower(a.Lo, b.Lo), SumUpper(a.Hi, b.Hi)}); }
inline Interval Subtract(Interval a, Interval b) { return Add(a, {-b.Hi, -b.Lo}); }

namespace bounds {

// Where neither factor changes sign, two end products are the extremes.
template <bool Fused>
inline Interval Multiply(Interval a, Interval b) {
  if (a.Lo >= 0 && b.Lo >= 0) return Sane({ProductLower<Fused>(a.Lo, b.Lo), ProductUpper<Fused>(a.Hi, b.Hi)});
  if (a.Hi <= 0 && b.Hi <= 0) return Sane({ProductLower<Fused>(a.Hi, b.Hi), ProductUpper<Fused>(a.Lo, b.Lo)});
  if (a.Lo >= 0 && b.Hi <= 0) return Sane({ProductLower<Fused>(a.Hi, b.Lo), ProductUpper<Fused>(a.Lo, b.Hi)});
  if (a.Hi <= 0 && b.Lo >= 0) return Sane({ProductLower<Fused>(a.Lo, b.Hi), ProductUpper<Fused>(a.Hi, b.Lo)});
  const Interval p[] = {ProductBounds<Fused>(a.Lo, b.Lo), ProductBounds<Fused>(a.Lo, b.Hi),
                        ProductBounds<Fused>(a.Hi, b.Lo), ProductBounds<Fused>(a.Hi, b.Hi)};
  Interval r = p[0];
  for (const Interval& q : p) r = Join(r, q);
  return Sane(r);
}

// The square as one operation: tight when the interval holds 0.
template <bool Fused>
inline Interval Square(Interval a) {
  if (a.Lo >= 0) return {ProductLower<Fused>(a.Lo, a.Lo), ProductUpper<Fused>(a.Hi, a.Hi)};
  if (a.Hi <= 0) return {ProductLower<Fused>(a.Hi, a.Hi), ProductUpper<Fused>(a.Lo, a.Lo)};
  return {0, std::max(ProductUpper<Fused>(a.Lo, a.Lo), ProductUpper<Fused>(a.Hi, a.Hi))};
}

// The processor has fused multiply-adds; false until set at start-up, which
// only costs time.
extern const bool FusedErrors;
Interval FusedMultiply(Interval a, Interval b);
Interval FusedSquare(Interval a);

}  // namespace bounds

inline Interval Multiply(Interval a, Interval b) {
  return bounds::FusedErrors ? bounds::FusedMultiply(a, b) : bounds::Multiply<false>(a, b);
}
inline Interval Square(Interval a) { return bounds::FusedErrors ? bounds::FusedSquare(a) : bounds::Square<false>(a); }

}  // namespace orvana::interval
