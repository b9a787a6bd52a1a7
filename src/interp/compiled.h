// An expression read once and run for many samples. Running it gives exactly
// what EvalExpression gives on the same text: the same double, the same
// EvalError, the same writes to ParamP, draws and nested user functions, in
// the same order, because it is recorded by the same reader.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "fktint.h"

namespace orvana {

class CompiledExpression {
 public:
  enum class Op : std::uint8_t {
    Number, LoadX, LoadQ, LoadP, LoadR, LoadK,
    Negate, IntegerPart, Absolute,
    Add, Subtract, Multiply, Divide, Square, Cube, Operator,
    Function, Fail, Abort,
  };
  struct Instruction {
    Op op;
    char operatorChar = 0;  // Operator
    int index = 0;          // LoadK: 1..5; Function: the function code
    double value = 0;       // Number
  };

  explicit CompiledExpression(const std::string& text);

  // The value of the expression at X = x, with g as the interpreter's globals.
  double Evaluate(double x, InterpreterGlobals& g) const;

  // True when running it changes anything besides EvalError: ";" (writes
  // P), MCARLO (draws) or a user function. Such expressions must run in
  // sample order.
  bool HasSideEffects() const { return hasSideEffects_; }

  const std::vector<Instruction>& Code() const { return code_; }

 private:
  friend class Compiler;
  std::vector<Instruction> code_;
  int stackSize_ = 0;
  bool emptyText_ = false;
  bool hasSideEffects_ = false;
};

}  // namespace orvana
