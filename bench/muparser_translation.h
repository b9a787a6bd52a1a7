// The presets in muparser's syntax, where the meaning is the same.
#pragma once

#include <muParser.h>

#include <optional>
#include <string>
#include <string_view>

namespace orvana::bench {

// Y, bars and the function names rewritten for muparser; nullopt for an
// equation that uses something muparser lacks or means differently.
std::optional<std::string> ToMuparser(std::string_view equation);

// A parser of `text` (muparser's syntax) that reads X, Y and P from the
// given places: single values, or arrays for the bulk mode.
mu::Parser MuparserFor(const std::string& text, double* x, double* y, double* p);

}  // namespace orvana::bench
