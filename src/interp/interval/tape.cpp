// The interval reading: a further backend of the reader. The steps of the
// expression, with the texts of the user functions it calls read in place,
// are recorded once in reading order and run on enclosed values for every
// box, carrying what each step may leave in EvalError and in P.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

#include "interp/interval.h"
#include "interp/interval/flow.h"
#include "interp/interval/slopes.h"
#include "interp/language/reader.h"
#include "interp/scalar/function_table.h"

namespace orvana {
namespace {

using interval::Continuity;
using interval::Enclosed;
using interval::Flow;
using interval::Slope;

struct Step {
  enum class Kind : std::uint8_t {
    Number, X, Q, P, R, K, Negate, IntegerPart, Absolute, Binary, WriteP, Function, Fail, Enter, Leave,
  };
  Kind kind;
  char op = 0;     // Binary
  int code = 0;    // K: the index 1..5; Function: the function code
  std::int32_t left = 0;
  std::int32_t right = 0;
  double number = 0;  // Number
  const interval::FunctionRow* row = nullptr;  // Function
};

// Bounds of the reading that the user functions meet, as EvalExpression
// has them: eight calls running at once, a thousand in one evaluation.
constexpr int MaxUserCallDepth = 8;
constexpr int MaxUserCalls = 1000;

bool IsUserFunction(int code) {
  for (const char* name : {"F1", "F2", "F3", "F4", "F5"})
    if (code == FunctionCode(name)) return true;
  return false;
}

int UserFunctionIndex(int code) {
  const char* names[] = {"F1", "F2", "F3", "F4", "F5"};
  for (int i = 0; i < 5; ++i)
    if (code == FunctionCode(names[i])) return i;
  return -1;
}

struct Recording {
  std::vector<Step> steps;
  // -1: an empty text, which is 0 with code 1.
  std::int32_t result = -1;
  std::string unverifiable;
  bool slopes = true;  // every step has a derivative rule
};

// Records each step where the Evaluator would compute it; a Value is the
// index of the step that computes it.
class Recorder {
 public:
  using Value = std::int32_t;

  Recorder(Recording& tape, const std::array<std::string, 5>& userFunctions)
      : tape_(tape), userFunctions_(userFunctions) {}

  Value Number(double v) { return Emit({.kind = Step::Kind::Number, .number = v}); }
  // A variable read twice between writes is one slot: a product of a slot
  // with itself is then known to be a square. Inside a user function X is
  // its argument.
  Value VariableX() { return arguments_.empty() ? Once(x_, {.kind = Step::Kind::X}) : arguments_.back(); }
  Value VariableQ() { return Once(q_, {.kind = Step::Kind::Q}); }
  Value VariableP() { return Once(p_, {.kind = Step::Kind::P}); }
  Value VariableR() { return Emit({.kind = Step::Kind::R}); }
  Value ConstantK(int i) { return Emit({.kind = Step::Kind::K, .code = i}); }
  Value Negate(Value v) { return Emit({.kind = Step::Kind::Negate, .left = v}); }
  Value IntegerPart(Value v) { return Emit({.kind = Step::Kind::IntegerPart, .left = v}); }
  Value Absolute(Value v) { return Emit({.kind = Step::Kind::Absolute, .left = v}); }

  Value Binary(char op, Value l, Value r) {
    if (std::string_view("+-&<>*\xB7/^").find(op) == std::string_view::npos) tape_.slopes = false;
    if (op != ';') return Emit({.kind = Step::Kind::Binary, .op = op, .left = l, .right = r});
    p_ = -1;
    return Emit({.kind = Step::Kind::WriteP, .left = l, .right = r});
  }

  Value Function(int code, Value t) {
    if (IsUserFunction(code)) return UserFunction(UserFunctionIndex(code), t);
    const interval::FunctionRow* row = interval::FindIntervalFunction(code);
    if (row == nullptr) Refuse(FindFunction(code)->name);
    if (!interval::HasSlopeRule(code)) tape_.slopes = false;
    // A function that reads P reads it after its argument: any ";" in the
    // argument has been recorded before.
    return Emit({.kind = Step::Kind::Function, .code = code, .left = t, .row = row});
  }

