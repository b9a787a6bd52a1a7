#include "interp/interval/slopes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#include "interp/language/vocabulary.h"
#include "interp/scalar/function_table.h"

namespace orvana::interval {
namespace {

// The largest and the least size in an interval.
double Mag(Interval a) { return std::max(std::fabs(a.Lo), std::fabs(a.Hi)); }
double Mig(Interval a) { return Contains(a, 0) ? 0 : std::min(std::fabs(a.Lo), std::fabs(a.Hi)); }

// An error bound computed in doubles, rounded up with room for the few
// roundings of its own sum, and at least one unit of the least subnormal.
double Up(double e) {
  if (std::isnan(e)) return Infinity;
  return e * (1 + 0x1p-45) + 0x1p-1074;
}

// The error a step adds by its own rounding, for its result v.
double Rounding(const Enclosed& v) { return RelativeError * Mag(v.Range); }

Interval Opposite(Interval a) { return {-a.Hi, -a.Lo}; }

Slope Scaled(Interval factor, const Slope& s) { return {Multiply(factor, s.X), Multiply(factor, s.Q), 0, true}; }

Slope Sum(const Slope& a, const Slope& b) { return {Add(a.X, b.X), Add(a.Q, b.Q), 0, true}; }

// f(t) for a function of one value with derivative range `derivative` over
// t's range: the chain rule, and the error t carries, magnified by at most
// the largest size of the derivative, plus f's own rounding.
Slope Chain(Interval derivative, const Slope& dt, const Enclosed& v, double relative = 1) {
  Slope s = Scaled(derivative, dt);
  s.Error = Up(Mag(derivative) * dt.Error + relative * Rounding(v));
  return s;
}

// k-th power of an interval by squaring: loose where it holds 0, never narrow.
Interval PowerRange(Interval a, int k) {
  Interval result = Point(1);
  Interval base = a;
  for (; k > 0; k >>= 1) {
    if (k & 1) result = Multiply(result, base);
    base = Square(base);
  }
  return result;
}

enum class Rule : std::uint8_t {
  None, Sqr, Sqrt, Exp, Ln, Lg, Ld, Sin, Cos, Tan, Cot, Abs, ArcTan, Cosh, Gauss, CubeRoot,
};

struct RuleRow {
  std::string_view name;
  Rule rule;
};

constexpr RuleRow RuleRows[] = {
    {"SQR", Rule::Sqr},   {"SQRT", Rule::Sqrt},    {"WURZEL", Rule::Sqrt}, {"EXP", Rule::Exp},
    {"EHOCH", Rule::Exp}, {"LN", Rule::Ln},        {"LG", Rule::Lg},       {"LD", Rule::Ld},
    {"SIN", Rule::Sin},   {"COS", Rule::Cos},      {"TAN", Rule::Tan},     {"COT", Rule::Cot},
    {"ABS", Rule::Abs},   {"ARCTAN", Rule::ArcTan}, {"COSH", Rule::Cosh},  {"GAUSS", Rule::Gauss},
    {"W3", Rule::CubeRoot}, {"WURZEL3", Rule::CubeRoot},
};

Rule RuleOf(int code) {
  static const auto rules = [] {
    std::array<Rule, FunctionTable.size() + 1> index{};
    for (const RuleRow& row : RuleRows) index[static_cast<std::size_t>(FunctionCode(row.name))] = row.rule;
    return index;
  }();
  if (code < 1 || code >= static_cast<int>(rules.size())) return Rule::None;
  return rules[static_cast<std::size_t>(code)];
}

// Where a rule's function is the formula it differentiates: outside, the
// reading substitutes (0 for a logarithm of t <= 0, sqrt(|t|), EXP's
// clamps at +-50, the 2^63 rule of the trigonometric functions).
bool InFormulaDomain(Rule rule, Interval t) {
  switch (rule) {
    case Rule::Sqrt:
    case Rule::Ln:
    case Rule::Lg:
    case Rule::Ld: return t.Lo > 0;
    case Rule::Exp: return t.Lo > -50 && t.Hi < 50;
    case Rule::Sin:
    case Rule::Cos:
    case Rule::Tan:
    case Rule::Cot: return Mag(t) < 0x1p62;
    default: return true;
  }
}

// A step whose operand may be NaN or infinite, or may be the overflow
// substitute 1e10, has no slope the chain rule could give.
bool Substituted(const Enclosed& operand) {
  const Interval a = operand.Range;
  return operand.Nan || !IsFinite(a) || Contains(a, OverflowLimit) || Contains(a, -OverflowLimit);
}

// The derivative's range over t's range for each rule; v is the function's
// value range there, which holds its exact values.
Interval Derivative(Rule rule, Interval t, Interval v) {
  const Wide w = W(t);
  switch (rule) {
    case Rule::Sqr: return Multiply(Point(2), t);
    case Rule::Sqrt: return Divide(Point(0.5), v);
    case Rule::Exp: return v;
    case Rule::Ln: return Divide(Point(1), t);
    case Rule::Lg: return Narrow(WidePoint(LgFactor) / w);
    case Rule::Ld: return Narrow(WidePoint(LdFactor) / w);
    case Rule::Sin: return Narrow(Cos(w));
    case Rule::Cos: return Narrow(-Sin(w));
    case Rule::Tan: return Add(Point(1), Square(v));
    case Rule::Cot: return Subtract(Point(-1), Square(v));
    case Rule::ArcTan: return Divide(Point(1), Add(Point(1), Square(t)));
    case Rule::Cosh: return Narrow(Half(Exp(w) - Exp(-w)));
    case Rule::Gauss: return Multiply(Opposite(t), v);
    case Rule::CubeRoot: return Divide(v, Multiply(Point(3), t));
    case Rule::Abs:
    case Rule::None: break;
  }
  return Entire();
}

}  // namespace

Slope NegatedSlope(const Slope& s) {
  return {{-s.X.Hi, -s.X.Lo}, {-s.Q.Hi, -s.Q.Lo}, s.Error, s.Known};
}

// |t| is t or -t away from 0 and moves by at most |dt| across it.
Slope AbsoluteSlope(const Enclosed& t, const Slope& dt) {
  if (!dt.Known) return dt;
  if (t.Range.Lo >= 0) return dt;
  if (t.Range.Hi <= 0) return NegatedSlope(dt);
  const Slope s = Scaled({-1, 1}, dt);
  return {s.X, s.Q, dt.Error, true};
}

Slope OperatorSlope(char op, const Enclosed& l, const Slope& dl, const Enclosed& r, const Slope& dr, bool same,
                    const Enclosed& v) {
  if (v.Shape != Continuity::Full || !dl.Known || !dr.Known) return UnknownSlope();
  if (Substituted(l) || Substituted(r) || Substituted(v)) return UnknownSlope();
  const Interval a = l.Range, b = r.Range;
  switch (op) {
    case '+':
    case '-': {
      Slope s = op == '+' ? Sum(dl, dr) : Sum(dl, NegatedSlope(dr));
      s.Error = Up(dl.Error + dr.Error + Rounding(v));
      return s;
    }
    case '&': {
      Slope s = Scaled(Point(0.5), Sum(dl, dr));
      s.Error = Up(dl.Error + dr.Error + Rounding(v));
      return s;
    }
    case '<':
    case '>': {
      const bool left = op == '<' ? a.Hi < b.Lo : a.Lo > b.Hi;
      const bool right = op == '<' ? b.Hi < a.Lo : b.Lo > a.Hi;
      if (left) return dl;
      if (right) return dr;
      return {Join(dl.X, dr.X), Join(dl.Q, dr.Q), std::max(dl.Error, dr.Error), true};
    }
    case '*':
    case '\xB7': {
      if (same) return Chain(Multiply(Point(2), a), dl, v);
      Slope s = Sum(Scaled(b, dl), Scaled(a, dr));
      s.Error = Up(Mag(a) * dr.Error + Mag(b) * dl.Error + Rounding(v));
      return s;
    }
    case '/': {
      // (l / r)' = (l' - (l / r) r') / r
      const Slope top = Sum(dl, NegatedSlope(Scaled(v.Range, dr)));
      const double m = Mig(b);
      Slope s{Divide(top.X, b), Divide(top.Q, b), 0, true};
      s.Error = Up(dl.Error / m + Mag(a) * dr.Error / (m * m) + Rounding(v));
      return s;
    }
    case '^': {
      if (!IsPoint(b) || dr.X.Lo != 0 || dr.X.Hi != 0 || dr.Q.Lo != 0 || dr.Q.Hi != 0) return UnknownSlope();
      const double e = b.Lo;
      if (e == std::trunc(e) && e >= 1 && e <= 64) {
        const Interval derivative = Multiply(Point(e), PowerRange(a, static_cast<int>(e) - 1));
        Slope s = Chain(derivative, dl, v, std::max(1.0, e - 1));
        // Repeated products may stick anywhere below 2^-900 (see the power).
        if (e > 4 && Mig(v.Range) < 0x1p-900) s.Error = Up(s.Error + 0x1p-900);
        return s;
      }
      if (a.Lo <= 0) return UnknownSlope();
      // E B^(E - 1) = E e^((E - 1) ln B)
      const Interval power = Narrow(Exp(Widen(Subtract(b, Point(1))) * Log(W(a))));
      return Chain(Multiply(b, power), dl, v, 2);
    }
    default: return UnknownSlope();
  }
}

bool HasSlopeRule(int code) { return RuleOf(code) != Rule::None; }

Slope FunctionSlope(int code, const Enclosed& t, const Slope& dt, const Enclosed& v) {
  if (v.Shape != Continuity::Full || !dt.Known) return UnknownSlope();
  const Rule rule = RuleOf(code);
  if (rule == Rule::None || Substituted(t) || Substituted(v) || !InFormulaDomain(rule, t.Range)) return UnknownSlope();
  if (rule == Rule::Abs) return AbsoluteSlope(t, dt);
  return Chain(Derivative(rule, t.Range, v.Range), dt, v);
}

// min(F, 1e10): F itself below, constant above.
Slope ClampedSlope(const Slope& s, const Enclosed& v) {
  if (!s.Known || v.Range.Hi < OverflowLimit) return s;
  return {Join(s.X, Point(0)), Join(s.Q, Point(0)), s.Error, true};
}

namespace {

template <bool Fused>
Interval CentredBy(Interval atCentre, const Slope& s, Interval x, double cx, Interval q, double cq) {
  const Interval spread = Add(bounds::Multiply<Fused>(s.X, Subtract(x, Point(cx))),
                              bounds::Multiply<Fused>(s.Q, Subtract(q, Point(cq))));
  const Interval v = Add(atCentre, spread);
  return Sane({Below(v.Lo - s.Error), Above(v.Hi + s.Error)});
}

// The verified drawing's innermost step: its products are fused here, not
// called one by one.
[[gnu::target("fma"), gnu::flatten]] Interval FusedCentred(Interval atCentre, const Slope& s, Interval x, double cx,
                                                          Interval q, double cq) {
  return CentredBy<true>(atCentre, s, x, cx, q, cq);
}

}  // namespace

Interval Centred(Interval atCentre, const Slope& s, Interval x, double cx, Interval q, double cq) {
  return bounds::FusedErrors ? FusedCentred(atCentre, s, x, cx, q, cq) : CentredBy<false>(atCentre, s, x, cx, q, cq);
}

}  // namespace orvana::interval
