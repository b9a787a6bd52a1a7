#include "elementary/columns.h"

#include <cmath>

#include "elementary/exp_log.h"
#include "elementary/extended.h"
#include "elementary/kernels/fused.h"
#include "elementary/kernels/kernels.h"
#include "elementary/sine_cosine.h"

namespace orvana {
namespace {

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

// The plain kernel, for processors without AVX2 and FMA.
template <Kernel K>
inline bool Plain(double t, double& out) {
  if constexpr (K == Kernel::Sine) return fast::SineOrCosine<false>(t, false, out);
  if constexpr (K == Kernel::Cosine) return fast::SineOrCosine<false>(t, true, out);
  if constexpr (K == Kernel::Exponential) return fast::Exponential<false>(t, out);
  return fast::Logarithm<false>(t, out);
}

// Arguments per pass of a kernel, before that pass's fallbacks.
constexpr std::size_t Chunk = 64;

// The kernel over one chunk; fallback[i] where an argument needs the
// extended routine. Returns whether any does.
template <Kernel K>
inline bool PlainChunk(const double* in, double* out, std::size_t n, bool* fallback) {
  bool any = false;
  for (std::size_t i = 0; i < n; ++i) {
    fallback[i] = !Plain<K>(in[i], out[i]);
    any = any || fallback[i];
  }
  return any;
}

template <Kernel K>
bool FusedChunk(const double* in, double* out, std::size_t n, bool* fallback) {
  if constexpr (K == Kernel::Sine || K == Kernel::Cosine)
    return fast::SineOrCosineLanes(in, out, n, K == Kernel::Cosine, fallback) != 0;
  if constexpr (K == Kernel::Exponential) return fast::ExponentialLanes(in, out, n, fallback) != 0;
  return fast::LogarithmLanes(in, out, n, fallback) != 0;
}

// Chunk by chunk, the rare fallbacks after each, so that the kernel's loop
// stays free of x87 code. The chunk's arguments are kept: `in` and `out`
// may be the same array.
template <Kernel K>
void Column(const double* in, double* out, std::size_t n, bool fused) {
  double argument[Chunk];
  bool fallback[Chunk];
  for (std::size_t start = 0; start < n; start += Chunk) {
    const std::size_t count = n - start < Chunk ? n - start : Chunk;
    for (std::size_t i = 0; i < count; ++i) argument[i] = in[start + i];
    const bool any = fused ? FusedChunk<K>(argument, out + start, count, fallback)
                           : PlainChunk<K>(argument, out + start, count, fallback);
    if (!any) continue;
    for (std::size_t i = 0; i < count; ++i)
      if (fallback[i]) out[start + i] = ExtendedRounded(K, argument[i]);
  }
}

template <Kernel K>
void Block(const double* in, double* out, std::size_t n) {
  if (!fast::PlainEnvironment()) {
    for (std::size_t i = 0; i < n; ++i) out[i] = ExtendedRounded(K, in[i]);
  } else {
    Column<K>(in, out, n, fast::FusedKernelsAvailable());
  }
}

}  // namespace

void SineBlock(const double* in, double* out, std::size_t n) { Block<Kernel::Sine>(in, out, n); }
void CosineBlock(const double* in, double* out, std::size_t n) { Block<Kernel::Cosine>(in, out, n); }
void ExponentialBlock(const double* in, double* out, std::size_t n) { Block<Kernel::Exponential>(in, out, n); }
void LogarithmBlock(const double* in, double* out, std::size_t n) { Block<Kernel::Logarithm>(in, out, n); }

void PowerOfPositiveBlock(const double* x, const double* exponent, long double bound, double* value, bool* beyond,
                          std::size_t n) {
  const double b = static_cast<double>(bound);
  bool fallback[Chunk];
  for (std::size_t start = 0; start < n; start += Chunk) {
    const std::size_t count = n - start < Chunk ? n - start : Chunk;
    bool any = true;
    if (b == bound && fast::PlainEnvironment() && fast::FusedKernelsAvailable())
      any = fast::PowerLanes(x + start, exponent + start, b, value + start, beyond + start, count, fallback) != 0;
    else
      for (std::size_t i = 0; i < count; ++i) fallback[i] = true;
    if (!any) continue;
    for (std::size_t i = 0; i < count; ++i) {
      if (!fallback[i]) continue;
      const PowerValue p = PowerOfPositive(x[start + i], exponent[start + i], bound);
      value[start + i] = p.value;
      beyond[start + i] = p.beyond;
    }
  }
}

}  // namespace orvana