  void Fail() { Emit({.kind = Step::Kind::Fail}); }

  // The reading of a whole text as EvalExpression reads it: 0 with code 1
  // for an empty text or nesting beyond the bound; the result clamped.
  Value Read(const std::string& text) {
    if (text.empty() || text.size() > std::numeric_limits<std::int32_t>::max() / 2) return Failed();
    EvalState state;
    state.Text = NormaliseExpression(text);
    state.Length = static_cast<std::int32_t>(state.Text.size());
    Reader<Recorder> reader(state, *this);
    try {
      const Value v = reader.ParseExpression();
      return Emit({.kind = Step::Kind::Leave, .left = v});
    } catch (const NestingTooDeep&) {
      return Failed();
    }
  }

 private:
  Value Emit(Step step) {
    tape_.steps.push_back(step);
    return static_cast<Value>(tape_.steps.size() - 1);
  }

  Value Once(Value& slot, Step step) {
    if (slot < 0) slot = Emit(step);
    return slot;
  }

  Value Failed() {
    Fail();
    return Number(0);
  }

  // A complete evaluation of its own, with the argument as X; it starts by
  // clearing EvalError, and a ";" in it writes P for the caller too. The
  // steps read before a nesting failure stay: they may have written P.
  Value UserFunction(int index, Value t) {
    if (depth_ >= MaxUserCallDepth || calls_ >= MaxUserCalls) return Failed();
    ++calls_;
    ++depth_;
    arguments_.push_back(t);
    Emit({.kind = Step::Kind::Enter});
    const Value v = Read(userFunctions_[static_cast<std::size_t>(index)]);
    arguments_.pop_back();
    --depth_;
    return v;
  }

  void Refuse(std::string_view name) {
    if (tape_.unverifiable.empty()) tape_.unverifiable = name;
  }

