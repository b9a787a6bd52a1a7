// Public face of the expression interpreter: the interpreter's globals and
// EvalExpression. Depends on the C++ standard library only.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <string>

namespace orvana {

inline constexpr double OverflowLimit = 1e10;

// The interpreter's globals. Every evaluation is handed the instance it reads
// and writes; one thread at a time may use an instance, so a thread that
// evaluates on its own (a tracer worker) works on a copy.
struct InterpreterGlobals {
  std::uint8_t EvalError = 0;
  double ParamP = 0;
  double VarQ = 0;
  double ParamR = 0;
  std::array<double, 5> ConstK{};           // K1..K5
  std::array<std::string, 5> UserFunctions;  // F1..F5
  std::uint32_t RandomSeed = 0;
  int UserCallDepth = 0;  // nesting of F1..F5 calls now running
  int UserCalls = 0;      // F1..F5 calls made by the outermost evaluation
  // When set and nonzero, loops that may run for seconds (the power rule's
  // repeated multiplication) give up by throwing EvaluationInterrupted, so a
  // drawing can be stopped inside a single slow evaluation.
  const std::atomic<std::uint8_t>* Interrupt = nullptr;
};

struct EvaluationInterrupted {};

// The program's instance: what a person's session keeps from one drawing or
// evaluation to the next (P, the seed, F1..F5, K1..K5).
InterpreterGlobals& Globals();

// Value of the expression `text` (Windows-1252, upper case) at X = x, with g
// as the interpreter's globals. Always returns a number; failures are
// reported in g.EvalError.
double EvalExpression(const std::string& text, double x, InterpreterGlobals& g);

// The same with the program's instance.
double EvalExpression(const std::string& text, double x);

}  // namespace orvana
