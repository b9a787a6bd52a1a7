// Enclosures of an expression over a box: the interval reading of the
// language. Every value the expression takes for X in x and Q in q (P, R and
// K1..K5 points) lies in the enclosure, whether each operation is computed in
// exact real arithmetic or rounded as EvalExpression rounds it.
#pragma once

#include <memory>
#include <string>

#include "interp/fktint.h"

namespace orvana {

// A closed interval; Lo <= Hi, either end may be infinite.
struct Interval {
  double Lo = 0;
  double Hi = 0;
};

struct Enclosure {
  Interval Value;
  // Defined and continuous on the whole box: no pole, jump, domain edge,
  // substitute value or clamp can occur inside it.
  bool Continuous = false;
};

class IntervalExpression {
 public:
  // `text` as the tracer evaluates it: upper case, every Y already a Q.
  explicit IntervalExpression(const std::string& text);
  ~IntervalExpression();
  IntervalExpression(IntervalExpression&&) noexcept;
  IntervalExpression& operator=(IntervalExpression&&) noexcept;

  // Empty when the text can be verified; otherwise the name of the first
  // thing that cannot be, as the language spells it ("MCARLO", ";", "F1",
  // "BESSJ0", ...).
  const std::string& Unverifiable() const;

  // Thread-safe: many threads may evaluate one expression at once.
  Enclosure Evaluate(Interval x, Interval q, const InterpreterGlobals& g) const;

 private:
  struct Tape;
  std::unique_ptr<Tape> tape_;
};

}  // namespace orvana
