#include "plot/equation_reading.h"

#include <algorithm>

#include "interp/compiled.h"

namespace orvana {

std::vector<ReadingFailure> EquationReadingFailures(std::string equation) {
  std::replace(equation.begin(), equation.end(), 'Y', 'Q');
  return CompiledExpression(equation).ReadingFailures();
}

}  // namespace orvana
