/*
 * Adds, subtracts and multiplies arrays four doubles at a time, with the same bits as computing in
 * long double and then rounding to double. Apply picks the kernel for the operation; the kernel
 * derives each result's rounding error and corrects the cases where rounding twice would differ.
 * Groups it cannot correct, and the last few elements, are computed in long double. Apply makes no
 * check itself, so VectorArithmeticUsable must have returned true first on the same thread.
 */
#include "exact_vector.h"

#include <immintrin.h>

#include <atomic>
#include <cstdint>

namespace orvana::exact {
namespace {

using Extended = long double;

template <Arith A>
double Extended1(double a, double b) {
  if constexpr (A == Arith::Add) return static_cast<double>(Extended(a) + b);
  if constexpr (A == Arith::Subtract) return static_cast<double>(Extended(a) - b);
  if constexpr (A == Arith::Multiply) return static_cast<double>(Extended(a) * b);
}

// Below 2^-969 the error term may be inexact or the exponent range of the
// correction may fail; such results are rare and take the x87 path.
constexpr double Tiny = 0x1p-969;

// A stride of 0 repeats a single operand, which is read again for each group and so must lie
// outside t. A varying operand may be the same array as t, since each element is read before it is
// overwritten.
template <Arith A>
[[gnu::target("avx2,fma")]] void Kernel(const double* l, std::size_t ls, const double* r, std::size_t rs, double* t,
                                        std::size_t n) {
  const __m256d signMask = _mm256_set1_pd(-0.0);
  const __m256d exponentMask = _mm256_castsi256_pd(_mm256_set1_epi64x(0x7FF0000000000000));
  const __m256d infinity = _mm256_set1_pd(__builtin_inf());
  const __m256d tiny = _mm256_set1_pd(Tiny);
  // ulp(d) * (1/2 - 2^-12) = 2^exponent(d) * 2^-52 * 2047 / 4096
  const __m256d toThreshold = _mm256_set1_pd(0x1p-52 * 2047.0 / 4096.0);
  // An exact tiny sum has e = 0 and a threshold of 0: never a correction.
  const __m256d leastThreshold = _mm256_set1_pd(0x1p-1074);
  const __m256i one = _mm256_set1_epi64x(1);
  std::size_t i = 0;
  for (; i + 4 <= n; i += 4) {
    const __m256d a = ls ? _mm256_loadu_pd(l + i) : _mm256_broadcast_sd(l);
    const __m256d b = rs ? _mm256_loadu_pd(r + i) : _mm256_broadcast_sd(r);
    __m256d d;
    __m256d e;
    if constexpr (A == Arith::Multiply) {
      d = _mm256_mul_pd(a, b);
      // The fused step rounds only once, so e is the exact error of the product.
      e = _mm256_fmsub_pd(a, b, d);
    } else {
      const __m256d c = A == Arith::Add ? b : _mm256_xor_pd(b, signMask);
      d = _mm256_add_pd(a, c);
      // TwoSum: exact as long as nothing overflows.
      const __m256d bv = _mm256_sub_pd(d, a);
      const __m256d av = _mm256_sub_pd(d, bv);
      e = _mm256_add_pd(_mm256_sub_pd(a, av), _mm256_sub_pd(c, bv));
    }
    const __m256d magnitude = _mm256_andnot_pd(signMask, d);
    __m256d slow = _mm256_cmp_pd(magnitude, infinity, _CMP_NLT_UQ);  // inf or NaN
    __m256d small = _mm256_cmp_pd(magnitude, tiny, _CMP_LT_OQ);
    if constexpr (A != Arith::Multiply) small = _mm256_and_pd(small, _mm256_cmp_pd(e, _mm256_setzero_pd(), _CMP_NEQ_UQ));
    slow = _mm256_or_pd(slow, small);
    if (!_mm256_testz_pd(slow, slow)) [[unlikely]] {
      // One bad lane sends all four through long double, which gives the good lanes the same
      // result.
      for (std::size_t k = i; k < i + 4; ++k) t[k] = Extended1<A>(l[k * ls], r[k * rs]);
      continue;
    }
    const __m256d threshold = _mm256_max_pd(_mm256_mul_pd(_mm256_and_pd(d, exponentMask), toThreshold), leastThreshold);
    // Long double has 11 more bits, so an error within 2^-12 ulp of half an ulp first rounds to
    // the midpoint, and the second rounding then picks the even neighbour. An even d is already
    // that neighbour; only an odd d must move. For d = 1 + 2^-52 and e just under half an ulp, the
    // result is 1 + 2^-51.
    const __m256d nearMidpoint = _mm256_cmp_pd(_mm256_andnot_pd(signMask, e), threshold, _CMP_GE_OQ);
    const __m256i bits = _mm256_castpd_si256(d);
    const __m256i odd = _mm256_cmpeq_epi64(_mm256_and_si256(bits, one), one);
    const __m256i change = _mm256_and_si256(odd, _mm256_castpd_si256(nearMidpoint));
    // Towards e: up in magnitude when e has d's sign, down otherwise.
    const __m256i opposite = _mm256_srai_epi32(_mm256_castpd_si256(_mm256_xor_pd(d, e)), 31);
    const __m256i oppositeSign = _mm256_shuffle_epi32(opposite, 0xF5);  // the high word's sign in both words
    const __m256i step = _mm256_or_si256(_mm256_andnot_si256(oppositeSign, one), oppositeSign);  // +1 or -1
    // Adding 1 to the bit pattern, or taking 1 away, gives the neighbouring double in magnitude
    // for either sign, with carries into the exponent included.
    const __m256i adjusted = _mm256_add_epi64(bits, _mm256_and_si256(change, step));
    _mm256_storeu_pd(t + i, _mm256_castsi256_pd(adjusted));
  }
  for (; i < n; ++i) t[i] = Extended1<A>(l[i * ls], r[i * rs]);
}

std::atomic<bool> vectorAllowed{true};

// The correction holds only for x87 at full precision and both units rounding to nearest, with SSE
// neither flushing tiny results nor reading tiny operands as zero.
bool DefaultEnvironment() {
  std::uint16_t control = 0;
  asm volatile("fnstcw %0" : "=m"(control));
  const bool x87 = ((control >> 8) & 3) == 3 && ((control >> 10) & 3) == 0;
  const unsigned mxcsr = _mm_getcsr();
  const bool sse = ((mxcsr >> 13) & 3) == 0 && (mxcsr & (1u << 15)) == 0 && (mxcsr & (1u << 6)) == 0;
  return x87 && sse;
}

}  // namespace

bool VectorArithmeticUsable() {
  static const bool cpu = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
  // The control registers belong to the thread and can change, so unlike the CPU test they are
  // read on every call.
  return cpu && vectorAllowed.load(std::memory_order_relaxed) && DefaultEnvironment();
}

void AllowVectorArithmetic(bool allowed) { vectorAllowed.store(allowed, std::memory_order_relaxed); }

void Apply(Arith op, const double* l, bool leftVaries, const double* r, bool rightVaries, double* t, std::size_t n) {
  const std::size_t ls = leftVaries ? 1 : 0;
  const std::size_t rs = rightVaries ? 1 : 0;
  switch (op) {
    case Arith::Add: Kernel<Arith::Add>(l, ls, r, rs, t, n); break;
    case Arith::Subtract: Kernel<Arith::Subtract>(l, ls, r, rs, t, n); break;
    case Arith::Multiply: Kernel<Arith::Multiply>(l, ls, r, rs, t, n); break;
  }
}

}  // namespace orvana::exact
