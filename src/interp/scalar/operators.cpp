#include "interp/scalar/operators.h"

#include <bit>
#include <cmath>
#include <cstdint>

#include "elementary/exp_log.h"
#include "elementary/extended.h"

namespace orvana {
namespace {

// Passes of the long loops between two looks at a stop request: about 50
// microseconds of multiplying, and a look (one relaxed load) costs nothing
// against them.
constexpr std::uint32_t PassesPerInterruptCheck = 1 << 14;

// Counts the passes of this thread's long loops across evaluations, so that
// a drawing of many loops of a few thousand passes each (X^777777 near
// |X| = 1) looks at a stop as often as one endless loop does.
class StopPoll {
 public:
  explicit StopPoll(const InterpreterGlobals& g) : g_(g), left_(Left()) {}
  ~StopPoll() { Left() = left_; }
  StopPoll(const StopPoll&) = delete;
  StopPoll& operator=(const StopPoll&) = delete;

  void Pass() {
    if (--left_ != 0) return;
    left_ = PassesPerInterruptCheck;
    if (g_.Interrupt && g_.Interrupt->load(std::memory_order_relaxed) != 0) throw EvaluationInterrupted{};
  }

 private:
  static std::uint32_t& Left() {
    thread_local std::uint32_t left = PassesPerInterruptCheck;
    return left;
  }

