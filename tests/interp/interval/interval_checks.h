// What the interval tests share: the globals of a check, the computed
// value at a point, and the search for a jump along a segment.
#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <limits>
#include <sstream>
#include <string>

#include "interp/compiled.h"
#include "interp/fktint.h"
#include "interp/interval.h"

namespace orvana::test {

inline constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
inline constexpr double Inf = std::numeric_limits<double>::infinity();

inline const std::array<std::string, 5> UserTexts = {"X*X-P", "SIN(X)+F1(X-1)", "F3(X)+1", "X;Q", ""};

// Long loops (the binomial of a huge r, powers with huge exponents) end
// after about a million passes: such points are skipped.
inline const std::atomic<std::uint8_t> Impatient{1};

using UserFunctionTexts = std::array<std::string, 5>;

inline InterpreterGlobals Globals(double q, double p, const UserFunctionTexts& users = UserTexts) {
  InterpreterGlobals g;
  g.VarQ = q;
  g.ParamP = p;
  g.ParamR = 0.5;
  g.ConstK = {1.5, -2, 3, 0, 7};
  g.UserFunctions = users;
  g.Interrupt = &Impatient;
  return g;
}

struct Computed {
  double value;
  std::uint8_t code;
  bool interrupted;
};

inline Computed Compute(const CompiledExpression& f, double x, double q, double p,
                        const UserFunctionTexts& users = UserTexts) {
  InterpreterGlobals g = Globals(q, p, users);
  try {
    const double v = f.Evaluate(x, g);
    return {v, g.EvalError, false};
  } catch (const EvaluationInterrupted&) {
    return {0, 0, true};
  }
}

inline std::string Describe(const std::string& text, Interval x, Interval q, double p) {
  std::ostringstream out;
  out.precision(17);
  out << "\"" << text << "\" on X in [" << x.Lo << ", " << x.Hi << "], Q in [" << q.Lo << ", " << q.Hi
      << "], P = " << p;
  return out.str();
}

// The enclosure narrowed by the mean-value form about the box's centre.
inline Enclosure Centred(const IntervalExpression& f, Interval x, Interval q, const InterpreterGlobals& g) {
  if (!std::isfinite(x.Lo) || !std::isfinite(x.Hi) || !std::isfinite(q.Lo) || !std::isfinite(q.Hi))
    return f.Evaluate(x, q, g);
  const double cx = std::clamp(0.5 * x.Lo + 0.5 * x.Hi, x.Lo, x.Hi);
  const double cq = std::clamp(0.5 * q.Lo + 0.5 * q.Hi, q.Lo, q.Hi);
  const Anchor centre{cx, cq, f.Evaluate({cx, cx}, {cq, cq}, g).Value};
  return f.Evaluate(x, q, g, std::span(&centre, 1));
}

inline bool Holds(const Enclosure& e, double v) {
  return std::isnan(v) ? e.MayBeNaN : e.Value.Lo <= v && v <= e.Value.Hi;
}

// Whether v reads with the proven sign: the tracer reads value >= 0 as one
// sign and everything else, NaN included, as the other.
inline bool ReadsAs(SignBound sign, double v) {
  switch (sign) {
    case SignBound::NonNegative: return v >= 0;
    case SignBound::Negative: return !(v >= 0);
    case SignBound::Unknown: break;
  }
  return true;
}

// Along the segment from a to b, halving towards the larger difference: a
// jump keeps its size, a continuous function's difference shrinks to the
// effect of rounding. Two kinds of continuous functions still differ a lot
// between neighbouring doubles, and do not count: one that swings wildly
// there (the cosine of a huge, steep argument) shows no steady jump a few
// doubles further out; one whose rounding errors are magnified (a root near
// 0, a pole behind a rounded argument) has wide point enclosures. A segment
// on which a point takes too long to compute shows nothing.
inline bool HoldsJump(const IntervalExpression& enclosed, const CompiledExpression& f, double ax, double aq, double bx,
                      double bq, double p, const UserFunctionTexts& users = UserTexts) {
  double s = 0;
  double t = 1;
  // A side that is one infinite point stays that point: -inf + u * NaN would
  // leave the box.
  auto along = [](double a, double b, double u) { return a == b ? a : a + u * (b - a); };
  auto x = [&](double u) { return along(ax, bx, u); };
  auto q = [&](double u) { return along(aq, bq, u); };
  bool interrupted = false;
  auto at = [&](double u) {
    const Computed v = Compute(f, x(u), q(u), p, users);
    interrupted = interrupted || v.interrupted;
    return v.value;
  };
  double vs = at(s), vt = at(t);
  for (int i = 0; i < 80; ++i) {
    const double m = (s + t) / 2;
    if (m <= s || m >= t) break;
    const double vm = at(m);
    if (std::fabs(vm - vs) >= std::fabs(vt - vm)) {
      t = m;
      vt = vm;
    } else {
      s = m;
      vs = vm;
    }
  }
  const double jump = vt - vs;
  if (interrupted || !(std::fabs(jump) > 1e-3 * (1 + std::fabs(vs)))) return false;
  auto width = [&](double u) {
    const Interval e = enclosed.Evaluate({x(u), x(u)}, {q(u), q(u)}, Globals(0, p, users)).Value;
    return e.Hi - e.Lo;
  };
  if (!(std::fabs(jump) > width(s) + width(t))) return false;
  // A step that moves each coordinate by at least one double.
  auto place = [&](double a, double b) {
    const double v = std::fabs(a + s * (b - a));
    return b == a ? 0 : (std::nextafter(v, INFINITY) - v) / std::fabs(b - a);
  };
  const double unit = std::max({t - s, place(ax, bx), place(aq, bq)});
  for (int k = 1; k <= 8; ++k) {
    const double step = k * unit;
    if (!(std::fabs(at(t + step) - at(s - step) - jump) < std::fabs(jump) / 2)) return false;
  }
  return !interrupted;
}

}  // namespace orvana::test
