#include "elementary/sine_cosine.h"

#include <cmath>

#include "elementary/kernels/fused.h"
#include "elementary/kernels/kernels.h"

namespace orvana {
namespace {

bool Unreducible(double t) { return std::fabs(t) >= 0x1p63; }

// The kernel where it proves its bits, the extended routine elsewhere.
double Rounded(double t, bool cosine) {
  double out = 0;
  if (fast::PlainEnvironment() && (fast::FusedKernelsAvailable() ? fast::FusedSineOrCosine(t, cosine, out)
                                                           : fast::SineOrCosine<false>(t, cosine, out)))
    return out;
  return static_cast<double>(cosine ? ExtendedCosine(t) : ExtendedSine(t));
}

}  // namespace

long double ExtendedSine(double t) { return Unreducible(t) ? 0 : std::sin(static_cast<long double>(t)); }
long double ExtendedCosine(double t) { return Unreducible(t) ? 0 : std::cos(static_cast<long double>(t)); }

// The kernel's range ends far below 2^63, so the rule stays with the
// extended routine.
double Sine(double t) { return Rounded(t, false); }
double Cosine(double t) { return Rounded(t, true); }

}  // namespace orvana
