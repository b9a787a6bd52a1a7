// The interval reading: a third backend of the reader. It records the steps
// of the expression once, in reading order, and runs them on intervals for
// every box, carrying what each step may leave in EvalError.
#include <array>
#include <cstdint>
#include <limits>
#include <vector>

#include "interp/interval.h"
#include "interp/interval/flow.h"
#include "interp/language/reader.h"
#include "interp/scalar/function_table.h"

namespace orvana {
namespace {

using interval::Flow;

struct Step {
  enum class Kind : std::uint8_t { Number, X, Q, P, R, K, Negate, IntegerPart, Absolute, Binary, Function, Fail };
  Kind kind;
  char op = 0;        // Binary
  int code = 0;       // K: the index 1..5
  std::int32_t left = 0;
  std::int32_t right = 0;
  double number = 0;  // Number
  interval::IntervalFunction function = nullptr;
};

}  // namespace

struct IntervalExpression::Tape {
  std::vector<Step> steps;
  // -1: the reading gave up (empty text, nesting too deep): 0 with code 1.
  std::int32_t result = -1;
  std::string unverifiable;
};

namespace {

// Records each step where the Evaluator would compute it; a Value is the
// index of the step that computes it.
class Recorder {
 public:
  using Value = std::int32_t;

  Recorder(std::vector<Step>& steps, std::string& unverifiable) : steps_(steps), unverifiable_(unverifiable) {}

  Value Number(double v) { return Emit({.kind = Step::Kind::Number, .number = v}); }
  // Each variable is read once: a product of one slot with itself is then
  // known to be a square.
  Value VariableX() { return Once(x_, {.kind = Step::Kind::X}); }
  Value VariableQ() { return Once(q_, {.kind = Step::Kind::Q}); }
  Value VariableP() { return Once(p_, {.kind = Step::Kind::P}); }
  Value VariableR() { return Emit({.kind = Step::Kind::R}); }
  Value ConstantK(int i) { return Emit({.kind = Step::Kind::K, .code = i}); }
  Value Negate(Value v) { return Emit({.kind = Step::Kind::Negate, .left = v}); }
  Value IntegerPart(Value v) { return Emit({.kind = Step::Kind::IntegerPart, .left = v}); }
  Value Absolute(Value v) { return Emit({.kind = Step::Kind::Absolute, .left = v}); }

  // ";" writes P, which the interval reading takes as fixed.
  Value Binary(char op, Value l, Value r) {
    if (op == ';') Refuse(";");
    return Emit({.kind = Step::Kind::Binary, .op = op, .left = l, .right = r});
  }

  Value Function(int code, Value t) {
    const interval::IntervalFunction function = interval::FindIntervalFunction(code);
    if (function == nullptr) Refuse(FindFunction(code)->name);
    return Emit({.kind = Step::Kind::Function, .left = t, .function = function});
  }

  void Fail() { Emit({.kind = Step::Kind::Fail}); }

 private:
  Value Emit(Step step) {
    steps_.push_back(step);
    return static_cast<Value>(steps_.size() - 1);
  }

  Value Once(Value& slot, Step step) {
    if (slot < 0) slot = Emit(step);
    return slot;
  }

  void Refuse(std::string_view name) {
    if (unverifiable_.empty()) unverifiable_ = name;
  }

  std::vector<Step>& steps_;
  std::string& unverifiable_;
  Value x_ = -1;
  Value q_ = -1;
  Value p_ = -1;
};

Interval RunStep(const Step& s, const Interval* slots, Interval x, Interval q, const InterpreterGlobals& g,
                 Flow& f) {
  using Kind = Step::Kind;
  const auto at = [&](std::int32_t i) { return slots[i]; };
  switch (s.kind) {
    case Kind::Number: return interval::Point(s.number);
    case Kind::X: return x;
    case Kind::Q: return q;
    case Kind::P: return interval::Point(g.ParamP);
    case Kind::R: return interval::Point(g.ParamR);
    case Kind::K: return interval::Point(g.ConstK[static_cast<std::size_t>(s.code - 1)]);
    case Kind::Negate: return {-at(s.left).Hi, -at(s.left).Lo};
    case Kind::IntegerPart: return interval::IntegerBracketRange(at(s.left), f);
    case Kind::Absolute: return interval::Magnitude(at(s.left));
    case Kind::Binary: return interval::ApplyOperator(s.op, at(s.left), at(s.right), s.left == s.right, f);
    case Kind::Function: return s.function(at(s.left), f, g);
    case Kind::Fail:
      f.Codes = interval::Code(1);
      f.Jump();
      return {};
  }
  return interval::Entire();
}

// Slots on the stack for expressions of up to this many steps.
constexpr std::size_t InlineSlots = 64;

}  // namespace

IntervalExpression::IntervalExpression(const std::string& text) : tape_(std::make_unique<Tape>()) {
  if (text.empty() || text.size() > std::numeric_limits<std::int32_t>::max() / 2) return;
  EvalState state;
  state.Text = NormaliseExpression(text);
  state.Length = static_cast<std::int32_t>(state.Text.size());
  Recorder recorder(tape_->steps, tape_->unverifiable);
  Reader<Recorder> reader(state, recorder);
  try {
    tape_->result = reader.ParseExpression();
  } catch (const NestingTooDeep&) {
    tape_->steps.clear();
    tape_->result = -1;
  }
}

IntervalExpression::~IntervalExpression() = default;
IntervalExpression::IntervalExpression(IntervalExpression&&) noexcept = default;
IntervalExpression& IntervalExpression::operator=(IntervalExpression&&) noexcept = default;

const std::string& IntervalExpression::Unverifiable() const { return tape_->unverifiable; }

Enclosure IntervalExpression::Evaluate(Interval x, Interval q, const InterpreterGlobals& g) const {
  if (!tape_->unverifiable.empty()) return {interval::Entire(), false};
  if (tape_->result < 0) return {{0, 0}, false};
  const std::vector<Step>& steps = tape_->steps;
  std::array<Interval, InlineSlots> inlineSlots;
  std::vector<Interval> manySlots(steps.size() > InlineSlots ? steps.size() : 0);
  Interval* slots = steps.size() > InlineSlots ? manySlots.data() : inlineSlots.data();
  Flow f;
  for (std::size_t i = 0; i < steps.size(); ++i) slots[i] = RunStep(steps[i], slots, x, q, g, f);
  Interval v = slots[tape_->result];
  // The final clamp, upper side only.
  if (v.Hi > OverflowLimit) {
    v = {std::min(v.Lo, OverflowLimit), OverflowLimit};
    f.Jump();
  }
  return {v, f.Continuous};
}

}  // namespace orvana
