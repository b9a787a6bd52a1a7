// What the interval reading carries besides numbers: whether a value may be
// NaN and how it varies over the box, which codes EvalError may hold, and
// P, which ";" writes. Shared by the tape, the operators and the functions.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "interp/fktint.h"
#include "interp/interval/arith.h"

namespace orvana::interval {

inline constexpr std::uint8_t Code(int code) { return static_cast<std::uint8_t>(1u << code); }
inline constexpr std::uint8_t CodesAboveOne = Code(2) | Code(3) | Code(4);
inline constexpr std::uint8_t AnyCode = Code(0) | Code(1) | CodesAboveOne;

// How a value varies over the box, in exact arithmetic on the branch the
// reading takes there. Full: finite, never NaN, one branch everywhere and
// continuous. Sign: finite, never NaN, and of the sign of some continuous
// function, so that its sign changes only through a zero of it.
enum class Continuity : std::uint8_t { None, Sign, Full };

// One value of the reading over the box. Range holds every value the
// reading computes and, where the value is Full or Sign, every value exact
// arithmetic gives on the same branch; an infinite end means that infinity
// itself may be computed. Lo > Hi: no number, only NaN.
struct Enclosed {
  Interval Range;
  bool Nan = false;
  Continuity Shape = Continuity::Full;
};

inline bool HasNumber(const Enclosed& v) { return v.Range.Lo <= v.Range.Hi; }
inline bool IsFinite(Interval a) { return -Infinity < a.Lo && a.Hi < Infinity; }
inline Interval Nothing() { return {Infinity, -Infinity}; }

// The state of the reading between two steps, and what the step now taken
// reports about itself.
struct Flow {
  std::uint8_t Codes = Code(0);  // bit c: EvalError may be c
  bool Continuous = true;        // this step is continuous on its operands' ranges
  bool Nan = false;              // this step may give NaN
  Enclosed P;                    // ParamP, as ";" leaves it
  Interval Q;                    // the box's Q, which SN, CN and DN read

  void Jump() { Continuous = false; }
};

// Collects the branches an operation may take over the box: their values,
// what each leaves in EvalError, and whether the step stays continuous. A
// failure is one branch with its substitute value: continuous where it is
// the only one.
class Outcome {
 public:
  explicit Outcome(const Flow& before) : before_(before.Codes) {}

  // A branch that leaves EvalError as it was.
  void Value(Interval v) {
    values_.Add(v);
    codes_ |= before_;
    ++branches_;
  }
  void Value(double v) { Value(Point(v)); }
  // A branch that writes `code` (a failure, or a code set with a normal value).
  void Writes(Interval v, int code) {
    values_.Add(v);
    codes_ |= Code(code);
    ++branches_;
  }
  void Fails(Interval v, int code) {
    Writes(v, code);
    ++failures_;
  }
  void Fails(double v, int code) { Fails(Point(v), code); }
  // A branch that gives NaN and leaves EvalError as it was, or writes `code`.
  void NaN() {
    codes_ |= before_;
    nan_ = true;
    jump_ = true;
  }
  void NaN(int code) {
    codes_ |= Code(code);
    nan_ = true;
    jump_ = true;
  }
  // A branch computed on its own flow.
  void Branch(Interval v, const Flow& after) {
    values_.Add(v);
    codes_ |= after.Codes;
    nan_ = nan_ || after.Nan;
    jump_ = jump_ || !after.Continuous;
    ++branches_;
  }
  // Every value and every code the step can give: where nothing better is known.
  void Anything(std::uint8_t codes) {
    values_.Add(Entire());
    codes_ |= before_ | codes;
    nan_ = true;
    jump_ = true;
  }
  void Jump() { jump_ = true; }
  bool Empty() const { return values_.Empty() && !nan_; }

  Interval Finish(Flow& f) const {
    f.Codes = codes_;
    if (jump_ || (failures_ > 0 && branches_ > 1)) f.Jump();
    if (nan_) f.Nan = true;
    return values_.Get();
  }

 private:
  std::uint8_t before_;
  std::uint8_t codes_ = 0;
  bool jump_ = false;
  bool nan_ = false;
  int branches_ = 0;
  int failures_ = 0;
  Hull values_;
};

// l op r as ApplyOperator takes it, for every l and r the values may be;
// with `same`, l and r are one value. ";" is the tape's (it writes P).
Enclosed ApplyOperator(char op, const Enclosed& l, const Enclosed& r, bool same, Flow& f);

// The same for finite, never NaN operands of +, -, *, / and small whole
// powers, without the machinery of branches; false where it does not apply.
bool QuickOperator(char op, const Enclosed& l, const Enclosed& r, bool same, std::uint8_t codes, Enclosed& v);

// The integer bracket "[...]", also the value of INT.
Interval IntegerBracketRange(Interval t, Flow& f);

// A function of the language over the numbers an argument may be (an
// infinite end stands for values approaching it; the tape adds what the
// function gives at an infinity or NaN itself). P and Q come from the flow.
using IntervalFunction = Interval (*)(Interval t, Flow& f);

// How the sign of a function's value follows its argument's for every
// finite argument: sign(f(t)) = sign(t) (Keeps), = sign(t)^2 (Squares).
// A function of a value that changes sign only through zeros then does so too.
enum class SignRule : std::uint8_t { Ignores, Keeps, Squares };

struct FunctionRow {
  std::string_view Name;
  IntervalFunction Function;
  SignRule Sign = SignRule::Ignores;
  bool ReadsP = false;
  bool ReadsQ = false;
};

// SIN to ARCSINW, in radians and degrees.
std::span<const FunctionRow> TrigonometricFunctions();

inline Wide W(double v) { return Widen(Point(v)); }
inline Wide W(Interval a) { return Widen(a); }
inline Wide Half(Wide a) { return a / Wide{2, 2}; }

// nullptr for a function the interval reading does not cover.
const FunctionRow* FindIntervalFunction(int code);

// The function of `row` (whose code is `code`) over every value t may be:
// its formula over t's numbers, and its scalar step at infinities and NaN.
Enclosed CallFunction(const FunctionRow& row, int code, const Enclosed& t, Flow& f);

}  // namespace orvana::interval
