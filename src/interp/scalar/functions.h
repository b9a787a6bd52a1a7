// The computations behind the 69 function names.
#pragma once

#include "interp/fktint.h"

namespace orvana {

// Value of the function with code `code` (one of the 69 valid codes, see
// function_names.h) at argument t, which has been read already. Applies the
// function's effects on g.EvalError; reads g.ParamP, g.VarQ, g.UserFunctions
// and draws from g.RandomSeed where the function does.
double ApplyFunction(int code, double t, InterpreterGlobals& g);

// Clears EvalError as every evaluation starts; an evaluation from outside
// any user function also gets a fresh budget of user-function calls.
void BeginEvaluation(InterpreterGlobals& g);

}  // namespace orvana
