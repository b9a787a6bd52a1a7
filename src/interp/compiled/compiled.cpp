#include "interp/compiled.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <limits>

#include "elementary/extended.h"
#include "interp/compiled/frame.h"
#include "interp/language/reader.h"
#include "interp/language/vocabulary.h"
#include "interp/scalar/evaluation.h"
#include "interp/scalar/functions.h"
#include "interp/scalar/operators.h"

namespace orvana {
namespace {

using namespace frame;
using Op = CompiledExpression::Op;

// Pending values are numbered by their depth while reading; they move
// behind the constants once the number of constants is known.
constexpr std::int32_t PendingBase = 1 << 30;

bool IsUserFunction(int code) {
  return code == FunctionCode("F1") || code == FunctionCode("F2") || code == FunctionCode("F3") ||
         code == FunctionCode("F4") || code == FunctionCode("F5");
}

// Functions of their argument alone, which read no global and draw nothing.
bool IsPureFunction(int code) {
  static constexpr std::array<std::string_view, 16> Names{"SQR", "SQRT", "WURZEL", "EXP",  "EHOCH", "LN",
                                                          "LG",  "LD",   "ABS",    "SIN",  "COS",   "TAN",
                                                          "ARCTAN", "SINH", "COSH", "TANH"};
  return std::any_of(Names.begin(), Names.end(), [code](std::string_view n) { return FunctionCode(n) == code; });
}

bool ReadsSecondValue(int code) {
  static constexpr std::array<std::string_view, 4> Names{"LOG", "WP", "EXPP", "BETA"};
  return std::any_of(Names.begin(), Names.end(), [code](std::string_view n) { return FunctionCode(n) == code; });
}

// "^", "\" and "~" read EvalError and ";" writes P: those never fold.
bool IsFoldableOperator(char op) { return op != '^' && op != '\\' && op != '~' && op != ';'; }

// A step on constants may run once at compile time only when it would
// leave EvalError as it finds it, whatever that is.
template <class Step>
bool FoldsCleanly(Step step, double& value) {
  InterpreterGlobals scratch;
  const double first = step(scratch);
  if (scratch.EvalError != 0) return false;
  scratch.EvalError = UntouchedError;
  const double second = step(scratch);
  if (scratch.EvalError != UntouchedError || !SameBits(first, second)) return false;
  value = first;
  return true;
}

}  // namespace

// Records each step where the Evaluator would compute it. A Value is either
// a constant known while reading (folded where no effect is lost) or the
// slot that will hold it.
class Compiler {
 public:
  struct Value {
    bool literal = false;
    double number = 0;
    std::int32_t slot = 0;
  };

  Compiler(CompiledExpression& out, bool volatileP) : out_(out), volatileP_(volatileP) {}

  Value Number(double v) { return Literal(0, v); }
  Value VariableX() { return Input(SlotX); }
  Value VariableQ() { return Input(SlotQ); }
  // Only ";" and user functions write P during an evaluation; then each
  // read must take the value of its moment.
  Value VariableP() {
    out_.readsP_ = true;
    return volatileP_ ? Emit({.op = Op::LoadP}, 0) : Input(SlotP);
  }
  Value VariableR() { return Input(SlotR); }
  Value ConstantK(int i) { return Input(SlotK1 + i - 1); }

  Value Negate(Value v) { return v.literal ? Literal(1, -v.number) : Unary(Op::Negate, v); }
  Value IntegerPart(Value v) { return v.literal ? Literal(1, IntegerBracket(v.number)) : Unary(Op::IntegerPart, v); }
  Value Absolute(Value v) { return v.literal ? Literal(1, std::fabs(v.number)) : Unary(Op::Absolute, v); }

  Value Binary(char op, Value left, Value right) {
    if (op == ';') out_.hasSideEffects_ = out_.writesP_ = true;
    double folded = 0;
    if (left.literal && right.literal && IsFoldableOperator(op) &&
        FoldsCleanly([&](InterpreterGlobals& g) { return ApplyOperator(op, left.number, right.number, g); }, folded))
      return Literal(2, folded);
    if (op == '^' && right.literal && (right.number == 2 || right.number == 3))
      return Emit({.op = right.number == 2 ? Op::Square : Op::Cube, .left = Slot(left)}, 2);
    return Emit({.op = ArithmeticOp(op), .operatorChar = op, .left = Slot(left), .right = Slot(right)}, 2);
  }

  Value Function(int code, Value t) {
    if (IsUserFunction(code)) out_.writesP_ = true;
    if (IsUserFunction(code) || ReadsSecondValue(code)) out_.readsP_ = true;
    if (IsUserFunction(code) || code == FunctionCode("MCARLO")) out_.hasSideEffects_ = true;
    double folded = 0;
    if (t.literal && IsPureFunction(code) &&
        FoldsCleanly([&](InterpreterGlobals& g) { return ApplyFunction(code, t.number, g); }, folded))
      return Literal(1, folded);
    return Emit({.op = Op::Function, .left = Slot(t), .function = code}, 1);
  }

