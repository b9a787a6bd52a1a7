// Common slips of typing an equation, and the text that says what the
// person most likely meant. Nothing here changes how the language reads a
// text: a correction is only offered, and taken by the person's action.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "interp/reading_failures.h"

namespace orvana {

struct Correction {
  std::string explanation;  // German, UTF-8
  std::string corrected;    // UTF-8, the text to take; empty: only explained
};

// The reading failures of an equation text in Windows-1252, as the drawing
// reads it.
using EquationReading = std::function<std::vector<ReadingFailure>(const std::string& windows1252)>;

// The first slip found in `typed` (UTF-8, upper case), in this order:
// "²" or "³" for a power, an equation A=B, a missing "*" (2X, XY, 2SIN(X),
// (X+1)(X-1)), a comma in a call that takes its second value after ";",
// a comma that cannot be read, and a relation A<B, which the language reads
// as the minimum. None for a text without one, or with characters that
// Windows-1252 lacks.
std::optional<Correction> OfferedCorrection(std::string_view typed, const EquationReading& reading);

}  // namespace orvana
