// What the per-sample and the block runner of a compiled expression share:
// the frame layout and the steps whose failures need a code.
#pragma once

#include <cmath>
#include <cstdint>

#include "elementary/extended.h"
#include "interp/fktint.h"

namespace orvana::frame {

constexpr std::int32_t SlotX = 0;
constexpr std::int32_t SlotQ = 1;
constexpr std::int32_t SlotP = 2;
constexpr std::int32_t SlotR = 3;
constexpr std::int32_t SlotK1 = 4;
constexpr std::int32_t FirstConstant = 9;

// The failures leave the hot steps small enough to inline.
[[gnu::noinline]] inline double Failed(std::uint8_t code, double value, InterpreterGlobals& g) {
  g.EvalError = code;
  return value;
}

inline double PowerOfLiteral(double base, int exponent, InterpreterGlobals& g) {
  if (g.EvalError > 1) [[unlikely]]
    return Failed(2, 0, g);
  const Extended b = base;
  return Stored(exponent == 2 ? b * b : b * b * b);
}

inline double Multiply(double l, double r, InterpreterGlobals& g) {
  if (std::fabs(l) >= OverflowLimit || std::fabs(r) >= OverflowLimit) [[unlikely]]
    return Failed(2, OverflowLimit, g);
  return Stored(Extended(l) * r);
}

inline double Divide(double l, double r, InterpreterGlobals& g) {
  if (r == 0) [[unlikely]]
    return Failed(2, OverflowLimit, g);
  return Stored(Extended(l) / r);
}

}  // namespace orvana::frame
