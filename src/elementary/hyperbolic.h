// The language's hyperbolic sine, cosine and tangent below the overflow
// limit its callers test first: from expl(t) and expl(-t) in extended
// precision, rounded to double once. A double-double kernel stands in where
// its rounding test proves the same double (kernels/hyperbolic.h).
#pragma once

namespace orvana {

// SINH: (up - down)/2, COSH: (up + down)/2, TANH: (up - down)/(up + down),
// with up = expl(t), down = expl(-t).
enum class Hyperbolic { Sine, Cosine, Tangent };

double HyperbolicFunction(Hyperbolic function, double t);

}  // namespace orvana
