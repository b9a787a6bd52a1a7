// Table rows for interpreter tests: an expression evaluated at given X, Q and
// P, with the value, error code and (where it matters) ParamP expected. Each
// row carries its source line so a failing row is found at once.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <cmath>
#include <limits>
#include <numbers>
#include <span>
#include <sstream>
#include <string>

#include "interp/fktint.h"

namespace orvana::test {

inline constexpr double Pi = std::numbers::pi;
inline constexpr double NotChecked = std::numeric_limits<double>::quiet_NaN();

struct Row {
  std::string text;
  double x = 0;
  double q = 0;
  double p = 0;
  double value = 0;
  int error = 0;
  double tolerance = 0;        // 0: exactly this double, sign of zero included
  double pAfter = NotChecked;  // ParamP after the evaluation
  int line = __builtin_LINE();
};

inline std::string Describe(const Row& row) {
  std::ostringstream out;
  out.precision(17);
  out << "row at line " << row.line << ": \"" << row.text << "\" at X=" << row.x << " Q=" << row.q << " P=" << row.p;
  return out.str();
}

// Same bits, except that any NaN matches any NaN.
inline bool SameDouble(double a, double b) {
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
  return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

inline void ExpectValue(double actual, double expected, double tolerance) {
  if (tolerance == 0 || std::isnan(expected)) {
    EXPECT_TRUE(SameDouble(actual, expected)) << actual << " expected " << expected;
  } else {
    EXPECT_NEAR(actual, expected, tolerance);
  }
}

// Evaluates with globals of its own, fresh apart from Q, P and `functions`.
inline void ExpectRow(const Row& row, const std::array<std::string, 5>& functions = {}) {
  SCOPED_TRACE(Describe(row));
  InterpreterGlobals g;
  g.VarQ = row.q;
  g.ParamP = row.p;
  g.UserFunctions = functions;
  const double value = EvalExpression(row.text, row.x, g);
  ExpectValue(value, row.value, row.tolerance);
  EXPECT_EQ(int(g.EvalError), row.error);
  if (!std::isnan(row.pAfter)) {
    EXPECT_EQ(g.ParamP, row.pAfter);
  }
  EXPECT_EQ(g.UserCallDepth, 0);
}

inline void ExpectRows(std::span<const Row> rows, const std::array<std::string, 5>& functions = {}) {
  for (const Row& row : rows) ExpectRow(row, functions);
}

}  // namespace orvana::test
