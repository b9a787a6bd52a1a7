// How a value of the reading changes over a box: the ranges of its partial
// derivatives in exact arithmetic, and how far the computed value may lie
// from the exact one anywhere on the box. With these, F over a small box is
// its enclosure at the centre plus the derivatives times the distances, a
// bound that shrinks with the square of the box where the plain enclosure
// shrinks with the box (the mean-value form).
//
// Known only where the value is continuous on the box (Full) and every step
// on the way has a rule: + - * / & < > | |, whole powers, real powers of a
// positive base, and SQR, SQRT, EXP, LN, LG, LD, SIN, COS, TAN, COT, ABS,
// ARCTAN, COSH, GAUSS, W3. Their computed results lie within RelativeError
// of the exact result of their computed operands: one rounding to double
// after steps in extended precision, and accurate extended library
// routines (a few units of 2^-64), which the property tests check.
#pragma once

#include "interp/interval/flow.h"

namespace orvana::interval {

// One rounding to double (2^-53) and the extended steps before it, with room.
inline constexpr double RelativeError = 0x1p-52;

struct Slope {
  Interval X{0, 0};   // range of dF/dX over the box
  Interval Q{0, 0};   // range of dF/dQ
  double Error = 0;   // |computed - exact| at most this anywhere on the box
  bool Known = false;
};

inline Slope ConstantSlope() { return {{0, 0}, {0, 0}, 0, true}; }
inline Slope UnknownSlope() { return {}; }

Slope NegatedSlope(const Slope& s);
Slope AbsoluteSlope(const Enclosed& t, const Slope& dt);

// The slope of l op r (value v), of FUNCTION(t) with code `code`, and of
// the final clamp to 1e10.
Slope OperatorSlope(char op, const Enclosed& l, const Slope& dl, const Enclosed& r, const Slope& dr, bool same,
                    const Enclosed& v);
Slope FunctionSlope(int code, const Enclosed& t, const Slope& dt, const Enclosed& v);
bool HasSlopeRule(int code);
Slope ClampedSlope(const Slope& s, const Enclosed& v);

// F over the box x × q from its enclosure at the centre (cx, cq) and its
// slope over the box.
Interval Centred(Interval atCentre, const Slope& s, Interval x, double cx, Interval q, double cq);

}  // namespace orvana::interval
