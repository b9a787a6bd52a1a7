// The language's user functions F1..F5 and constants K1..K5 as a person
// sets them: texts that hold for the session and take effect when a
// drawing or an evaluation begins.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <string>

#include "interp/fktint.h"

namespace orvana {

// Windows-1252 texts; empty ones leave the start state (no text, 0).
struct UserDefinitions {
  std::array<std::string, 5> Functions;  // F1..F5, texts of the language
  std::array<std::string, 5> Constants;  // K1..K5, read like the P fields
};

// Stores the functions into g.UserFunctions, then reads the constants in
// order into g.ConstK, so a constant may use the functions and the constants
// before it. A constant whose reading `interrupt` ends (a stop request
// during a slow one) reads 0, as an unreadable one does.
void ApplyUserDefinitions(const UserDefinitions& definitions, InterpreterGlobals& g,
                          const std::atomic<std::uint8_t>* interrupt = nullptr);

}  // namespace orvana
