/*
 * Translates an expression's text into a flat list of stack instructions and runs that list for a
 * given X. The constructor normalises the text and lets the Reader drive a Compiler, which appends
 * an instruction where a direct evaluation would compute and notes how deep the stack gets.
 * Evaluate walks the list with a local stack, taking Q, P, R and the constants from the globals
 * and leaving the error code there. It does not change the recorded code, so one object serves
 * many samples.
 */
#include "compiled.h"

#include <cmath>
#include <limits>

#include "function_names.h"
#include "functions.h"
#include "reader.h"

namespace orvana {
namespace {

using Extended = long double;
using Op = CompiledExpression::Op;

double Stored(Extended v) { return static_cast<double>(v); }

bool IsSideEffectFunction(int code) {
  return code == FunctionCode("MCARLO") || code == FunctionCode("F1") || code == FunctionCode("F2") ||
         code == FunctionCode("F3") || code == FunctionCode("F4") || code == FunctionCode("F5");
}

}  // namespace

// Records each step where the Evaluator would compute it. A Value is where
// its operand ends in the code, which lets "^2" and "^3" with a literal
// exponent become one instruction.
class Compiler {
 public:
  struct Value {
    bool literal = false;
    double number = 0;
    std::size_t at = 0;  // where a literal's push stands in the code
  };

  explicit Compiler(CompiledExpression& out) : out_(out) {}

  Value Number(double v) {
    Emit({Op::Number, 0, 0, v}, +1);
    return {true, v, out_.code_.size() - 1};
  }
  Value VariableX() { return Load(Op::LoadX); }
  Value VariableQ() { return Load(Op::LoadQ); }
  Value VariableP() { return Load(Op::LoadP); }
  Value VariableR() { return Load(Op::LoadR); }
  Value ConstantK(int i) {
    Emit({Op::LoadK, 0, i, 0}, +1);
    return {};
  }
  // The operand is already on top of the stack, so its Value is not needed. The result is no
  // literal: a negated 2 used as an exponent keeps the general power.
  Value Negate(Value) { return Unary(Op::Negate); }
  Value IntegerPart(Value) { return Unary(Op::IntegerPart); }
  Value Absolute(Value) { return Unary(Op::Absolute); }

  Value Binary(char op, Value, Value right) {
    if (op == ';') out_.hasSideEffects_ = true;
    // Only a push that is still the last instruction can be taken back. If a Fail had been
    // recorded after it, pop_back would remove the Fail instead.
    const bool pushedLast = right.literal && right.at + 1 == out_.code_.size();
    if (op == '^' && pushedLast && (right.number == 2 || right.number == 3)) {
      // The exponent's push is replaced: the power needs only its base.
      out_.code_.pop_back();
      // For X^2 the depth goes 1, 2, then back to 1. stackSize_ keeps its peak of 2, which costs
      // one spare slot.
      --depth_;
      Emit({right.number == 2 ? Op::Square : Op::Cube}, 0);
      return {};
    }
    Emit({ArithmeticOp(op), op}, -1);
    return {};
  }

  Value Function(int code, Value) {
    if (IsSideEffectFunction(code)) out_.hasSideEffects_ = true;
    Emit({Op::Function, 0, code, 0}, 0);
    return {};
  }

  void Fail() { Emit({Op::Fail}, 0); }
  void Abort() { Emit({Op::Abort}, 0); }

 private:
  static Op ArithmeticOp(char op) {
    switch (op) {
      case '+': return Op::Add;
      case '-': return Op::Subtract;
      // The byte B7 is a second spelling of multiplication; Evaluate passes '*' for both.
      case '*': case '\xB7': return Op::Multiply;
      case '/': return Op::Divide;
      default: return Op::Operator;
    }
  }

  Value Load(Op op) {
    Emit({op}, +1);
    return {};
  }

  Value Unary(Op op) {
    Emit({op}, 0);
    return {};
  }

