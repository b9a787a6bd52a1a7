// Table rows for interpreter tests: each row carries its source line so a
// failing row is found at once.
#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

#include "interp/fktint.h"

namespace orvana::test {

struct EvalCase {
  std::string text;
  double x = 0;
  double q = 0;
  double p = 0;
  double value = 0;
  int error = 0;
  std::optional<double> pAfter{};
  int line = __builtin_LINE();
};

inline void ResetInterpreter() {
  InterpreterGlobals& g = Globals();
  g = InterpreterGlobals{};
}

// Exact comparison: same bits, except that any NaN matches any NaN.
inline bool SameDouble(double a, double b) {
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
  return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

inline void ExpectEval(const EvalCase& c) {
  SCOPED_TRACE(testing::Message() << "row at line " << c.line << ": \"" << c.text << "\"");
  ResetInterpreter();
  InterpreterGlobals& g = Globals();
  g.VarQ = c.q;
  g.ParamP = c.p;
  const double value = EvalExpression(c.text, c.x);
  EXPECT_TRUE(SameDouble(value, c.value)) << "value " << value << " expected " << c.value;
  EXPECT_EQ(int(g.EvalError), c.error);
  if (c.pAfter) {
    EXPECT_TRUE(SameDouble(g.ParamP, *c.pAfter)) << "P after " << g.ParamP;
  }
}

}  // namespace orvana::test
