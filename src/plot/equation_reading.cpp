/*
 * Compiles the equation in its sampled form and hands back the reading failures which that
 * compilation gathered.
 */
#include "plot/equation_reading.h"

#include "interp/compiled.h"
#include "plot/curve_family.h"

namespace orvana {

std::vector<ReadingFailure> EquationReadingFailures(std::string equation) {
  return CompiledExpression(SampledEquation(std::move(equation))).ReadingFailures();
}

}  // namespace orvana
