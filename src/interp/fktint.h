// Public face of the expression interpreter: the interpreter's globals and
// EvalExpression. Depends on the C++ standard library only.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <string>

namespace orvana {

inline constexpr double OverflowLimit = 1e10;

// The interpreter's globals. One instance serves the whole program; a thread
// that evaluates on its own (a parallel tracer worker) binds a private one
// with GlobalsScope so that no two threads ever share them.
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

// The globals bound to the calling thread (the program's instance unless a
// GlobalsScope is active on this thread).
InterpreterGlobals& Globals();

// Binds `own` to the calling thread for the scope's lifetime.
class GlobalsScope {
 public:
  explicit GlobalsScope(InterpreterGlobals& own);
  ~GlobalsScope();
  GlobalsScope(const GlobalsScope&) = delete;
  GlobalsScope& operator=(const GlobalsScope&) = delete;

 private:
  InterpreterGlobals* previous_;
};

// Value of the expression `text` (Windows-1252, upper case) at X = x.
// Always returns a number; failures are reported in Globals().EvalError.
double EvalExpression(const std::string& text, double x);

}  // namespace orvana
