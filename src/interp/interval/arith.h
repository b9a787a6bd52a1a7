// Outward-rounded interval arithmetic behind the interval reading.
//
// Every bound holds for the exact real result and for whatever a chain of
// round-to-nearest steps (long double, then double) makes of it: a lower
// bound is at most the largest double below the exact value, an upper bound
// at least the smallest double above it.
//
// Two levels. Interval (doubles): + - * / with exact error terms, so exact
// results stay points (the sums and products in bounds.h). Wide (long
// double): the formulas of the functions, each step widened by a relative
// slack far above the error of the long double operation or library
// function, far below a double's last place.
#pragma once

#include "interp/interval/bounds.h"

namespace orvana::interval {

// Quotient by the divisor's values other than 0 (an end at 0 stands for
// values approaching it). The divisor must not be [0, 0].
Interval Divide(Interval a, Interval b);
// (a + b) / 2.
Interval Mean(Interval a, Interval b);
// |a|, exactly.
Interval Magnitude(Interval a);

// Collects the hull of the values an operation may give.
class Hull {
 public:
  void Add(Interval a) {
    lo_ = std::min(lo_, a.Lo);
    hi_ = std::max(hi_, a.Hi);
  }
  void Add(double v) { Add(Point(v)); }
  bool Empty() const { return lo_ > hi_; }
  Interval Get() const { return {lo_, hi_}; }

 private:
  double lo_ = Infinity;
  double hi_ = -Infinity;
};

// --- Long double level ---------------------------------------------------------

struct Wide {
  long double Lo = 0;
  long double Hi = 0;
};

Wide Widen(Interval a);
Wide WidePoint(long double v);  // v widened by the slack: holds a nearby exact constant too
// Rounded outwards to doubles: what Stored makes of any value inside.
Interval Narrow(Wide a);

Wide operator+(Wide a, Wide b);
Wide operator-(Wide a, Wide b);
Wide operator-(Wide a);
Wide operator*(Wide a, Wide b);
// The divisor must not hold 0 inside; an end at 0 stands for values approaching it.
Wide operator/(Wide a, Wide b);
Wide Square(Wide a);

// Monotone library functions on their domain; arguments outside it are cut
// off (Log below 0 gives -inf, Sqrt below 0 gives 0, Asin/Acos outside ±1).
Wide Exp(Wide a);
Wide Log(Wide a);
Wide Sqrt(Wide a);
Wide Atan(Wide a);
Wide Asin(Wide a);
Wide Acos(Wide a);
// Tangent of an interval that holds no pole.
Wide Tan(Wide a);
// Ranges of sine and cosine, extrema inside the interval included.
Wide Sin(Wide a);
Wide Cos(Wide a);

// pi, widened so that the exact number lies inside.
Wide PiWide();

}  // namespace orvana::interval
