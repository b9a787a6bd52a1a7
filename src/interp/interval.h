// Enclosures of an expression over a box: the interval reading of the
// language. Every value EvalExpression computes for X in x and Q in q (with
// P, R and K1..K5 as the globals hold them when the evaluation starts) lies
// in the enclosure, NaN included; where the enclosure claims continuity,
// so does every value exact arithmetic gives on the branches the reading
// takes there.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "interp/fktint.h"

namespace orvana {

// A closed interval; Lo <= Hi, either end may be infinite, and an infinite
// end means that the infinity itself may occur.
struct Interval {
  double Lo = 0;
  double Hi = 0;
};

struct Enclosure {
  // Every number F may be on the box; Lo > Hi when F is NaN everywhere.
  Interval Value;
  bool MayBeNaN = false;
  // F is finite, never NaN, on one branch of the reading and continuous on
  // the whole box (no pole, jump, domain edge, substitute value or clamp).
  bool Continuous = false;
  // Weaker: F is finite and never NaN, and has everywhere the sign of some
  // continuous function, so F computed in exact arithmetic changes sign on
  // the box only through a zero of its own.
  bool SignContinuous = false;
  // Where the mean-value form was taken: the ranges of dF/dX and dF/dQ
  // over the box, and how far the computed F may lie from the exact one.
  bool HasSlopes = false;
  Interval SlopeX;
  Interval SlopeQ;
  double SlopeError = 0;
};

// F at a point (X, Q) of a box, as Evaluate encloses it there.
struct Anchor {
  double X = 0;
  double Q = 0;
  Interval Value;
};

// The sign the sign-change tracer reads (value >= 0; NaN reads negative),
// where the box proves it.
enum class SignBound : std::uint8_t { Unknown, NonNegative, Negative };

// F over the box x × q from F at an anchor in it and the slopes of an
// enclosure taken on a box that holds this one.
Interval AboutAnchor(const Anchor& anchor, Interval x, Interval q, const Enclosure& outer);

class IntervalExpression {
 public:
  // `text` as the tracer evaluates it: upper case, every Y already a Q.
  // F1..F5 are read from `userFunctions` as EvalExpression reads them.
  explicit IntervalExpression(const std::string& text, const std::array<std::string, 5>& userFunctions = {});
  ~IntervalExpression();
  IntervalExpression(IntervalExpression&&) noexcept;
  IntervalExpression& operator=(IntervalExpression&&) noexcept;

  // Empty when the text can be verified; otherwise the name of the first
  // thing that cannot be, in reading order, as the language spells it
  // ("MCARLO", "TIME").
  const std::string& Unverifiable() const;

  // Thread-safe: many threads may evaluate one expression at once, and no
  // evaluation allocates once a thread has met the expression's size.
  Enclosure Evaluate(Interval x, Interval q, const InterpreterGlobals& g) const;

  // The same, and where that holds 0 while F is continuous on the box and
  // every step has a derivative, narrowed by the mean-value form about each
  // anchor: F there plus the ranges of its derivatives times the distances.
  // That bound shrinks with the square of the box, the first one with the
  // box; it costs about three more runs.
  Enclosure Evaluate(Interval x, Interval q, const InterpreterGlobals& g, std::span<const Anchor> anchors) const;

  // What Evaluate proves about the sign the tracer reads, for callers that
  // need nothing else.
  SignBound Sign(Interval x, Interval q, const InterpreterGlobals& g) const;

 private:
  struct Tape;
  std::unique_ptr<Tape> tape_;
};

}  // namespace orvana
