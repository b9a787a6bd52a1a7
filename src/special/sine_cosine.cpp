/*
 * Sine and cosine computed in long double and rounded to double at the end; from a magnitude of
 * 2^63 on, infinities included, both give 0.
 */
#include "special/sine_cosine.h"

#include <cmath>

namespace orvana {
namespace {

// NaN compares false, so it goes on to std::sin or std::cos and stays NaN.
bool Unreducible(double t) { return std::fabs(t) >= 0x1p63; }

}  // namespace

long double ExtendedSine(double t) { return Unreducible(t) ? 0 : std::sin(static_cast<long double>(t)); }
long double ExtendedCosine(double t) { return Unreducible(t) ? 0 : std::cos(static_cast<long double>(t)); }

double Sine(double t) { return static_cast<double>(ExtendedSine(t)); }
double Cosine(double t) { return static_cast<double>(ExtendedCosine(t)); }

}  // namespace orvana
