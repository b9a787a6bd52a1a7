// What the interval reading carries besides values: which codes EvalError
// may hold at this step somewhere in the box, and whether every step so far
// is continuous on it. Shared by the backend, the operators and the
// functions of the interval reading.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "interp/fktint.h"
#include "interp/interval/arith.h"

namespace orvana::interval {

inline constexpr std::uint8_t Code(int code) { return static_cast<std::uint8_t>(1u << code); }
inline constexpr std::uint8_t CodesAboveOne = Code(2) | Code(3) | Code(4);

struct Flow {
  std::uint8_t Codes = Code(0);  // bit c: EvalError may be c
  bool Continuous = true;

  void Jump() { Continuous = false; }
};

// Collects the branches an operation may take over the box: their values,
// what each leaves in EvalError, and whether the step stays continuous.
class Outcome {
 public:
  explicit Outcome(const Flow& before) : before_(before.Codes) {}

  // A branch that leaves EvalError as it was.
  void Value(Interval v) {
    values_.Add(v);
    codes_ |= before_;
  }
  void Value(double v) { Value(Point(v)); }
  // A branch that writes `code` (a failure, or a code set with a normal value).
  void Writes(Interval v, int code) {
    values_.Add(v);
    codes_ |= Code(code);
  }
  void Fails(Interval v, int code) {
    Writes(v, code);
    jump_ = true;
  }
  void Fails(double v, int code) { Fails(Point(v), code); }
  // A branch computed on its own flow.
  void Branch(Interval v, const Flow& after) {
    values_.Add(v);
    codes_ |= after.Codes;
    jump_ = jump_ || !after.Continuous;
  }
  void Jump() { jump_ = true; }
  bool Empty() const { return values_.Empty(); }

  Interval Finish(Flow& f) const {
    f.Codes = codes_;
    if (jump_) f.Jump();
    return values_.Get();
  }

 private:
  std::uint8_t before_;
  std::uint8_t codes_ = 0;
  bool jump_ = false;
  Hull values_;
};

// l op r as ApplyOperator takes it, for every l in `l` and r in `r`; with
// `same`, l and r are one value. ";" is not read here (it writes P).
Interval ApplyOperator(char op, Interval l, Interval r, bool same, Flow& f);

// The integer bracket "[...]", also the value of INT.
Interval IntegerBracketRange(Interval t, Flow& f);

// A function of the language over an interval argument; g supplies P.
using IntervalFunction = Interval (*)(Interval t, Flow& f, const InterpreterGlobals& g);

struct FunctionRow {
  std::string_view Name;
  IntervalFunction Function;
};

// SIN to ARCSINW, in radians and degrees.
std::span<const FunctionRow> TrigonometricFunctions();

inline Wide W(double v) { return Widen(Point(v)); }
inline Wide W(Interval a) { return Widen(a); }
inline Wide Half(Wide a) { return a / Wide{2, 2}; }

// nullptr for a function the interval reading does not cover.
IntervalFunction FindIntervalFunction(int code);

}  // namespace orvana::interval