  void Fail() { out_.code_.push_back({.op = Op::Fail}); }
  void Abort() {
    out_.code_.push_back({.op = Op::Abort});
    out_.aborted_ = true;
  }

  // Places the pending values behind the constants.
  void Finish(Value result) {
    const std::int32_t base = FirstConstant + static_cast<std::int32_t>(out_.constants_.size());
    auto place = [base](std::int32_t& slot) {
      if (slot >= PendingBase) slot = base + (slot - PendingBase);
    };
    for (CompiledExpression::Instruction& in : out_.code_) {
      place(in.target);
      place(in.left);
      place(in.right);
    }
    out_.result_ = Slot(result);
    place(out_.result_);
    out_.frameSize_ = FirstConstant + static_cast<std::int32_t>(out_.constants_.size()) + maxDepth_;
  }

 private:
  static Op ArithmeticOp(char op) {
    switch (op) {
      case '+': return Op::Add;
      case '-': return Op::Subtract;
      case '*': case '\xB7': return Op::Multiply;
      case '/': return Op::Divide;
      default: return Op::Operator;
    }
  }

  // Values pending while reading form a stack; `consumed` of them are
  // replaced by the new one.
  void Push(int consumed) {
    depth_ += 1 - consumed;
    maxDepth_ = std::max(maxDepth_, depth_);
  }

  Value Literal(int consumed, double v) {
    Push(consumed);
    return {true, v, 0};
  }

  Value Input(std::int32_t slot) {
    Push(0);
    return {false, 0, slot};
  }

  Value Unary(Op op, Value v) { return Emit({.op = op, .left = Slot(v)}, 1); }

  // The result goes to the slot of its depth, which no pending value uses.
  Value Emit(CompiledExpression::Instruction in, int consumed) {
    in.target = PendingBase + depth_ - consumed;
    out_.code_.push_back(in);
    Push(consumed);
    return {false, 0, in.target};
  }

  std::int32_t Slot(Value v) {
    if (!v.literal) return v.slot;
    std::vector<double>& constants = out_.constants_;
    const auto found =
        std::find_if(constants.begin(), constants.end(), [&](double c) { return SameBits(c, v.number); });
    if (found == constants.end()) {
      constants.push_back(v.number);
      return FirstConstant + static_cast<std::int32_t>(constants.size()) - 1;
    }
    return FirstConstant + static_cast<std::int32_t>(found - constants.begin());
  }

