// The range of a special function's routine over a box on which it computes
// one formula: the true function's range from the routine's values at the
// box's ends, widened by the routine's stated error bound. Shared by the
// enclosures of the special functions.
#pragma once

#include "interp/interval/flow.h"
#include "special/error_bounds.h"

namespace orvana::interval {

// |computed - true| <= Relative |true| + Absolute on the box.
using ErrorBound = error_bounds::Bound;

// Every true value the routine's `computed` may stand for.
Interval TrueNear(double computed, ErrorBound e);

// Every value the routine may compute where the true function takes values
// in `range`.
Interval ComputedFrom(Interval range, ErrorBound e);

// The true range over [lo, lo + width] of a function with the given values
// at the ends and |f''| <= curvature between them: the chord's range, moved
// out by curvature width^2 / 8.
Interval Interpolated(Interval atLo, Interval atHi, double curvature, double width);

// The part of `a` inside `b` (nothing checked: `b` must meet `a`).
Interval Within(Interval a, Interval b);

// Whether the box [lo, hi] may hold c, known to within a relative 2^-50.
bool MayHold(Interval box, long double c);

// A number above v by a relative 2^-40: room for the rounding of a bound
// computed in a few steps.
double Generous(double v);

}  // namespace orvana::interval