  // stackChange is the net effect on the depth. It must match what Evaluate does to top, since
  // stackSize_ is the only bound on the stack.
  void Emit(CompiledExpression::Instruction instruction, int stackChange) {
    out_.code_.push_back(instruction);
    depth_ += stackChange;
    if (depth_ > out_.stackSize_) out_.stackSize_ = depth_;
  }

  CompiledExpression& out_;
  int depth_ = 0;
};

CompiledExpression::CompiledExpression(const std::string& text) {
  // An overlong text is treated like an empty one, which keeps its length within the 32-bit
  // state.Length.
  if (text.empty() || text.size() > std::numeric_limits<std::int32_t>::max() / 2) {
    emptyText_ = true;
    return;
  }
  EvalState state;
  state.Text = NormaliseExpression(text);
  state.Length = static_cast<std::int32_t>(state.Text.size());
  Compiler compiler(*this);
  Reader<Compiler> reader(state, compiler);
  try {
    reader.ParseExpression();
  } catch (const NestingTooDeep&) {
    // The instructions recorded so far stay and still run, side effects included, before Abort
    // ends the evaluation with 0.
    compiler.Abort();
  }
}

namespace {

// Codes 0 and 1 let the power through; a higher one turns into 2 with value 0. The cube is rounded
// once, after both products.
double PowerOfLiteral(double base, int exponent, InterpreterGlobals& g) {
  if (g.EvalError > 1) {
    g.EvalError = 2;
    return 0;
  }
  const Extended b = base;
  return Stored(exponent == 2 ? b * b : b * b * b);
}

}  // namespace

double CompiledExpression::Evaluate(double x, InterpreterGlobals& g) const {
  if (emptyText_) {
    g.EvalError = 1;
    return 0;
  }
  g.EvalError = 0;
  constexpr int InlineStack = 64;
  double inlineStack[InlineStack];
  std::vector<double> bigStack;
  double* stack = inlineStack;
  if (stackSize_ > InlineStack) {
    bigStack.resize(static_cast<std::size_t>(stackSize_));
    stack = bigStack.data();
  }
  int top = -1;
  for (const Instruction& in : code_) {
    switch (in.op) {
      case Op::Number: stack[++top] = in.value; break;
      case Op::LoadX: stack[++top] = x; break;
      case Op::LoadQ: stack[++top] = g.VarQ; break;
      case Op::LoadP: stack[++top] = g.ParamP; break;
      case Op::LoadR: stack[++top] = g.ParamR; break;
      // The index counts from 1, so K3 reads ConstK[2].
      case Op::LoadK: stack[++top] = g.ConstK[static_cast<std::size_t>(in.index - 1)]; break;
      case Op::Negate: stack[top] = -stack[top]; break;
      case Op::IntegerPart: stack[top] = IntegerBracket(stack[top]); break;
      case Op::Absolute: stack[top] = std::fabs(stack[top]); break;
      // For 8 + 3 the stack holds 8, 3 with top at 1; top drops to 0 and slot 0 becomes 11.
      case Op::Add: --top; stack[top] = Stored(Extended(stack[top]) + stack[top + 1]); break;
      case Op::Subtract: --top; stack[top] = Stored(Extended(stack[top]) - stack[top + 1]); break;
      case Op::Multiply:
      case Op::Divide:
      case Op::Operator:
        --top;
        stack[top] = ApplyOperator(in.op == Op::Multiply ? '*' : in.op == Op::Divide ? '/' : in.operatorChar,
                                   stack[top], stack[top + 1], g);
        break;
      case Op::Square: stack[top] = PowerOfLiteral(stack[top], 2, g); break;
      case Op::Cube: stack[top] = PowerOfLiteral(stack[top], 3, g); break;
      case Op::Function: stack[top] = ApplyFunction(in.index, stack[top], g); break;
      // The run goes on after a Fail, so later steps still take effect and may replace the code.
      case Op::Fail: g.EvalError = 1; break;
      case Op::Abort: g.EvalError = 1; return 0;
    }
  }
  return ClampResult(stack[top], g);
}

}  // namespace orvana
