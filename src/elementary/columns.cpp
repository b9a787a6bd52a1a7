#include "elementary/columns.h"

#include "elementary/exp_log.h"
#include "elementary/fast_or_extended.h"

namespace orvana {
namespace {

// Arguments per pass of a kernel, before that pass's fallbacks.
constexpr std::size_t Chunk = 64;

// The plain kernel over one chunk; fallback[i] where an argument needs the
// extended routine. Returns whether any does.
template <class Form>
inline bool PlainChunk(const double* in, double* out, std::size_t n, bool* fallback) {
  bool any = false;
  for (std::size_t i = 0; i < n; ++i) {
    fallback[i] = !Form::Plain(in[i], out[i]);
    any = any || fallback[i];
  }
  return any;
}

// Chunk by chunk, the rare fallbacks after each, so that the kernel's loop
// stays free of x87 code. The chunk's arguments are kept: `in` and `out`
// may be the same array.
template <class Form>
void Column(const double* in, double* out, std::size_t n, bool fused) {
  double argument[Chunk];
  bool fallback[Chunk];
  for (std::size_t start = 0; start < n; start += Chunk) {
    const std::size_t count = n - start < Chunk ? n - start : Chunk;
    for (std::size_t i = 0; i < count; ++i) argument[i] = in[start + i];
    const bool any = fused ? Form::Lanes(argument, out + start, count, fallback) != 0
                           : PlainChunk<Form>(argument, out + start, count, fallback);
    if (!any) continue;
    for (std::size_t i = 0; i < count; ++i)
      if (fallback[i]) out[start + i] = Form::Rounded(argument[i]);
  }
}

template <class Form>
void Block(const double* in, double* out, std::size_t n) {
  if (!fast::PlainEnvironment()) {
    for (std::size_t i = 0; i < n; ++i) out[i] = Form::Rounded(in[i]);
  } else {
    Column<Form>(in, out, n, fast::FusedKernelsAvailable());
  }
}

}  // namespace

void SineBlock(const double* in, double* out, std::size_t n) { Block<forms::Sine>(in, out, n); }
void CosineBlock(const double* in, double* out, std::size_t n) { Block<forms::Cosine>(in, out, n); }
void ExponentialBlock(const double* in, double* out, std::size_t n) { Block<forms::Exponential>(in, out, n); }
void LogarithmBlock(const double* in, double* out, std::size_t n) { Block<forms::Logarithm>(in, out, n); }

void RatioBlock(Ratio ratio, const double* in, RatioValue* out, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) out[i] = TrigonometricRatio(ratio, in[i]);
}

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