  CompiledExpression& out_;
  bool volatileP_;
  std::int32_t depth_ = 0;
  std::int32_t maxDepth_ = 0;
};

CompiledExpression::CompiledExpression(const std::string& text) {
  if (text.empty() || text.size() > std::numeric_limits<std::int32_t>::max() / 2) {
    emptyText_ = true;
    return;
  }
  const std::string normalised = NormaliseExpression(text);
  // Whether P can change during an evaluation is known only after reading.
  for (const bool volatileP : {false, true}) {
    code_.clear();
    constants_.clear();
    aborted_ = false;
    readingFailures_.clear();
    EvalState state;
    state.Failures = &readingFailures_;
    state.Text = normalised;
    state.Length = static_cast<std::int32_t>(state.Text.size());
    Compiler compiler(*this, volatileP);
    Reader<Compiler> reader(state, compiler);
    try {
      compiler.Finish(reader.ParseExpression());
    } catch (const NestingTooDeep&) {
      compiler.Abort();
      compiler.Finish({});
    }
    if (!writesP_) break;
  }
  MapToOriginalPositions(readingFailures_, text, normalised);
  Fuse();
  PlanBlocks();
}

namespace {

using Instruction = CompiledExpression::Instruction;

template <Op A>
[[gnu::always_inline]] inline void Run(const Instruction& in, double* f, InterpreterGlobals& g) {
  const double l = f[in.left];
  double& t = f[in.target];
  if constexpr (A == Op::Add) t = Stored(Extended(l) + f[in.right]);
  if constexpr (A == Op::Subtract) t = Stored(Extended(l) - f[in.right]);
  if constexpr (A == Op::Multiply) t = Multiply(l, f[in.right], g);
  if constexpr (A == Op::Divide) t = Divide(l, f[in.right], g);
  if constexpr (A == Op::Square) t = PowerOfLiteral(l, 2, g);
  if constexpr (A == Op::Cube) t = PowerOfLiteral(l, 3, g);
  if constexpr (A == Op::Operator) t = ApplyOperator(in.operatorChar, l, f[in.right], g);
  if constexpr (A == Op::Negate) t = -l;
  if constexpr (A == Op::IntegerPart) t = IntegerBracket(l);
  if constexpr (A == Op::Absolute) t = std::fabs(l);
  if constexpr (A == Op::Function) t = ApplyFunction(in.function, l, g);
  if constexpr (A == Op::LoadP) t = g.ParamP;
  if constexpr (A == Op::Fail || A == Op::Abort) g.EvalError = 1;
}

// Runs the instructions from `in` on, one per op, and returns the next.
template <Op... Ops>
const Instruction* Sequence(const Instruction* in, double* f, InterpreterGlobals& g) {
  std::size_t i = 0;
  (Run<Ops>(in[i++], f, g), ...);
  return in + sizeof...(Ops);
}

using Handler = const Instruction* (*)(const Instruction*, double*, InterpreterGlobals&);

// Handlers: each op alone; every pair of ops but Abort (which ends the
// code); every triple of the six arithmetic ops, the bulk of curve
// equations.
constexpr int OpCount = static_cast<int>(Op::Abort) + 1;
constexpr int PairOps = OpCount - 1;
constexpr int TripleOps = static_cast<int>(Op::Cube) + 1;
constexpr int FirstPair = OpCount;
constexpr int FirstTriple = FirstPair + PairOps * PairOps;
constexpr int HandlerCount = FirstTriple + TripleOps * TripleOps * TripleOps;

template <int K>
constexpr Handler HandlerAt() {
  if constexpr (K < FirstPair) {
    return &Sequence<Op(K)>;
  } else if constexpr (K < FirstTriple) {
    return &Sequence<Op((K - FirstPair) / PairOps), Op((K - FirstPair) % PairOps)>;
  } else {
    constexpr int k = K - FirstTriple;
    return &Sequence<Op(k / (TripleOps * TripleOps)), Op(k / TripleOps % TripleOps), Op(k % TripleOps)>;
  }
}

template <int... K>
constexpr std::array<Handler, sizeof...(K)> MakeHandlers(std::integer_sequence<int, K...>) {
  return {HandlerAt<K>()...};
}

constexpr std::array<Handler, HandlerCount> Handlers = MakeHandlers(std::make_integer_sequence<int, HandlerCount>{});

bool InTriples(Op op) { return static_cast<int>(op) < TripleOps; }

}  // namespace

// Greedy: a triple where three arithmetic steps follow each other, else a
// pair. The steps keep their order, so fusing changes nothing but the cost.
void CompiledExpression::Fuse() {
  const std::size_t n = code_.size();
  for (std::size_t i = 0; i < n;) {
    const int a = static_cast<int>(code_[i].op);
    if (i + 2 < n && InTriples(code_[i].op) && InTriples(code_[i + 1].op) && InTriples(code_[i + 2].op)) {
      const int b = static_cast<int>(code_[i + 1].op);
      const int c = static_cast<int>(code_[i + 2].op);
      code_[i].handler = static_cast<std::uint16_t>(FirstTriple + (a * TripleOps + b) * TripleOps + c);
      i += 3;
    } else if (i + 1 < n && code_[i].op != Op::Abort && code_[i + 1].op != Op::Abort) {
      const int b = static_cast<int>(code_[i + 1].op);
      code_[i].handler = static_cast<std::uint16_t>(FirstPair + a * PairOps + b);
      i += 2;
    } else {
      code_[i].handler = static_cast<std::uint16_t>(a);
      i += 1;
    }
  }
}

double CompiledExpression::Evaluate(double x, InterpreterGlobals& g) const {
  if (emptyText_) {
    g.EvalError = 1;
    return 0;
  }
  BeginEvaluation(g);
  constexpr std::int32_t InlineFrame = 48;
  double inlineFrame[InlineFrame];
  std::vector<double> bigFrame;
  double* f = inlineFrame;
  if (frameSize_ > InlineFrame) {
    bigFrame.resize(static_cast<std::size_t>(frameSize_));
    f = bigFrame.data();
  }
  f[SlotX] = x;
  f[SlotQ] = g.VarQ;
  f[SlotP] = g.ParamP;
  f[SlotR] = g.ParamR;
  for (std::size_t k = 0; k < g.ConstK.size(); ++k) f[SlotK1 + static_cast<std::int32_t>(k)] = g.ConstK[k];
  const std::size_t constants = constants_.size();
  for (std::size_t k = 0; k < constants; ++k) f[FirstConstant + static_cast<std::int32_t>(k)] = constants_[k];
  const Instruction* const end = code_.data() + code_.size();
  for (const Instruction* in = code_.data(); in != end;) in = Handlers[in->handler](in, f, g);
  if (aborted_) return 0;
  return ClampResult(f[result_], g);
}

}  // namespace orvana
