// An expression read once and run for many samples. Running it gives exactly
// what EvalExpression gives on the same text: the same double, the same
// EvalError, the same writes to ParamP, draws and nested user functions, in
// the same order, because it is recorded by the same reader.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "interp/fktint.h"
#include "interp/reading_failures.h"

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
    std::int32_t right = 0;
    std::int32_t function = 0;  // Function: the function code
  };

  explicit CompiledExpression(const std::string& text);

  // The value of the expression at X = x, with g as the interpreter's globals.
  double Evaluate(double x, InterpreterGlobals& g) const;

  // Which coordinate changes from sample to sample in a block: Q down a
  // column, X along a row.
  enum class Along : std::uint8_t { Q, X };

  // Evaluates n samples that share every input but one: along Q, sample i
  // has X = fixed and Q = coordinates[i]; along X, X = coordinates[i] and
  // Q = fixed. values[i] and errors[i] are exactly the value and EvalError
  // that Evaluate gives for that sample alone. Each step runs over the whole
  // block, and steps that do not depend on the varying coordinate run once.
  // Expressions with side effects run sample by sample, in order. g gives P,
  // R and K1..K5; its EvalError and VarQ are left undefined.
  void EvaluateBlock(Along along, double fixed, const double* coordinates, std::size_t n, double* values,
                     std::uint8_t* errors, InterpreterGlobals& g) const;

  // True when running it changes anything besides EvalError: ";" (writes
  // P), MCARLO (draws) or a user function. Such expressions must run in
  // sample order.
  bool HasSideEffects() const { return hasSideEffects_; }

  // True when its value may depend on P: it reads P, or calls a function
  // that takes its second value from P (LOG, WP, EXPP, BETA) or a user
  // function.
  bool ReadsP() const { return readsP_; }

  const std::vector<Instruction>& Code() const { return code_; }

  // What the text itself made the reader fail on, in reading order, with
  // positions in the text as given to the constructor. Empty for an empty
  // text, which is no failure of reading.
  const std::vector<ReadingFailure>& ReadingFailures() const { return readingFailures_; }

 private:
  friend class Compiler;
  friend class BlockRun;
  void Fuse();
  void PlanBlocks();
  std::vector<Instruction> code_;
  std::vector<double> constants_;
  std::int32_t frameSize_ = 0;
  std::int32_t result_ = 0;
  bool emptyText_ = false;
  bool aborted_ = false;  // the code ends in Abort
  bool hasSideEffects_ = false;
  bool writesP_ = false;
  bool readsP_ = false;
  // Per step and per Along: which operands and whether the step itself vary
  // within a block (BlockRun's flags); and whether the result varies.
  std::array<std::vector<std::uint8_t>, 2> blockPlans_;
  std::array<bool, 2> resultVaries_{};
  std::vector<ReadingFailure> readingFailures_;
};

}  // namespace orvana
