// Enclosures of the special functions of the language over an interval
// argument: every value the scalar call gives for an argument in the box
// (and, for BETA, P in `p`; for SN, CN and DN, Q in `k`), with the codes the
// call leaves in EvalError and whether it jumps inside the box.
//
// Each encloses the true function's range over the box (monotone pieces,
// known extrema, a bound of the second derivative between the values at the
// ends) widened by the routine's stated error (special/error_bounds.h), plus
// the substitutes and codes of the call. Where no bound holds (a phase lost
// to rounding, the argument within rounding of a pole) the box gets every
// value the routine can give there and is marked as jumping.
#pragma once

#include "interp/interval/flow.h"

namespace orvana::interval {

// Gamma family: GAMMA, GAMMALN, DIGAMMA, BETA (t and P).
Interval Gamma(Interval t, Flow& f);
Interval GammaLn(Interval t, Flow& f);
Interval Digamma(Interval t, Flow& f);
Interval Beta(Interval t, Interval p, Flow& f);

Interval BesselJ0(Interval t, Flow& f);
Interval BesselJ1(Interval t, Flow& f);

Interval SineIntegral(Interval t, Flow& f);
Interval CosineIntegral(Interval t, Flow& f);
Interval ExpIntegral(Interval t, Flow& f);

Interval AiryAi(Interval t, Flow& f);
Interval AiryBi(Interval t, Flow& f);

// The modulus k is Q.
Interval JacobiSn(Interval t, Interval k, Flow& f);
Interval JacobiCn(Interval t, Interval k, Flow& f);
Interval JacobiDn(Interval t, Interval k, Flow& f);

}  // namespace orvana::interval
