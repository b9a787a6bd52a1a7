// The presets in muparser's syntax, where the meaning is the same.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orvana::bench {

// Y, bars and the function names rewritten for muparser; nullopt for an
// equation that uses something muparser lacks or means differently.
std::optional<std::string> ToMuparser(std::string_view equation);

}  // namespace orvana::bench
