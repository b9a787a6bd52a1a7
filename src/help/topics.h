// The reference's topics beside the functions: abbreviations, operators,
// numbers and variables, P and ";", user functions, error codes, the
// verified drawing's colours and the keys.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "help/language_reference.h"

namespace orvana {

std::vector<HelpEntry> LanguageTopics();

// Text made safe to stand in HTML.
std::string Escaped(std::string_view text);

// "LOG(8;2) = 3 (Fehler 0, danach P = 2)": the expression (ASCII, upper
// case) evaluated by the interpreter with X = 0, Q = 0, P = 0, nothing set.
std::string ExampleLine(std::string_view expression);

}  // namespace orvana