  const InterpreterGlobals& g_;
  std::uint32_t left_;
};

// n := the rounded value as a 64-bit integer; false when it does not fit.
bool RoundToInt64(double v, std::int64_t& n) {
  const double rounded = std::nearbyint(v);
  if (!(rounded >= -0x1p63 && rounded < 0x1p63)) return false;
  n = static_cast<std::int64_t>(rounded);
  return true;
}

double Remainder(double l, double r, InterpreterGlobals& g) {
  std::int64_t a = 0;
  std::int64_t b = 0;
  // Operands beyond the 64-bit range (or NaN) have no rounded integer.
  if (!RoundToInt64(l, a) || !RoundToInt64(r, b) || b == 0) {
    g.EvalError = 2;
    return OverflowLimit;
  }
  if (b == -1) return 0;  // INT64_MIN % -1 would trap
  return static_cast<double>(a % b);
}

// Sign bit of ±0 after the remaining passes of the binomial loop: each pass
// multiplies by l - i (flipping the sign where that is negative) and divides
// by a positive r - i.
double ZeroAfterBinomialPasses(double v, double l, double r) {
  const double passes = std::ceil(r);
  const double nonNegative = l < 0 ? 0 : std::floor(l) + 1;
  const double negative = passes > nonNegative ? passes - nonNegative : 0;
  const bool flip = std::fmod(negative, 2) == 1;
  return flip ? -v : v;
}

double Binomial(double l, double r, InterpreterGlobals& g) {
  double v = 1;
  StopPoll stop(g);
  do {
    if (r == 0) {
      g.EvalError = 2;
    } else {
      v = Stored(Extended(v) * l / r);
    }
    if (v > OverflowLimit) g.EvalError = 2;
    l = Stored(Extended(l) - 1);
    const double before = r;
    r = Stored(Extended(r) - 1);
    if (g.EvalError == 0 && r > 0) {
      // Above 2^53, r - 1 can round back to r: the loop would then end only
      // by failing with code 2, so that is its outcome either way.
      if (r == before) {
        g.EvalError = 2;
        return OverflowLimit;
      }
      // From 2^53 down, r counts down by one to the end.
      if (r <= 0x1p53) {
        if (v == 0) return ZeroAfterBinomialPasses(v, l, r);
        // Equal l and r make every further factor exactly 1; a NaN stays.
        if (l == r || std::isnan(v)) return v;
      }
    }
    stop.Pass();
  } while (r > 0 && g.EvalError == 0);
  return g.EvalError != 0 ? OverflowLimit : v;
}

// Repeated multiplication for whole exponents 5 .. 2147483646. A running
// value that repeats (0, 1, a NaN, the cycle of -1) cannot change the outcome
// any more, so the loop stops there with the value the full loop would give.
double RepeatedProduct(double B, std::int64_t n, InterpreterGlobals& g) {
  double before = B;
  double a = B;
  StopPoll stop(g);
  for (std::int64_t k = 2; k <= n; ++k) {
    const double next = Stored(Extended(a) * B);
    if (next > OverflowLimit) {
      g.EvalError = 4;
      return OverflowLimit;
    }
    if (SameBits(next, a)) return next;
    if (SameBits(next, before)) return (n - k) % 2 == 0 ? next : a;
    before = a;
    a = next;
    stop.Pass();
  }
  return a;
}

// Whole exponents 0 .. 2147483646, for any base.
double PowerByProducts(double B, double E, InterpreterGlobals& g) {
  if (E == 0) return 1;
  if (E == 1) return B;
  if (E == 2) return Stored(Extended(B) * B);
  if (E == 3) return Stored(Extended(B) * B * B);
  if (E == 4) {
    const Extended square = Extended(B) * B;
    return Stored(square * square);
  }
  return RepeatedProduct(B, static_cast<std::int64_t>(E), g);
}

bool MultipliedOut(double E) { return E >= 0 && E < 2147483647 && E == std::trunc(E); }

double Power(double B, double E, Extended bound, InterpreterGlobals& g) {
  if (g.EvalError > 1) {
    g.EvalError = 2;
    return 0;
  }
  if (MultipliedOut(E)) return PowerByProducts(B, E, g);
  if (B == 0) return 0;
  const PowerValue p = PowerOfPositive(std::fabs(B), E, bound);
  if (p.beyond) {
    g.EvalError = 2;
    return 0;
  }
  if (B < 0) return NegativeBasePower(B, E, g);
  return p.value;
}

double Root(double radicand, double index, InterpreterGlobals& g) {
  if (index == 0) {
    g.EvalError = 2;
    return 0;
  }
  return Power(radicand, Stored(1 / Extended(index)), 15, g);
}

}  // namespace

bool TakesPowerOfPositive(double B, double E) { return B > 0 && !MultipliedOut(E); }

double NegativeBasePower(double B, double E, InterpreterGlobals& g) {
  if (E != std::trunc(E) || std::fabs(E) > 2147483647) {
    g.EvalError = 2;
    return 0;
  }
  const PowerValue m = PowerOfPositive(std::fabs(B), E, 15);
  if (m.beyond) {
    g.EvalError = 2;
    return 0;
  }
  return std::fmod(E, 2) != 0 ? -m.value : m.value;
}

double ApplyOperator(char op, double l, double r, InterpreterGlobals& g) {
  switch (op) {
    case '+': return Stored(Extended(l) + r);
    case '-': return Stored(Extended(l) - r);
    case '<': return l <= r ? l : r;
    case '>': return l <= r ? r : l;
    case '&': return Stored((Extended(l) + r) / 2);
    case '#': {
      const Extended product = Extended(l) * r;
      if (product < 0) {
        g.EvalError = 2;
        return 0;
      }
      return Stored(std::sqrt(product));
    }
    case ';':
      g.ParamP = r;
      return l;
    case '*':
    case '\xB7':
      if (std::fabs(l) >= OverflowLimit || std::fabs(r) >= OverflowLimit) {
        g.EvalError = 2;
        return OverflowLimit;
      }
      return Stored(Extended(l) * r);
    case '/':
      if (r == 0) {
        g.EvalError = 2;
        return OverflowLimit;
      }
      return Stored(Extended(l) / r);
    case '%': return Remainder(l, r, g);
    case '~': return Binomial(l, r, g);
    case '^': return Power(l, r, PowerRuleBound, g);
    case '\\': return Root(l, r, g);
    default: return 0;
  }
}

}  // namespace orvana
