// Function calls over a block of samples: the one place where faster block
// kernels for single functions plug in.
#pragma once

#include <cstddef>
#include <cstdint>

#include "interp/fktint.h"

namespace orvana {

// One function step over n samples. arguments and values may be the same
// array. errors[i] is the sample's EvalError before the call and receives
// it after. q is each sample's VarQ, or nullptr when g.VarQ holds it for all.
struct FunctionBlock {
  const double* arguments;
  double* values;
  std::uint8_t* errors;
  const double* q;
  std::size_t n;
};

// Must give, for every sample, exactly what ApplyFunction gives for that
// sample alone: value bits and EvalError.
using FunctionBlockKernel = void (*)(int code, const FunctionBlock& block, InterpreterGlobals& g);

// The kernel for a function code (one of the 69 valid codes).
FunctionBlockKernel FunctionBlockKernelFor(int code);

// The kernel every function has: ApplyFunction sample by sample.
void ApplyFunctionPerSample(int code, const FunctionBlock& block, InterpreterGlobals& g);

}  // namespace orvana
