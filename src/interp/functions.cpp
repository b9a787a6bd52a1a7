#include "functions.h"

namespace orvana {

// Placeholder until the function library lands: every name fails as unknown.
double ApplyFunction(int, double, InterpreterGlobals& g) {
  g.EvalError = 1;
  return 0;
}

}  // namespace orvana
