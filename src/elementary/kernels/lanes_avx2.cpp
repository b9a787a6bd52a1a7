// The kernels of kernels.h four lanes at a time with AVX2 and FMA: the
// same steps, the same error bounds and the same rounding test, with the
// branches turned into per-lane selections. Lanes outside a kernel's range
// compute harmlessly from a stand-in argument and are declined.
#include <immintrin.h>
#include <initializer_list>

#include "elementary/kernels/fused.h"
#include "elementary/kernels/kernels.h"

namespace orvana::fast {
namespace {

// The target attribute compiles these helpers for AVX2 and FMA whatever the flags of the build.
// Because they are also always_inline, a caller needs a matching target attribute, or the compiler
// refuses to inline them; that is why the exported functions below carry it too.
#define ORVANA_AVX2 [[gnu::target("avx2,fma"), gnu::always_inline]] inline

using Lanes = __m256d;

// Four double-doubles, stored by halves: lane i of hi and lane i of lo form one value. Both halves
// must go through the same selections and sign flips, or a lane would mix two numbers.
struct Pair {
  Lanes hi;
  Lanes lo;
};

ORVANA_AVX2 Lanes Splat(double v) { return _mm256_set1_pd(v); }
ORVANA_AVX2 Lanes Add(Lanes a, Lanes b) { return _mm256_add_pd(a, b); }
ORVANA_AVX2 Lanes Sub(Lanes a, Lanes b) { return _mm256_sub_pd(a, b); }
ORVANA_AVX2 Lanes Mul(Lanes a, Lanes b) { return _mm256_mul_pd(a, b); }
// -0.0 has only the sign bit set, so and-not clears the sign and leaves the other bits alone, NaN
// included.
ORVANA_AVX2 Lanes Abs(Lanes a) { return _mm256_andnot_pd(Splat(-0.0), a); }
// The blend looks only at the top bit of each mask lane and takes its second operand where that
// bit is set, hence the order no, yes.
ORVANA_AVX2 Lanes Select(Lanes mask, Lanes yes, Lanes no) { return _mm256_blendv_pd(no, yes, mask); }
// Ordered comparison: a lane holding NaN yields false. The range tests rely on this to reject NaN
// without a test of its own.
ORVANA_AVX2 Lanes Less(Lanes a, Lanes b) { return _mm256_cmp_pd(a, b, _CMP_LT_OQ); }
ORVANA_AVX2 Lanes LessOrEqual(Lanes a, Lanes b) { return _mm256_cmp_pd(a, b, _CMP_LE_OQ); }
ORVANA_AVX2 Lanes NearestWhole(Lanes x) { return Sub(Add(x, Splat(0x1.8p52)), Splat(0x1.8p52)); }

// Exact for either order of magnitudes, which the reductions need, since their subtractions can
// cancel almost all of a.
ORVANA_AVX2 Pair TwoSum(Lanes a, Lanes b) {
  const Lanes s = Add(a, b);
  const Lanes bb = Sub(s, a);
  return {s, Add(Sub(a, Sub(s, bb)), Sub(b, bb))};
}

// Three operations instead of six, but the error term is exact only when |a| >= |b| or a is zero.
// Keep the larger operand first.
ORVANA_AVX2 Pair FastTwoSum(Lanes a, Lanes b) {
  const Lanes s = Add(a, b);
  return {s, Sub(b, Sub(s, a))};
}

ORVANA_AVX2 Pair TwoProduct(Lanes a, Lanes b) {
  const Lanes p = Mul(a, b);
  // The fused operation rounds a·b - p once, so lo is the exact error of p as long as nothing
  // underflows.
  return {p, _mm256_fmsub_pd(a, b, p)};
}

ORVANA_AVX2 Pair Multiply(Pair a, Pair b) {
  const Pair p = TwoProduct(a.hi, b.hi);
  // a.lo·b.lo is left out: it is around 2^-106 of the product, below what the pair can hold.
  return FastTwoSum(p.hi, Add(p.lo, Add(Mul(a.hi, b.lo), Mul(a.lo, b.hi))));
}

ORVANA_AVX2 Pair Sum(Pair a, Pair b) {
  const Pair s = TwoSum(a.hi, b.hi);
  return FastTwoSum(s.hi, Add(s.lo, Add(a.lo, b.lo)));
}

// Horner's rule from the highest coefficient, as in the scalar kernel.
ORVANA_AVX2 Lanes Polynomial(Lanes x, std::initializer_list<double> c) {
  // The list must not be empty. {a, b, c} gives (a·x + b)·x + c, so a new higher term goes at the
  // front.
  Lanes sum = Splat(*c.begin());
  for (auto it = c.begin() + 1; it != c.end(); ++it) sum = Add(Mul(sum, x), Splat(*it));
  return sum;
}

ORVANA_AVX2 Pair SineNearZero(Pair d) {
  const Lanes d2 = Mul(d.hi, d.hi);
  const Lanes series = Polynomial(d2, {-1.0 / 39916800, 1.0 / 362880, -1.0 / 5040, 1.0 / 120, -1.0 / 6});
  const Lanes tail = Sub(Mul(Mul(d.hi, d2), series), Mul(d.lo, Mul(Splat(0.5), d2)));
  return TwoSum(d.hi, Add(d.lo, tail));
}

ORVANA_AVX2 Pair CosineNearZero(Pair d) {
  const Lanes d2 = Mul(d.hi, d.hi);
  Pair square = TwoProduct(d.hi, d.hi);
  // (hi + lo)^2 = hi^2 + 2·hi·lo + lo^2; the last term is too small to matter and is dropped.
  square.lo = Add(square.lo, Mul(Mul(Splat(2), d.hi), d.lo));
  const Lanes tail = Mul(Mul(d2, d2), Polynomial(d2, {-1.0 / 3628800, 1.0 / 40320, -1.0 / 720, 1.0 / 24}));
  const Pair one = FastTwoSum(Splat(1), Mul(Splat(-0.5), square.hi));
  return FastTwoSum(one.hi, Add(one.lo, Sub(tail, Mul(Splat(0.5), square.lo))));
}

ORVANA_AVX2 __m256i Bits(Lanes v) { return _mm256_castpd_si256(v); }
ORVANA_AVX2 Lanes FromBits(__m256i v) { return _mm256_castsi256_pd(v); }

// RoundsSafely of kernels.h per lane; the mask of lanes that pass.
ORVANA_AVX2 Lanes RoundsSafely(Pair v, Lanes extendedUlps, Lanes& out) {
  const Lanes r = Add(v.hi, v.lo);
  // What rounding to r discarded. The test below asks how close this remainder comes to the
  // midpoint between r and its neighbour.
  const Lanes rest = Add(Sub(v.hi, r), v.lo);
  const Lanes size = Abs(r);
  const Lanes inRange = _mm256_and_pd(LessOrEqual(Splat(0x1p-1000), size), LessOrEqual(size, Splat(0x1p1000)));
  const __m256i bits = Bits(size);
  // Lowering the exponent field by 52 turns the leading power of two into the spacing of doubles
  // there: for size = 1 the field goes from 0x3FF to 0x3CB, which is 2^-52.
  const Lanes ulp = FromBits(_mm256_sub_epi64(_mm256_and_si256(bits, _mm256_set1_epi64x(0x7FF0000000000000)),
                                              _mm256_set1_epi64x(std::int64_t{52} << 52)));
  const Lanes powerOfTwo = FromBits(
      _mm256_cmpeq_epi64(_mm256_and_si256(bits, _mm256_set1_epi64x(0x000FFFFFFFFFFFFF)), _mm256_setzero_si256()));
  // rest points towards zero: (rest < 0) == (r > 0) and rest != 0, as in the
  // scalar test; r is not 0 in range, so that is (rest < 0) != (r < 0).
  const Lanes towardsZero = _mm256_and_pd(_mm256_xor_pd(Less(rest, Splat(0)), Less(r, Splat(0))),
                                          _mm256_cmp_pd(rest, Splat(0), _CMP_NEQ_OQ));
  const Lanes below = _mm256_and_pd(powerOfTwo, towardsZero);
  // With r = 1 and rest < 0 the neighbour below is 2^-53 away, so the midpoint lies at 2^-54, a
  // quarter of ulp = 2^-52. With rest > 0 it lies at 2^-53, half of it.
  const Lanes halfSpacing = Select(below, Mul(ulp, Splat(0.25)), Mul(ulp, Splat(0.5)));
  // For extendedUlps = 1 the margin is 2·2^-11 = 2^-10 of an ulp, so away from a power of two a
  // lane passes only if |rest| is below (0.5 - 2^-10) ulp.
  const Lanes margin = Mul(ulp, Mul(Add(extendedUlps, Splat(1)), Splat(0x1p-11)));
  // Written for the failing lanes as well; only the returned mask tells which values count.
  out = r;
  return _mm256_and_pd(inRange, Less(Add(Abs(rest), margin), halfSpacing));
}

// Four lanes of SineOrCosine; the mask of lanes whose `out` stands.
ORVANA_AVX2 Lanes SineOrCosineFour(Lanes t, bool cosine, Lanes& out) {
  const Lanes size = Abs(t);
  Lanes valid = _mm256_and_pd(LessOrEqual(Splat(0x1p-900), size), LessOrEqual(size, Splat(SineCosineLimit)));
  // The mask is all ones or all zeros, so a rejected lane, NaN included, becomes +0. That keeps k
  // and the table index below in range.
  t = _mm256_and_pd(t, valid);  // lanes outside compute harmlessly from 0
  const Lanes k = NearestWhole(Mul(t, Splat(TwoOverPi)));
  const Pair s1 = TwoSum(t, Mul(Sub(Splat(0), k), Splat(HalfPi1)));
  const Pair s2 = TwoSum(s1.hi, Mul(Sub(Splat(0), k), Splat(HalfPi2)));
  const Pair s3 = TwoSum(s2.hi, Mul(Sub(Splat(0), k), Splat(HalfPi3)));
  const Lanes nearMultiple =
      _mm256_and_pd(_mm256_cmp_pd(k, Splat(0), _CMP_NEQ_OQ), Less(Abs(s3.hi), Splat(0x1p-30)));
  // Such a lane runs on to the end with a small r, which is still a legal table argument; only its
  // result is discarded.
  valid = _mm256_andnot_pd(nearMultiple, valid);
  const Pair r = TwoSum(s3.hi, Sub(Add(Add(s1.lo, s2.lo), s3.lo), Mul(k, Splat(HalfPi4))));

  // k's low bits, read from the shifted double; cos t = sin(t + pi/2).
  const __m256i quarter =
      _mm256_add_epi64(Bits(Add(k, Splat(0x1.8p52))), _mm256_set1_epi64x(cosine ? 1 : 0));
  // Adding k to 1.5·2^52 leaves k's low bits in the fraction in two's complement, so negative k
  // works too: k = -1 ends in binary 11, quarter 3, and sin(r - pi/2) = -cos r is both odd and
  // flipped.
  const Lanes odd = FromBits(_mm256_cmpeq_epi64(_mm256_and_si256(quarter, _mm256_set1_epi64x(1)),
                                                _mm256_set1_epi64x(1)));
  const Lanes flip = FromBits(_mm256_cmpeq_epi64(_mm256_and_si256(quarter, _mm256_set1_epi64x(2)),
                                                 _mm256_set1_epi64x(2)));
  const Lanes negativeR = Less(r.hi, Splat(0));
  const Lanes rSign = _mm256_and_pd(negativeR, Splat(-0.0));
  // Flipping both halves by the sign of r.hi gives |r| as a pair, since r.lo may have either sign.
  // The table covers only nonnegative angles; the sign comes back in `negate`.
  const Pair a = {_mm256_xor_pd(r.hi, rSign), _mm256_xor_pd(r.lo, rSign)};

  const Lanes jf = NearestWhole(Mul(a.hi, Splat(32)));
  const Pair d = TwoSum(Sub(a.hi, Mul(jf, Splat(1.0 / 32))), a.lo);
  // a.hi is at most about pi/4, so jf is at most 25 and five bits hold it; the mask also strips
  // the exponent bits of the shifted double. The shift by 2 counts four doubles an entry.
  const __m256i entry = _mm256_slli_epi64(_mm256_and_si256(Bits(Add(jf, Splat(0x1.8p52))), _mm256_set1_epi64x(31)), 2);
  // The gathers read the table as a flat run of doubles: sine.hi, sine.lo, cosine.hi, cosine.lo.
  // Reordering or padding SineCosinePair would break them without a compile error.
  const double* table = &SineCosineTable[0].sine.hi;
  const Pair sineC = {_mm256_i64gather_pd(table, entry, 8), _mm256_i64gather_pd(table + 1, entry, 8)};
  const Pair cosineC = {_mm256_i64gather_pd(table + 2, entry, 8), _mm256_i64gather_pd(table + 3, entry, 8)};
  const Pair sinD = SineNearZero(d);
  const Pair cosD = CosineNearZero(d);

  // Even lanes: sin c cos d + cos c sin d; odd lanes: cos c cos d - sin c sin d.
  const Pair first = {Select(odd, cosineC.hi, sineC.hi), Select(odd, cosineC.lo, sineC.lo)};
  // A sign bit in the odd lanes only, so sin c is negated just where the cosine formula subtracts,
  // and one sum serves both formulas.
  const Lanes minus = _mm256_and_pd(odd, Splat(-0.0));
  const Pair second = {Select(odd, _mm256_xor_pd(sineC.hi, minus), cosineC.hi),
                       Select(odd, _mm256_xor_pd(sineC.lo, minus), cosineC.lo)};
  Pair v = Sum(Multiply(first, cosD), Multiply(second, sinD));
  // Sine is odd and cosine even, so the sign of r matters only in even lanes. A negative r in a
  // flipped even lane cancels out to a positive sign.
  const Lanes negate = _mm256_xor_pd(flip, _mm256_andnot_pd(odd, negativeR));
  const Lanes sign = _mm256_and_pd(negate, Splat(-0.0));
  v = {_mm256_xor_pd(v.hi, sign), _mm256_xor_pd(v.lo, sign)};
  return _mm256_and_pd(valid, RoundsSafely(v, Splat(SineCosineError), out));
}

// Whole numbers of magnitude below 2^51 as 64-bit integers and back.
ORVANA_AVX2 __m256i WholeToInteger(Lanes whole) {
  // Between 2^52 and 2^53 doubles are one apart and their bit patterns are consecutive integers,
  // so the difference of the patterns is the number itself: -3 gives the 64-bit integer -3.
  return _mm256_sub_epi64(Bits(Add(whole, Splat(0x1.8p52))), Bits(Splat(0x1.8p52)));
}
ORVANA_AVX2 Lanes IntegerToWhole(__m256i n) {
  return Sub(FromBits(_mm256_add_epi64(n, Bits(Splat(0x1.8p52)))), Splat(0x1.8p52));
}

ORVANA_AVX2 Pair ExpKernel(Pair y) {
  const Lanes k = NearestWhole(Mul(y.hi, Splat(SixtyFourByLnTwo)));
  const Lanes minusK = Sub(Splat(0), k);
  const Pair s1 = TwoSum(y.hi, Mul(minusK, Splat(LnTwoBy64First)));
  const Pair s2 = TwoSum(s1.hi, Mul(minusK, Splat(LnTwoBy64Second)));
  const Pair r = TwoSum(s2.hi, Sub(Add(Add(s1.lo, s2.lo), y.lo), Mul(k, Splat(LnTwoBy64Third))));
  Pair square = TwoProduct(r.hi, r.hi);
  square.lo = Add(square.lo, Mul(Mul(Splat(2), r.hi), r.lo));
  const Lanes tail = Mul(Mul(Mul(r.hi, r.hi), r.hi),
                         Polynomial(r.hi, {1.0 / 40320, 1.0 / 5040, 1.0 / 720, 1.0 / 120, 1.0 / 24, 1.0 / 6}));
  const Pair p = Sum(r, {Mul(Splat(0.5), square.hi), Mul(Splat(0.5), square.lo)});
  const Pair one = FastTwoSum(Splat(1), p.hi);
  const Pair expR = FastTwoSum(one.hi, Add(one.lo, Add(p.lo, tail)));
  const __m256i n = WholeToInteger(k);
  // The mask leaves 0..63 for negative n too: n = -1 gives j = 63, and m below becomes (-1 -
  // 63)/64 = -1.
  const __m256i j = _mm256_and_si256(n, _mm256_set1_epi64x(63));
  const double* table = &PowerOfTwoTable[0].hi;
  const __m256i entry = _mm256_slli_epi64(j, 1);
  const Pair power = {_mm256_i64gather_pd(table, entry, 8), _mm256_i64gather_pd(table + 1, entry, 8)};
  const Pair v = Multiply(power, expR);
  // AVX2 has no arithmetic right shift of 64-bit lanes, so the division by 64 goes through
  // doubles. It is exact because k - j is a multiple of 64.
  const __m256i m = WholeToInteger(Mul(Sub(k, IntegerToWhole(j)), Splat(1.0 / 64)));
  // For |y| <= 60, m stays within -87..86, so the biased exponent lies well inside the normal
  // range and both products with scale are exact.
  const Lanes scale = FromBits(_mm256_slli_epi64(_mm256_add_epi64(m, _mm256_set1_epi64x(1023)), 52));
  return {Mul(v.hi, scale), Mul(v.lo, scale)};
}

ORVANA_AVX2 Lanes InLogarithmRange(Lanes x) {
  // Besides huge and tiny values this turns away zero, negative numbers and NaN, so LogKernel can
  // read the exponent field without masking a sign or handling subnormals.
  return _mm256_and_pd(LessOrEqual(Splat(0x1p-1000), x), LessOrEqual(x, Splat(0x1p1000)));
}

// x must lie in the logarithm's range.
ORVANA_AVX2 Pair LogKernel(Lanes x) {
  const __m256i bits = Bits(x);
  const Lanes e = IntegerToWhole(_mm256_sub_epi64(_mm256_srli_epi64(bits, 52), _mm256_set1_epi64x(1023)));
  const Lanes fraction = FromBits(_mm256_or_si256(_mm256_and_si256(bits, _mm256_set1_epi64x(0x000FFFFFFFFFFFFF)),
                                                  _mm256_set1_epi64x(0x3FF0000000000000)));
  const Lanes upper = LessOrEqual(Splat(1.5), fraction);
  const Lanes m = Select(upper, Mul(fraction, Splat(0.5)), fraction);
  // For x = 3 the fraction is 1.5 and e = 1; the lane is taken as upper, giving m = 0.75 and ef =
  // 2, and 0.75·2^2 = 3 again.
  const Lanes ef = Add(e, _mm256_and_pd(upper, Splat(1)));
  // m in [0.75, 1.5) gives j from 0 to 96, both ends included, so the table needs 97 entries; m =
  // 1 lands on j = 32.
  const __m256i j = WholeToInteger(NearestWhole(Mul(Sub(m, Splat(0.75)), Splat(128))));
  const __m256i entry = _mm256_add_epi64(_mm256_slli_epi64(j, 1), j);  // three doubles an entry
  const double* table = &LogarithmTable[0].inverse;
  const Lanes inverse = _mm256_i64gather_pd(table, entry, 8);
  const Pair minusLog = {_mm256_i64gather_pd(table + 1, entry, 8), _mm256_i64gather_pd(table + 2, entry, 8)};
  const Pair product = TwoProduct(m, inverse);
  const Pair z = TwoSum(Sub(product.hi, Splat(1)), product.lo);
  Pair square = TwoProduct(z.hi, z.hi);
  square.lo = Add(square.lo, Mul(Mul(Splat(2), z.hi), z.lo));
  const Lanes w = z.hi;
  const Lanes tail = Mul(Mul(Mul(w, w), w), Polynomial(w, {-1.0 / 10, 1.0 / 9, -1.0 / 8, 1.0 / 7, -1.0 / 6,
                                                           1.0 / 5, -1.0 / 4, 1.0 / 3}));
  const Pair p = Sum(z, {Mul(Splat(-0.5), square.hi), Mul(Splat(-0.5), square.lo)});
  const Pair lnOnePlusZ = FastTwoSum(p.hi, Add(p.lo, tail));
  Pair eLn2 = FastTwoSum(Mul(ef, Splat(LnTwoFirst)), Mul(ef, Splat(LnTwoSecond)));
  eLn2.lo = Add(eLn2.lo, Mul(ef, Splat(LnTwoThird)));
  // The small term comes last. Near x = 1 the first two are zero and the sum is lnOnePlusZ alone;
  // at x = 1 it is 0, which the rounding test declines.
  return Sum(Sum(eLn2, minusLog), lnOnePlusZ);
}

ORVANA_AVX2 Lanes ExponentialFour(Lanes t, Lanes& out) {
  const Lanes valid = LessOrEqual(Abs(t), Splat(ExponentLimit));
  t = _mm256_and_pd(t, valid);
  return _mm256_and_pd(valid, RoundsSafely(ExpKernel({t, Splat(0)}), Splat(ExpError), out));
}

ORVANA_AVX2 Lanes LogarithmFour(Lanes x, Lanes& out) {
  const Lanes valid = InLogarithmRange(x);
  // Masking to 0, as the exponential does, would break LogKernel's precondition, so rejected lanes
  // take 1, whose logarithm is 0.
  x = Select(valid, x, Splat(1));
  return _mm256_and_pd(valid, RoundsSafely(LogKernel(x), Splat(LogError), out));
}

ORVANA_AVX2 Lanes PowerFour(Lanes x, Lanes exponent, double bound, Lanes& out, Lanes& beyond) {
  Lanes valid = _mm256_and_pd(InLogarithmRange(x), LessOrEqual(Abs(exponent), Splat(0x1p30)));
  x = Select(valid, x, Splat(1));
  exponent = _mm256_and_pd(exponent, valid);
  const Pair logarithm = LogKernel(x);
  const Pair product = TwoProduct(logarithm.hi, exponent);
  const Pair y = FastTwoSum(product.hi, Add(product.lo, Mul(logarithm.lo, exponent)));
  const Lanes size = Abs(y.hi);
  // This close to the bound the kernel cannot settle which side |y| is on, so the lane is declined
  // even if `beyond` is set for it.
  valid = _mm256_andnot_pd(Less(Abs(Sub(size, Splat(bound))), Splat(0x1p-30)), valid);
  beyond = Less(Splat(bound), size);
  // Lanes past the bound go on with y = 0; their real y could be far outside the range in which
  // ExpKernel builds a valid scale.
  const Pair inside = {_mm256_andnot_pd(beyond, y.hi), _mm256_andnot_pd(beyond, y.lo)};
  // PowerError of kernels.h per lane: an error in y turns into a relative error of e^y, so the
  // margin grows with |y|.
  const Lanes ulps = Add(Splat(ExpError + 1), Mul(Splat(2 * LogError + 2), size));
  const Lanes safe = RoundsSafely(ExpKernel(inside), ulps, out);
  out = _mm256_andnot_pd(beyond, out);
  // A lane past the bound counts as decided without the rounding test, its `out` having been set
  // to 0 above.
  return _mm256_and_pd(valid, _mm256_or_pd(beyond, safe));
}

// Each kernel in both forms: four lanes, and one value for the last few.
struct SineOrCosineKernel {
  // Fixed for the whole block, so the choice between sine and cosine costs one integer addition
  // per four lanes.
  bool cosine;
  ORVANA_AVX2 Lanes operator()(Lanes t, Lanes& v) const { return SineOrCosineFour(t, cosine, v); }
  ORVANA_AVX2 bool operator()(double t, double& v) const { return SineOrCosine<true>(t, cosine, v); }
};

struct ExponentialKernel {
  ORVANA_AVX2 Lanes operator()(Lanes t, Lanes& v) const { return ExponentialFour(t, v); }
  ORVANA_AVX2 bool operator()(double t, double& v) const { return Exponential<true>(t, v); }
};

struct LogarithmKernel {
  ORVANA_AVX2 Lanes operator()(Lanes t, Lanes& v) const { return LogarithmFour(t, v); }
  ORVANA_AVX2 bool operator()(double t, double& v) const { return Logarithm<true>(t, v); }
};

// Four lanes at a time, the rest one by one.
template <class Kernel>
ORVANA_AVX2 std::size_t OverLanes(const double* in, double* out, std::size_t n, bool* fallback, Kernel kernel) {
  std::size_t declined = 0;
  std::size_t i = 0;
  for (; i + 4 <= n; i += 4) {
    Lanes value;
    // One bit a lane, lane 0 lowest, matching in[i].
    const int mask = _mm256_movemask_pd(kernel(_mm256_loadu_pd(in + i), value));
    // All four values are stored, declined ones too. If out and in are the same array, the
    // arguments the caller needs for the fallback are gone.
    _mm256_storeu_pd(out + i, value);
    for (int lane = 0; lane < 4; ++lane) {
      fallback[i + lane] = (mask & (1 << lane)) == 0;
      declined += fallback[i + lane];
    }
  }
  // For n = 10 the blocks cover 0..7 and this loop takes 8 and 9.
  for (; i < n; ++i) {
    fallback[i] = !kernel(in[i], out[i]);
    declined += fallback[i];
  }
  // Zero tells the caller that no entry of `fallback` is set.
  return declined;
}

}  // namespace

#undef ORVANA_AVX2

// The caller must have made sure that the processor has AVX2 and FMA and that PlainEnvironment
// holds; neither is tested here.
[[gnu::target("avx2,fma")]] std::size_t SineOrCosineLanes(const double* in, double* out, std::size_t n, bool cosine,
                                                           bool* fallback) {
  return OverLanes(in, out, n, fallback, SineOrCosineKernel{cosine});
}

[[gnu::target("avx2,fma")]] std::size_t ExponentialLanes(const double* in, double* out, std::size_t n,
                                                          bool* fallback) {
  return OverLanes(in, out, n, fallback, ExponentialKernel{});
}

[[gnu::target("avx2,fma")]] std::size_t LogarithmLanes(const double* in, double* out, std::size_t n,
                                                        bool* fallback) {
  return OverLanes(in, out, n, fallback, LogarithmKernel{});
}

// `beyond` means something only where `fallback` is false, so look at `fallback` first. Two inputs
// and a second result are why this has its own loop instead of using OverLanes.
[[gnu::target("avx2,fma")]] std::size_t PowerLanes(const double* x, const double* exponent, double bound,
                                                    double* out, bool* beyond, std::size_t n, bool* fallback) {
  std::size_t declined = 0;
  std::size_t i = 0;
  for (; i + 4 <= n; i += 4) {
    Lanes value;
    Lanes over;
    const int mask =
        _mm256_movemask_pd(PowerFour(_mm256_loadu_pd(x + i), _mm256_loadu_pd(exponent + i), bound, value, over));
    const int overMask = _mm256_movemask_pd(over);
    _mm256_storeu_pd(out + i, value);
    for (int lane = 0; lane < 4; ++lane) {
      fallback[i + lane] = (mask & (1 << lane)) == 0;
      beyond[i + lane] = (overMask & (1 << lane)) != 0;
      declined += fallback[i + lane];
    }
  }
  for (; i < n; ++i) {
    fallback[i] = !PowerOfPositive<true>(x[i], exponent[i], bound, out[i], beyond[i]);
    // PowerOfPositive returns before writing its result when past the bound, so the 0 that
    // PowerFour stores is set here. Testing `fallback` first matters: a declined call may not have
    // written beyond[i].
    if (!fallback[i] && beyond[i]) out[i] = 0;
    declined += fallback[i];
  }
  return declined;
}

}  // namespace orvana::fast
