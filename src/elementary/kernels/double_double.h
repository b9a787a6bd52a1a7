// Double-double arithmetic: a value hi + lo held in two doubles, with the
// error-free sums and products it is built from. Every step here is exact
// or has its rounding error bounded in the comment of the kernel using it.
//
// The products come in two forms that give identical bits: with a fused
// multiply-add where the caller runs with FMA enabled, and by Dekker's
// splitting where it does not.
#pragma once

namespace orvana::fast {

struct DoubleDouble {
  double hi;
  double lo;
};

// a + b = s + e exactly.
inline DoubleDouble TwoSum(double a, double b) {
  const double s = a + b;
  const double bb = s - a;
  const double e = (a - (s - bb)) + (b - bb);
  return {s, e};
}

// a + b = s + e exactly, given |a| >= |b| (or a == 0).
inline DoubleDouble FastTwoSum(double a, double b) {
  const double s = a + b;
  return {s, b - (s - a)};
}

// a·b = p + e exactly (no overflow, no underflow).
template <bool Fma>
inline DoubleDouble TwoProduct(double a, double b) {
  const double p = a * b;
  if constexpr (Fma) {
    return {p, __builtin_fma(a, b, -p)};
  } else {
    constexpr double Splitter = 134217729.0;  // 2^27 + 1
    const double ta = Splitter * a;
    const double ah = ta - (ta - a);
    const double al = a - ah;
    const double tb = Splitter * b;
    const double bh = tb - (tb - b);
    const double bl = b - bh;
    return {p, ((ah * bh - p) + ah * bl + al * bh) + al * bl};
  }
}

// (a.hi + a.lo)·(b.hi + b.lo), relative error below 2^-102.
template <bool Fma>
inline DoubleDouble Multiply(DoubleDouble a, DoubleDouble b) {
  const DoubleDouble p = TwoProduct<Fma>(a.hi, b.hi);
  return FastTwoSum(p.hi, p.lo + (a.hi * b.lo + a.lo * b.hi));
}

// (a.hi + a.lo)·b for a double b, relative error below 2^-102.
template <bool Fma>
inline DoubleDouble Multiply(DoubleDouble a, double b) {
  const DoubleDouble p = TwoProduct<Fma>(a.hi, b);
  return FastTwoSum(p.hi, p.lo + a.lo * b);
}

// (a.hi + a.lo)/(b.hi + b.lo), relative error below 2^-100, for parts no
// larger than half an ulp of their high part and no underflow. q·b.hi lies
// within 2^-52 of a.hi, so a.hi - p.hi is exact, and so is the remainder
// a.hi - q·b.hi; the rest of a - q·b rounds off by 2^-103·|a|, and dividing
// it by b.hi alone adds 2^-104·|a/b|.
template <bool Fma>
inline DoubleDouble Divide(DoubleDouble a, DoubleDouble b) {
  const double q = a.hi / b.hi;
  const DoubleDouble p = TwoProduct<Fma>(q, b.hi);
  const double rest = (((a.hi - p.hi) - p.lo) + a.lo) - q * b.lo;
  return FastTwoSum(q, rest / b.hi);
}

// a + b with an absolute error below 2^-104·(|a| + |b|).
inline DoubleDouble Add(DoubleDouble a, DoubleDouble b) {
  const DoubleDouble s = TwoSum(a.hi, b.hi);
  return FastTwoSum(s.hi, s.lo + (a.lo + b.lo));
}

inline DoubleDouble Negate(DoubleDouble a) { return {-a.hi, -a.lo}; }

}  // namespace orvana::fast
