#include "function_blocks.h"

#include "functions.h"

namespace orvana {

void ApplyFunctionPerSample(int code, const FunctionBlock& block, InterpreterGlobals& g) {
  for (std::size_t i = 0; i < block.n; ++i) {
    if (block.q != nullptr) g.VarQ = block.q[i];
    g.EvalError = block.errors[i];
    block.values[i] = ApplyFunction(code, block.arguments[i], g);
    block.errors[i] = g.EvalError;
  }
}

// Exact block kernels of single functions, once there are any, are chosen
// here by code.
FunctionBlockKernel FunctionBlockKernelFor(int) { return &ApplyFunctionPerSample; }

}  // namespace orvana
