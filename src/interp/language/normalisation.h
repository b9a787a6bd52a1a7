// What the reading does to a text before and while it reads it: the
// normalisation of the whole text and the value of a run of digits.
#pragma once

#include <string>
#include <string_view>

namespace orvana {

// Normalises an expression text before reading: commas become points,
// blanks go, a leading sign gets a 0 in front, "(-X^" becomes "(0-X^".
std::string NormaliseExpression(std::string text);

// Value of a decimal run: digits with at most one point. A run that is no
// decimal yields its digits up to the first rejected character, the point
// disregarded ("1.2.3" gives 12).
double DecimalRunValue(std::string_view run);

}  // namespace orvana