  Recording& tape_;
  const std::array<std::string, 5>& userFunctions_;
  std::vector<Value> arguments_;
  int depth_ = 0;
  int calls_ = 0;
  Value x_ = -1;
  Value q_ = -1;
  Value p_ = -1;
};

Enclosed Constant(double v) {
  if (std::isnan(v)) return {interval::Nothing(), true, Continuity::None};
  return {interval::Point(v), false, std::isfinite(v) ? Continuity::Full : Continuity::None};
}

Enclosed Coordinate(Interval v) { return {v, false, interval::IsFinite(v) ? Continuity::Full : Continuity::None}; }

Enclosed Negated(const Enclosed& v) { return {{-v.Range.Hi, -v.Range.Lo}, v.Nan, v.Shape}; }

bool ExcludesZero(Interval a) { return a.Lo > 0 || a.Hi < 0; }

// "[...]": NaN stays NaN.
Enclosed IntegerPartOf(const Enclosed& t, Flow& f) {
  Enclosed v{interval::Nothing(), t.Nan, Continuity::None};
  if (!interval::HasNumber(t)) return v;
  Flow part = f;
  part.Continuous = true;
  v.Range = interval::IntegerBracketRange(t.Range, part);
  const bool finite = !v.Nan && interval::IsFinite(v.Range);
  if (finite && part.Continuous && t.Shape == Continuity::Full) v.Shape = Continuity::Full;
  else if (finite && ExcludesZero(v.Range)) v.Shape = Continuity::Sign;
  return v;
}

// |t|: sign(|t|) = |sign(t)|.
Enclosed AbsoluteOf(const Enclosed& t) {
  Enclosed v{interval::Nothing(), t.Nan, t.Shape};
  if (interval::HasNumber(t)) v.Range = interval::Magnitude(t.Range);
  return v;
}

// The last step of every evaluation: a value above 1e10 becomes 1e10 with
// code 4. The clamp is continuous and keeps the sign.
Enclosed Clamped(Enclosed v, Flow& f) {
  if (!interval::HasNumber(v) || v.Range.Hi <= OverflowLimit) return v;
  const bool below = v.Range.Lo <= OverflowLimit || v.Nan;
  f.Codes = static_cast<std::uint8_t>((below ? f.Codes : 0) | interval::Code(4));
  v.Range = {std::min(v.Range.Lo, OverflowLimit), OverflowLimit};
  if (v.Shape == Continuity::None && !v.Nan && v.Range.Lo > 0) v.Shape = Continuity::Sign;
  return v;
}

Enclosed RunStep(const Step& s, const Enclosed* slots, const Enclosed& x, const Enclosed& q,
                 const InterpreterGlobals& g, Flow& f) {
  using Kind = Step::Kind;
  switch (s.kind) {
    case Kind::Number: return Constant(s.number);
    case Kind::X: return x;
    case Kind::Q: return q;
    case Kind::P: return f.P;
    case Kind::R: return Constant(g.ParamR);
    case Kind::K: return Constant(g.ConstK[static_cast<std::size_t>(s.code - 1)]);
    case Kind::Negate: return Negated(slots[s.left]);
    case Kind::IntegerPart: return IntegerPartOf(slots[s.left], f);
    case Kind::Absolute: return AbsoluteOf(slots[s.left]);
    case Kind::Binary: {
      Enclosed v;
      const bool same = s.left == s.right;
      if (interval::QuickOperator(s.op, slots[s.left], slots[s.right], same, f.Codes, v)) return v;
      return interval::ApplyOperator(s.op, slots[s.left], slots[s.right], same, f);
    }
    case Kind::WriteP: f.P = slots[s.right]; return slots[s.left];
    case Kind::Function: return interval::CallFunction(*s.row, s.code, slots[s.left], f);
    case Kind::Fail: f.Codes = interval::Code(1); return {};
    case Kind::Enter: f.Codes = interval::Code(0); return {};
    case Kind::Leave: return Clamped(slots[s.left], f);
  }
  return {interval::Entire(), true, Continuity::None};
}

// The slope of step s, whose value is v, from the slopes before it.
Slope SlopeStep(const Step& s, const Enclosed* slots, const Slope* slopes, const Enclosed& v, Slope& p) {
  using Kind = Step::Kind;
  switch (s.kind) {
    case Kind::X: return {{1, 1}, {0, 0}, 0, true};
    case Kind::Q: return {{0, 0}, {1, 1}, 0, true};
    case Kind::P: return p;
    case Kind::Negate: return interval::NegatedSlope(slopes[s.left]);
    case Kind::IntegerPart: return v.Shape == Continuity::Full ? interval::ConstantSlope() : Slope{};
    case Kind::Absolute: return interval::AbsoluteSlope(slots[s.left], slopes[s.left]);
    case Kind::Binary:
      return interval::OperatorSlope(s.op, slots[s.left], slopes[s.left], slots[s.right], slopes[s.right],
                                     s.left == s.right, v);
    case Kind::WriteP: p = slopes[s.right]; return slopes[s.left];
    case Kind::Function: return interval::FunctionSlope(s.code, slots[s.left], slopes[s.left], v);
    case Kind::Leave: return interval::ClampedSlope(slopes[s.left], v);
    default: return interval::ConstantSlope();
  }
}

// The slots of the thread's evaluations, grown to the longest tape it met.
struct Workspace {
  std::vector<Enclosed> slots;
  std::vector<Slope> slopes;
};

Workspace& Space(std::size_t n) {
  thread_local Workspace space;
  if (space.slots.size() < n) {
    space.slots.resize(n);
    space.slopes.resize(n);
  }
  return space;
}

// The value of the tape over the box; its steps' values stay in the
// thread's workspace for Slopes.
Enclosed Run(const Recording& tape, Interval x, Interval q, const InterpreterGlobals& g) {
  if (tape.result < 0) return Constant(0);
  Flow f;
  f.P = Constant(g.ParamP);
  f.Q = q;
  const Enclosed xs = Coordinate(x);
  const Enclosed qs = Coordinate(q);
  Enclosed* slots = Space(tape.steps.size()).slots.data();
  for (std::size_t i = 0; i < tape.steps.size(); ++i) slots[i] = RunStep(tape.steps[i], slots, xs, qs, g, f);
  return slots[tape.result];
}

// The slope of the value Run just computed, from the values it left.
Slope Slopes(const Recording& tape) {
  Workspace& space = Space(tape.steps.size());
  const Enclosed* slots = space.slots.data();
  Slope* slopes = space.slopes.data();
  Slope p = interval::ConstantSlope();
  for (std::size_t i = 0; i < tape.steps.size(); ++i) slopes[i] = SlopeStep(tape.steps[i], slots, slopes, slots[i], p);
  return slopes[tape.result];
}

Enclosure Reported(const Enclosed& v) {
  Enclosure e;
  e.Value = v.Range;
  e.MayBeNaN = v.Nan;
  e.Continuous = v.Shape == Continuity::Full;
  e.SignContinuous = v.Shape != Continuity::None;
  return e;
}

bool HoldsZero(Interval a) { return a.Lo <= 0 && a.Hi >= 0; }

}  // namespace

struct IntervalExpression::Tape : Recording {};

IntervalExpression::IntervalExpression(const std::string& text, const std::array<std::string, 5>& userFunctions)
    : tape_(std::make_unique<Tape>()) {
  if (text.empty()) return;
  Recorder recorder(*tape_, userFunctions);
  tape_->result = recorder.Read(text);
}

IntervalExpression::~IntervalExpression() = default;
IntervalExpression::IntervalExpression(IntervalExpression&&) noexcept = default;
IntervalExpression& IntervalExpression::operator=(IntervalExpression&&) noexcept = default;

const std::string& IntervalExpression::Unverifiable() const { return tape_->unverifiable; }

Enclosure IntervalExpression::Evaluate(Interval x, Interval q, const InterpreterGlobals& g) const {
  if (!tape_->unverifiable.empty()) return Reported({interval::Entire(), true, Continuity::None});
  return Reported(Run(*tape_, x, q, g));
}

Enclosure IntervalExpression::Evaluate(Interval x, Interval q, const InterpreterGlobals& g,
                                       std::span<const Anchor> anchors) const {
  Enclosure e = Evaluate(x, q, g);
  if (anchors.empty() || !tape_->slopes || tape_->result < 0 || !e.Continuous || !HoldsZero(e.Value)) return e;
  const Slope slope = Slopes(*tape_);
  if (!slope.Known) return e;
  for (const Anchor& a : anchors) {
    const Interval c = interval::Centred(a.Value, slope, x, a.X, q, a.Q);
    e.Value = {std::max(e.Value.Lo, c.Lo), std::min(e.Value.Hi, c.Hi)};
  }
  e.HasSlopes = true;
  e.SlopeX = slope.X;
  e.SlopeQ = slope.Q;
  e.SlopeError = slope.Error;
  return e;
}

Interval AboutAnchor(const Anchor& anchor, Interval x, Interval q, const Enclosure& outer) {
  const Slope slope{outer.SlopeX, outer.SlopeQ, outer.SlopeError, true};
  return interval::Centred(anchor.Value, slope, x, anchor.X, q, anchor.Q);
}

SignBound IntervalExpression::Sign(Interval x, Interval q, const InterpreterGlobals& g) const {
  const Enclosure e = Evaluate(x, q, g);
  if (!e.MayBeNaN && e.Value.Lo >= 0) return SignBound::NonNegative;
  if (e.Value.Hi < 0) return SignBound::Negative;
  return SignBound::Unknown;
}

}  // namespace orvana
