// The language's roots, powers of a base, normal density and logarithm to a
// base: each an extended-precision formula rounded to double. Each first
// tries a double-double kernel whose result is proven to round to the same
// double (kernels/roots_powers.h) and takes the formula where that proof
// does not go through. The failures the functions have are their callers'.
#pragma once

#include "elementary/exp_log.h"

namespace orvana {

// expl(logl(t)/order), the quotient formed in extended precision.
double RootOfOrder(double t, double order);

// The same, or beyond (and 0) where |logl(t)/order| >= bound.
PowerValue BoundedRoot(double t, double order, double bound);

// expl(t·logl(base)), the product formed in extended precision, or beyond
// (and 0) where that product is bound or more.
PowerValue PowerOfBase(double base, double t, double bound);

// expl(-(t·t)/2)/2.506628274631L, the product and quotient in extended
// precision.
double GaussDensity(double t);

// logl(t)/logl(base), the quotient in extended precision.
double LogarithmToBase(double t, double base);

}  // namespace orvana
