/*
 * Evaluates the hyperbolic functions, handing t over first as the form expects.
 */
#include "elementary/hyperbolic.h"

#include "elementary/fast_or_extended.h"

namespace orvana {

double HyperbolicFunction(Hyperbolic function, double t) { return FastOrExtended<forms::Hyperbolic>(t, function); }

}  // namespace orvana
