// The numeric fields (P start, end and step, the constants K1..K5) as the
// tracer reads them: texts of the language. Needs nothing of Qt.
#pragma once

#include <string>

#include "interp/fktint.h"

namespace orvana {

// A numeric field's text evaluated at X = 1 (lower case and a decimal comma
// accepted); 0 when it cannot be read.
double ReadNumberField(std::string text, InterpreterGlobals& g);

}  // namespace orvana
