// The rows behind ApplyFunction: one per function name, synonyms included.
#pragma once

#include <span>
#include <string_view>

#include "interp/fktint.h"

namespace orvana {

// Every computation gets the argument after it has been read, so ParamP and
// VarQ already hold what a ";" inside the argument stored there.
using Computation = double (*)(double t, InterpreterGlobals& g);

// The domain test of the functions whose only failure is a DomainError
// before anything is computed; true means t lies outside.
using Outside = bool (*)(double t);

struct FunctionEntry {
  std::string_view name;
  Outside outside;  // nullptr: no such test
  Computation compute;
};

// Value 0 with EvalError 2, the common failure of the functions.
double DomainError(InterpreterGlobals& g);

// Powers, roots, logarithms, trigonometric and hyperbolic functions.
std::span<const FunctionEntry> ElementaryFunctions();

// Step functions, clock, totient, normal distribution, random numbers, user
// functions and the calls into the special-function library.
std::span<const FunctionEntry> FurtherFunctions();

// The row of a function code, nullptr for a code that starts no entry.
const FunctionEntry* FindFunction(int code);

// The angle in radians the degree functions (SINW ...) store before taking
// the function of it.
double Radians(double degrees);

// LG and LD multiply the extended logarithm by these: 13 digits, not 1/ln 10
// and 1/ln 2 to full precision, since results depend on it.
inline constexpr long double LgFactor = 0.4342944819033L;
inline constexpr long double LdFactor = 1.442695040889L;

}  // namespace orvana
