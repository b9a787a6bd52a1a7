#include "elementary/sine_cosine.h"

#include <cmath>

#include "elementary/fast_or_extended.h"

namespace orvana {
namespace {

bool Unreducible(double t) { return std::fabs(t) >= 0x1p63; }

}  // namespace

long double ExtendedSine(double t) { return Unreducible(t) ? 0 : std::sin(static_cast<long double>(t)); }
long double ExtendedCosine(double t) { return Unreducible(t) ? 0 : std::cos(static_cast<long double>(t)); }

// The kernel's range ends far below 2^63, so the rule stays with the
// extended routine.
double Sine(double t) { return FastOrExtended<forms::Sine>(t); }
double Cosine(double t) { return FastOrExtended<forms::Cosine>(t); }

RatioValue TrigonometricRatio(Ratio ratio, double t) { return FastOrExtended<forms::TrigonometricRatio>(t, ratio); }

}  // namespace orvana
