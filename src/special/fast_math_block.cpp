/*
 * Computes sine, cosine, exponential or logarithm for whole arrays. Block picks the path once per
 * call: extended precision throughout if the environment is not plain, otherwise the fast kernels,
 * with or without fused multiply-add. Column runs the kernels in chunks and recomputes through
 * ExtendedRounded the elements a kernel declined.
 */
#include "special/fast_math_block.h"

#include <cmath>

#include "special/fast_kernels.h"
#include "special/fast_math.h"
#include "special/sine_cosine.h"

namespace orvana {
namespace {

using Extended = long double;

// One kernel of fast_kernels.h, and the extended routine it stands for.
enum class Kernel { Sine, Cosine, Exponential, Logarithm };

double ExtendedRounded(Kernel kernel, double t) {
  switch (kernel) {
    case Kernel::Sine: return static_cast<double>(ExtendedSine(t));
    case Kernel::Cosine: return static_cast<double>(ExtendedCosine(t));
    case Kernel::Exponential: return static_cast<double>(std::exp(Extended(t)));
    case Kernel::Logarithm: return static_cast<double>(std::log(Extended(t)));
  }
  return 0;
}

// False means the kernel declined t, and whatever out holds must then be replaced.
template <Kernel K, bool Fma>
inline bool Fast(double t, double& out) {
  if constexpr (K == Kernel::Sine) return fast::SineOrCosine<Fma>(t, false, out);
  if constexpr (K == Kernel::Cosine) return fast::SineOrCosine<Fma>(t, true, out);
  if constexpr (K == Kernel::Exponential) return fast::Exponential<Fma>(t, out);
  if constexpr (K == Kernel::Logarithm) return fast::Logarithm<Fma>(t, out);
  return false;
}

// The kernel over the block; the rare fallbacks afterwards, so that the
// loop itself stays free of x87 code.
// `in` and `out` may be the same array: the chunk's arguments are kept.
template <Kernel K, bool Fma>
inline void Column(const double* in, double* out, std::size_t n) {
  // A fixed chunk keeps both buffers on the stack whatever n is: 150 elements run as 64, 64 and
  // 22.
  constexpr std::size_t Chunk = 64;
  double argument[Chunk];
  bool fallback[Chunk];
  for (std::size_t start = 0; start < n; start += Chunk) {
    const std::size_t count = n - start < Chunk ? n - start : Chunk;
    bool any = false;
    for (std::size_t i = 0; i < count; ++i) {
      // Saved before the kernel writes, since with in == out that write destroys the argument the
      // fallback still needs.
      argument[i] = in[start + i];
      fallback[i] = !Fast<K, Fma>(argument[i], out[start + i]);
      any = any || fallback[i];
    }
    if (!any) continue;
    for (std::size_t i = 0; i < count; ++i)
      if (fallback[i]) out[start + i] = ExtendedRounded(K, argument[i]);
  }
}

// The target attribute covers this function alone; flatten inlines Column and the kernels into it,
// so that they are compiled with AVX2 and FMA too. Call it only once FusedKernelsAvailable has
// said yes, as other processors lack these instructions.
template <Kernel K>
[[gnu::target("avx2,fma"), gnu::flatten]] void FusedColumn(const double* in, double* out, std::size_t n) {
  Column<K, true>(in, out, n);
}

template <Kernel K>
void Block(const double* in, double* out, std::size_t n) {
  if (!fast::PlainEnvironment()) {
    // Each element is read before its own slot is written, so in == out works here as well.
    for (std::size_t i = 0; i < n; ++i) out[i] = ExtendedRounded(K, in[i]);
  } else if (FusedKernelsAvailable()) {
    FusedColumn<K>(in, out, n);
  } else {
    Column<K, false>(in, out, n);
  }
}

}  // namespace

void SineBlock(const double* in, double* out, std::size_t n) { Block<Kernel::Sine>(in, out, n); }
void CosineBlock(const double* in, double* out, std::size_t n) { Block<Kernel::Cosine>(in, out, n); }
void ExponentialBlock(const double* in, double* out, std::size_t n) { Block<Kernel::Exponential>(in, out, n); }
void LogarithmBlock(const double* in, double* out, std::size_t n) { Block<Kernel::Logarithm>(in, out, n); }

}  // namespace orvana
