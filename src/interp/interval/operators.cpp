// The binary operators over intervals: every branch that ApplyOperator may
// take somewhere in the box, its value and its effect on EvalError.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "elementary/extended.h"
#include "interp/interval/flow.h"
#include "interp/interval/single_values.h"
#include "interp/scalar/operators.h"

namespace orvana::interval {
namespace {

constexpr double Limit = OverflowLimit;

bool HasNegative(Interval a) { return a.Lo < 0; }
bool HasPositive(Interval a) { return a.Hi > 0; }
// The negative and positive parts; an end at 0 stands for values approaching it.
Interval NegativePart(Interval a) { return {a.Lo, std::min(a.Hi, 0.0)}; }
Interval PositivePart(Interval a) { return {std::max(a.Lo, 0.0), a.Hi}; }

// "*": an operand of size 1e10 or more gives 1e10 with code 2.
Interval Product(Interval l, Interval r, bool same, Flow& f) {
  const bool small = -Limit < l.Lo && l.Hi < Limit && -Limit < r.Lo && r.Hi < Limit;
  if (small) return same ? Square(l) : Multiply(l, r);
  Outcome out(f);
  const bool someLarge = l.Lo <= -Limit || l.Hi >= Limit || r.Lo <= -Limit || r.Hi >= Limit;
  const bool allLarge = l.Lo >= Limit || l.Hi <= -Limit || r.Lo >= Limit || r.Hi <= -Limit;
  if (!allLarge) {
    const Interval a{std::max(l.Lo, -Limit), std::min(l.Hi, Limit)};
    out.Value(same ? Square(a) : Multiply(a, {std::max(r.Lo, -Limit), std::min(r.Hi, Limit)}));
  }
  if (someLarge) out.Fails(Limit, 2);
  return out.Finish(f);
}

// "/": a divisor 0 gives 1e10 with code 2, whatever the dividend.
Interval Quotient(Interval l, Interval r, Flow& f) {
  if (!Contains(r, 0)) return Divide(l, r);
  Outcome out(f);
  if (r.Lo != 0 || r.Hi != 0) out.Value(Divide(l, r));
  if (Contains(r, 0)) out.Fails(Limit, 2);
  return out.Finish(f);
}

// "#": the square root of l*r, which fails below 0.
Interval GeometricMean(Interval l, Interval r, Flow& f) {
  Outcome out(f);
  const Interval p = Multiply(l, r);
  if (p.Hi >= 0) out.Value(Narrow(Sqrt(Widen({std::max(p.Lo, 0.0), p.Hi}))));
  if (p.Lo < 0) out.Fails(0, 2);
  return out.Finish(f);
}

bool FitsInt64(double v) { return v >= -0x1p63 && v < 0x1p63; }

// "%": the remainder of the rounded operands, of the sign of the dividend
// and smaller than the divisor.
Interval Remainder(Interval l, Interval r, Flow& f) {
  Outcome out(f);
  const Interval a{std::nearbyint(l.Lo), std::nearbyint(l.Hi)};
  const Interval b{std::nearbyint(r.Lo), std::nearbyint(r.Hi)};
  const bool someFail = !FitsInt64(a.Lo) || !FitsInt64(a.Hi) || !FitsInt64(b.Lo) || !FitsInt64(b.Hi) ||
                        Contains(b, 0);
  const bool allFail = (b.Lo == 0 && b.Hi == 0) || a.Hi < -0x1p63 || a.Lo >= 0x1p63 || b.Hi < -0x1p63 ||
                       b.Lo >= 0x1p63;
  if (!allFail) {
    if (!someFail && IsPoint(a) && IsPoint(b)) {
      const auto n = static_cast<std::int64_t>(a.Lo);
      const auto d = static_cast<std::int64_t>(b.Lo);
      out.Value(d == -1 ? 0.0 : static_cast<double>(n % d));
    } else {
      const double divisor = std::min(std::max(std::fabs(b.Lo), std::fabs(b.Hi)), 0x1p63);
      const double dividend = std::min(std::max(std::fabs(a.Lo), std::fabs(a.Hi)), 0x1p63);
      const double m = std::max(std::min(dividend, divisor - 1), 0.0);
      out.Value({a.Lo >= 0 ? 0 : -m, a.Hi <= 0 ? 0 : m});
      out.Jump();
    }
  }
  if (someFail) out.Fails(Limit, 2);
  return out.Finish(f);
}

// --- Binomial coefficient ------------------------------------------------------

// Beyond this many passes the loop is not followed: the value is only known
// to be at most 1e10.
constexpr int MaxBinomialPasses = 64;

// From 2^53 + 4 on, r - 1 rounds back to r within a pass or two, and the
// loop fails; 2^53 + 2 steps down to 2^53 and counts down from there.
constexpr double LastCountedDown = 0x1p53 + 2;

// The loop for r > 0: v := v*l/r, l and r counted down, until r <= 0 or the
// running value passes 1e10. With EvalError 0 and r <= 2^53 it also ends
// where v is 0 (0 from then on) or l = r (every further factor 1).
void BinomialPasses(Interval l, Interval r, Outcome& out) {
  Interval v = Point(1);
  for (int pass = 0;; ++pass) {
    if (pass == MaxBinomialPasses) {
      out.Value({-Infinity, Limit});
      out.Fails(Limit, 2);
      return;
    }
    v = Narrow(Widen(v) * Widen(l) / Widen(r));
    if (v.Hi > Limit) out.Fails(Limit, 2);
    if (v.Lo > Limit) return;
    v.Hi = std::min(v.Hi, Limit);
    l = Subtract(l, Point(1));
    r = Subtract(r, Point(1));
    if (r.Hi <= 0) {
      out.Value(v);
      return;
    }
    if (r.Lo <= 0) {  // some points stop here, the others go on
      out.Value(v);
      out.Jump();
      r.Lo = 0;
    }
    if (Contains(v, 0)) out.Value(0);
    if (v.Lo == 0 && v.Hi == 0) return;
    if (l.Lo <= r.Hi && r.Lo <= l.Hi) out.Value(v);
  }
}

// "~" with EvalError 0 when it is applied.
void BinomialFromClean(Interval l, Interval r, Outcome& out) {
  if (r.Hi > LastCountedDown) out.Fails(Limit, 2);
  if (Contains(r, 0)) out.Fails(Limit, 2);
  if (HasNegative(r)) {  // one pass, l / r
    const Interval v = Divide(l, NegativePart(r));
    if (v.Hi > Limit) out.Fails(Limit, 2);
    if (v.Lo <= Limit) out.Value({v.Lo, std::min(v.Hi, Limit)});
  }
  if (HasPositive(r) && r.Lo <= LastCountedDown)
    BinomialPasses(l, {std::max(r.Lo, 0.0), std::min(r.Hi, LastCountedDown)}, out);
}

// "~": an earlier code makes the value 1e10 after one pass.
Interval Binomial(Interval l, Interval r, Flow& f) {
  Outcome out(f);
  if (!IsFinite(l) || !IsFinite(r)) {
    out.Anything(Code(2));
    return out.Finish(f);
  }
  const bool earlier = (f.Codes & ~Code(0)) != 0;
  if (f.Codes & Code(0)) {
    Flow clean = f;
    clean.Codes = Code(0);
    Outcome fromClean(clean);
    BinomialFromClean(l, r, fromClean);
    const Interval v = fromClean.Finish(clean);
    out.Branch(v, clean);
  }
  if (earlier) {
    Flow failed = f;
    failed.Codes = static_cast<std::uint8_t>((f.Codes & ~Code(0)) | Code(2));
    out.Branch(Point(Limit), failed);
    if (f.Codes & Code(0)) out.Jump();
  }
  return out.Finish(f);
}

// --- Power and root --------------------------------------------------------------

constexpr double MaxLoopExponent = 2147483646;
constexpr Extended Rounding = 0x1p-53L + 0x1p-63L;  // of one stored product

bool IsWhole(double e) { return e == std::trunc(e); }

// Bounds of what k - 1 stored products make of x^k, for x >= 0: each
// product is off by a factor within 1 ± Rounding, and values that sink
// below the normal range lose their relative accuracy.
Interval StoredPowerBounds(double x, Wide k) {
  const Extended drift = (k.Hi - 1) * Rounding * 1.001L;
  const Interval v = Narrow(Exp(k * Log(Widen(Point(x))) + Wide{-drift, drift}));
  if (v.Lo < 0x1p-900) return {0, std::max(v.Hi, 0x1p-900)};
  return v;
}

// Repeated multiplication, n from 5 to 2147483646. The running value is
// tested against 1e10 only where it is positive; it grows with every step
// once the base's size is at least 1.
void RepeatedProduct(Interval b, double n, Outcome& out) {
  const Wide k = Widen(Point(n));
  const double even = std::fmod(n, 2) == 0 ? n : n - 1;
  auto part = [&](Interval size, bool negative) {
    const Interval low = StoredPowerBounds(size.Lo, k);
    const Interval high = StoredPowerBounds(size.Hi, k);
    const Interval lowEven = negative ? StoredPowerBounds(size.Lo, Widen(Point(even))) : low;
    const Interval highEven = negative ? StoredPowerBounds(size.Hi, Widen(Point(even))) : high;
    if (highEven.Hi > Limit) out.Fails(Limit, 4);
    if (lowEven.Lo > Limit) return;
    if (!negative || even == n) {
      out.Value({low.Lo, std::min(high.Hi, Limit)});
      return;
    }
    // An odd power of a negative base: the last, negative, product is
    // bounded by the test of the one before.
    const double cap = Narrow(Widen(Point(Limit)) * Widen(Point(size.Hi)) * WidePoint(1 + Rounding)).Hi;
    out.Value({-std::min(high.Hi, cap), -low.Lo});
  };
  if (HasPositive(b) || b.Lo >= 0) part(PositivePart(b), false);
  if (HasNegative(b)) {
    const Interval negative = NegativePart(b);
    part({-negative.Hi, -negative.Lo}, true);
  }
}

// The exponential path: B = 0 gives 0; otherwise e^(E ln |B|), failing with
// 0 and code 2 beyond the bound; a negative base needs a whole exponent of
// at most 2147483647 in size and keeps within 15.
void ExponentialPath(Interval b, Interval e, Extended bound, Outcome& out) {
  if (Contains(b, 0)) out.Value(0);
  auto magnitude = [&](Interval size, Interval exponent, Extended limit) {
    const Wide y = Widen(exponent) * Log(Widen(size));
    if (y.Lo < -limit || y.Hi > limit) out.Fails(0, 2);
    Wide inside{std::max(y.Lo, -limit), std::min(y.Hi, limit)};
    if (inside.Lo > inside.Hi) return Interval{Infinity, -Infinity};
    return Narrow(Exp(inside));
  };
  if (HasPositive(b)) {
    const Interval m = magnitude(PositivePart(b), e, bound);
    if (m.Lo <= m.Hi) out.Value(m);
  }
  if (!HasNegative(b)) return;
  const Interval size{-std::min(b.Hi, 0.0), -b.Lo};
  const Interval whole{std::max(std::ceil(e.Lo), -2147483647.0), std::min(std::floor(e.Hi), 2147483647.0)};
  if (!IsPoint(e) || !IsWhole(e.Lo) || std::fabs(e.Lo) > 2147483647) out.Fails(0, 2);
  if (whole.Lo > whole.Hi) return;
  const Interval m = magnitude(size, whole, std::min(bound, 15.0L));
  if (m.Lo > m.Hi) return;
  const bool single = IsPoint(whole);
  const bool odd = std::fmod(whole.Lo, 2) != 0;
  if (single) out.Value(odd ? Interval{-m.Hi, -m.Lo} : m);
  else out.Value({-m.Hi, m.Hi});
}

// x^3 and x^4 for one x, as the evaluator's products in extended precision
// leave them once stored: each product lies between the doubles that bound
// the exact one, and so does its rounding.
Interval CubeOf(double x) { return Multiply(Square(Point(x)), Point(x)); }
Interval FourthOf(double x) { return Square(Square(Point(x))); }

Interval Cube(Interval b) { return {CubeOf(b.Lo).Lo, CubeOf(b.Hi).Hi}; }

Interval FourthPower(Interval b) {
  const double small = Contains(b, 0) ? 0 : std::min(std::fabs(b.Lo), std::fabs(b.Hi));
  const double large = std::max(std::fabs(b.Lo), std::fabs(b.Hi));
  return {FourthOf(small).Lo, FourthOf(large).Hi};
}

void PointExponent(Interval b, double e, Extended bound, Outcome& out) {
  if (e == 0) return out.Value(1);
  if (e == 1) return out.Value(b);
  if (e == 2) return out.Value(Square(b));
  if (e == 3) return out.Value(Cube(b));
  if (e == 4) return out.Value(FourthPower(b));
  if (e > 4 && e <= MaxLoopExponent && IsWhole(e)) return RepeatedProduct(b, e, out);
  ExponentialPath(b, Point(e), bound, out);
}

// An exponent that varies over the box: every path it may take. The direct
// and repeated products are bounded through e^(k ln |B|) with their drift.
void IntervalExponent(Interval b, Interval e, Extended bound, Outcome& out) {
  if (Contains(e, 0)) out.Value(1);
  if (Contains(e, 1)) out.Value(b);
  const Interval k{std::max(std::ceil(e.Lo), 2.0), std::min(std::floor(e.Hi), MaxLoopExponent)};
  if (k.Lo <= k.Hi) {
    const Wide kw = Widen(k);
    const Extended drift = (k.Hi - 1) * Rounding * 1.001L;
    const Interval size{Contains(b, 0) ? 0 : std::min(std::fabs(b.Lo), std::fabs(b.Hi)),
                        std::max(std::fabs(b.Lo), std::fabs(b.Hi))};
    Interval m = Narrow(Exp(kw * Log(Widen(size)) + Wide{-drift, drift}));
    // Below the normal range the drift is no longer relative: the products
    // may stick anywhere below it, as StoredPowerBounds says.
    if (m.Lo < 0x1p-900) m = {0, std::max(m.Hi, 0x1p-900)};
    out.Value(b.Lo >= 0 ? m : Interval{-m.Hi, m.Hi});
    if (k.Hi >= 5 && m.Hi > Limit) out.Fails(Limit, 4);
  }
  ExponentialPath(b, e, bound, out);
  if (b.Lo <= 0) out.Jump();
}

// "^" and "\": a code 2, 3 or 4 already set gives 0 with code 2. An
// infinite exponent is not followed (1 to an infinite power is NaN).
Interval Power(Interval b, Interval e, Extended bound, Flow& f) {
  Outcome out(f);
  if (!IsFinite(e)) {
    out.Anything(Code(2) | Code(4));
    return out.Finish(f);
  }
  if (f.Codes & (Code(0) | Code(1))) {
    Flow clean = f;
    clean.Codes = static_cast<std::uint8_t>(f.Codes & (Code(0) | Code(1)));
    Outcome rule(clean);
    if (IsPoint(e)) PointExponent(b, e.Lo, bound, rule);
    else IntervalExponent(b, e, bound, rule);
    const Interval v = rule.Finish(clean);
    out.Branch(v, clean);
    if (f.Codes & CodesAboveOne) out.Jump();
  }
  if (f.Codes & CodesAboveOne) out.Writes(Point(0), 2);
  return out.Finish(f);
}

// "\": the index 0 fails; otherwise the power with exponent 1/N, stored.
Interval Root(Interval radicand, Interval index, Flow& f) {
  Outcome out(f);
  if (Contains(index, 0)) out.Fails(0, 2);
  for (const bool negative : {true, false}) {
    if (negative ? !HasNegative(index) : !HasPositive(index)) continue;
    Flow part = f;
    const Interval e = Divide(Point(1), negative ? NegativePart(index) : PositivePart(index));
    const Interval v = Power(radicand, e, 15, part);
    out.Branch(v, part);
  }
  return out.Finish(f);
}

// The numbers l op r may be for the numbers l and r may be; the limits
// stand for their infinities, and NaN from infinities themselves is noted.
Interval Numbers(char op, Interval l, Interval r, bool same, Flow& f) {
  const bool lLow = l.Lo == -Infinity, lHigh = l.Hi == Infinity;
  const bool rLow = r.Lo == -Infinity, rHigh = r.Hi == Infinity;
  switch (op) {
    case '+':
    case '&':
      if ((lHigh && rLow) || (lLow && rHigh)) f.Nan = true;
      return op == '+' ? Add(l, r) : Mean(l, r);
    case '-':
      if ((lHigh && rHigh) || (lLow && rLow)) f.Nan = true;
      return Subtract(l, r);
    case '<': return {std::min(l.Lo, r.Lo), std::min(l.Hi, r.Hi)};
    case '>': return {std::max(l.Lo, r.Lo), std::max(l.Hi, r.Hi)};
    case '#':
      if (((lLow || lHigh) && Contains(r, 0)) || ((rLow || rHigh) && Contains(l, 0))) f.Nan = true;
      return GeometricMean(l, r, f);
    case '*':
    case '\xB7': return Product(l, r, same, f);
    case '/':
      if ((lLow || lHigh) && (rLow || rHigh)) f.Nan = true;
      return Quotient(l, r, f);
    case '%': return Remainder(l, r, f);
    case '~': return Binomial(l, r, f);
    case '^': return Power(l, r, PowerRuleBound, f);
    case '\\': return Root(l, r, f);
    default: return Entire();
  }
}

// The operations that take NaN in: what they give for a NaN operand and
// any number on the other side.
void WithNaN(char op, const Enclosed& l, const Enclosed& r, Outcome& out) {
  auto large = [](const Enclosed& v) { return HasNumber(v) && (v.Range.Lo <= -Limit || v.Range.Hi >= Limit); };
  switch (op) {
    case '<':  // l <= r ? l : r
      if (r.Nan) out.NaN();
      if (l.Nan && HasNumber(r)) out.Value(r.Range);
      return;
    case '>':  // l <= r ? r : l
      if (l.Nan) out.NaN();
      if (r.Nan && HasNumber(l)) out.Value(l.Range);
      return;
    case '*':
    case '\xB7':  // the size test comes first
      out.NaN();
      if ((l.Nan && large(r)) || (r.Nan && large(l))) out.Fails(Limit, 2);
      return;
    case '/':  // so does the test for a divisor 0
      out.NaN();
      if (l.Nan && HasNumber(r) && Contains(r.Range, 0)) out.Fails(Limit, 2);
      return;
    case '%': out.Fails(Limit, 2); return;
    default: out.NaN(); return;
  }
}

// Single values on both sides, one of them NaN or infinite: the scalar step.
bool SingleValues(char op, const Enclosed& l, const Enclosed& r, std::uint8_t codes, Outcome& out) {
  double a = 0, b = 0;
  if (!SingleValue(l, a) || !SingleValue(r, b) || (std::isfinite(a) && std::isfinite(b))) return false;
  ScalarOperator(op, a, b, codes, out);
  return true;
}

bool ExcludesZero(Interval a) { return a.Lo > 0 || a.Hi < 0; }
bool IsPositiveWhole(Interval a) { return IsPoint(a) && a.Lo >= 1 && IsWhole(a.Lo); }

// What the step's value keeps of its operands' continuity.
Continuity ShapeOf(char op, const Enclosed& l, const Enclosed& r, const Enclosed& v, bool continuous) {
  if (v.Nan || !HasNumber(v) || !IsFinite(v.Range)) return Continuity::None;
  if (continuous && l.Shape == Continuity::Full && r.Shape == Continuity::Full) return Continuity::Full;
  if (ExcludesZero(v.Range)) return Continuity::Sign;
  if (!continuous || l.Shape == Continuity::None) return Continuity::None;
  // sign(l * r) = sign(l) sign(r), sign(l / r) too, sign(l^n) = sign(l)^n
  const bool product = (op == '*' || op == '\xB7' || op == '/') && r.Shape != Continuity::None;
  const bool power = op == '^' && IsPositiveWhole(r.Range) && !r.Nan;
  return product || power ? Continuity::Sign : Continuity::None;
}

bool Plain(const Enclosed& v) { return !v.Nan && IsFinite(v.Range); }

// A step of finite, never NaN operands that is continuous on them: Full
// from Full operands, Sign where it excludes 0 or keeps the sign (`keeps`).
Enclosed Smooth(Interval range, const Enclosed& l, const Enclosed& r, bool keeps) {
  Enclosed v{range, false, Continuity::None};
  if (!IsFinite(range)) return v;
  if (l.Shape == Continuity::Full && r.Shape == Continuity::Full) v.Shape = Continuity::Full;
  else if (ExcludesZero(range) || (keeps && l.Shape != Continuity::None && r.Shape != Continuity::None))
    v.Shape = Continuity::Sign;
  return v;
}

}  // namespace

bool QuickOperator(char op, const Enclosed& l, const Enclosed& r, bool same, std::uint8_t codes, Enclosed& v) {
  if (!Plain(l) || !Plain(r)) return false;
  const Interval a = l.Range, b = r.Range;
  switch (op) {
    case '+': v = Smooth(Add(a, b), l, r, false); return true;
    case '-': v = Smooth(Subtract(a, b), l, r, false); return true;
    case '*':
    case '\xB7':
      if (!(-Limit < a.Lo && a.Hi < Limit && -Limit < b.Lo && b.Hi < Limit)) return false;
      v = Smooth(same ? Square(a) : Multiply(a, b), l, r, true);
      return true;
    case '/':
      if (Contains(b, 0)) return false;
      v = Smooth(Divide(a, b), l, r, true);
      return true;
    case '^': {
      if (!IsPoint(b) || (codes & CodesAboveOne) != 0) return false;
      const double e = b.Lo;
      if (e != 2 && e != 3 && e != 4) return false;
      v = Smooth(e == 2 ? Square(a) : e == 3 ? Cube(a) : FourthPower(a), l, r, true);
      return true;
    }
    default: return false;
  }
}

Enclosed ApplyOperator(char op, const Enclosed& l, const Enclosed& r, bool same, Flow& f) {
  Outcome out(f);
  const std::uint8_t codes = f.Codes;
  bool continuous = true;
  if (!SingleValues(op, l, r, codes, out)) {
    if (HasNumber(l) && HasNumber(r)) {
      Flow part = f;
      part.Continuous = true;
      part.Nan = false;
      const Interval v = Numbers(op, l.Range, r.Range, same, part);
      out.Branch(v, part);
      continuous = part.Continuous;
    }
    if (l.Nan || r.Nan) {
      if (op == '^' || op == '\\' || op == '~') out.Anything(op == '~' ? Code(2) : Code(2) | Code(4));
      else WithNaN(op, l, r, out);
    }
  }
  Flow after = f;
  after.Continuous = true;
  after.Nan = false;
  Enclosed v{out.Finish(after), after.Nan};
  f.Codes = after.Codes;
  v.Shape = ShapeOf(op, l, r, v, continuous && after.Continuous);
  // Against a NaN alone, "<" and ">" give the other operand itself.
  const bool passesR = op == '<' && !HasNumber(l) && !r.Nan;
  const bool passesL = op == '>' && !HasNumber(r) && !l.Nan;
  if (passesR || passesL) v.Shape = passesR ? r.Shape : l.Shape;
  return v;
}

}  // namespace orvana::interval
