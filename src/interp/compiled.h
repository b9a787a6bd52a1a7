// An expression read once and run for many samples. Running it gives exactly
// what EvalExpression gives on the same text: the same double, the same
// EvalError, the same writes to ParamP, draws and nested user functions, in
// the same order, because it is recorded by the same reader.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "fktint.h"
#include "reading_failures.h"

namespace orvana {

class CompiledExpression {
 public:
  // Each step reads its operands from slots of a frame and writes one slot:
  // X, Q, P, R and K1..K5 first, then the constants, then the values still
  // pending when the step runs.
  enum class Op : std::uint8_t {
    Add, Subtract, Multiply, Divide, Square, Cube, Operator,
    Negate, IntegerPart, Absolute, Function,
    LoadP, Fail, Abort,
  };
  struct Instruction {
    Op op;
    char operatorChar = 0;  // Operator
    // Which handler runs it: the op alone, or the op together with the one
    // or two that follow it, so that a run of steps costs one dispatch.
    std::uint16_t handler = 0;
    std::int32_t target = 0;
    std::int32_t left = 0;
    std::int32_t right = 0;  // Function: the function code
  };

  explicit CompiledExpression(const std::string& text);

  // The value of the expression at X = x, with g as the interpreter's globals.
  double Evaluate(double x, InterpreterGlobals& g) const;

  // True when running it changes anything besides EvalError: ";" (writes
  // P), MCARLO (draws) or a user function. Such expressions must run in
  // sample order.
  bool HasSideEffects() const { return hasSideEffects_; }

  const std::vector<Instruction>& Code() const { return code_; }

  // What the text itself made the reader fail on, in reading order, with
  // positions in the text as given to the constructor. Empty for an empty
  // text, which is no failure of reading.
  const std::vector<ReadingFailure>& ReadingFailures() const { return readingFailures_; }

 private:
  friend class Compiler;
  void Fuse();
  std::vector<Instruction> code_;
  std::vector<double> constants_;
  std::int32_t frameSize_ = 0;
  std::int32_t result_ = 0;
  bool emptyText_ = false;
  bool aborted_ = false;  // the code ends in Abort
  bool hasSideEffects_ = false;
  bool writesP_ = false;
  std::vector<ReadingFailure> readingFailures_;
};

}  // namespace orvana
