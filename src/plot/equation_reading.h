// What a person is told about an equation that cannot be read as typed.
#pragma once

#include <string>
#include <vector>

#include "interp/reading_failures.h"

namespace orvana {

// The failures of reading that the equation text (Windows-1252) causes,
// found by reading it as the tracer does, with Y as the variable Q.
std::vector<ReadingFailure> EquationReadingFailures(std::string equation);

}  // namespace orvana
