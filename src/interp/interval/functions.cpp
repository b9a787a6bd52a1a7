// The functions of the language over an interval argument: each formula as
// the evaluator computes it, on long double intervals, with the domain
// tests, substitute values and codes of the function; and CallFunction,
// which adds what a function gives at an infinity or NaN.
//
// Formulas whose terms pull in opposite directions (COSH, TANH) are taken at
// the ends of a monotone piece: their rounding error is a small fraction of
// the terms everywhere, so the ends' enclosures bound the piece. The
// trigonometric functions are in trigonometric.cpp.
#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <limits>
#include <numbers>
#include <span>
#include <utility>
#include <vector>

#include "elementary/extended.h"
#include "interp/interval/flow.h"
#include "interp/interval/single_values.h"
#include "interp/interval/special.h"
#include "interp/language/reader.h"
#include "interp/language/vocabulary.h"
#include "interp/scalar/evaluation.h"
#include "interp/scalar/function_table.h"

namespace orvana::interval {
namespace {

constexpr double Limit = OverflowLimit;

// --- Powers, roots, exponentials and logarithms -----------------------------------

Interval Sqr(Interval t, Flow& f) {
  Outcome out(f);
  if (t.Lo < Limit && t.Hi > -Limit) out.Value(Square(Interval{std::max(t.Lo, -Limit), std::min(t.Hi, Limit)}));
  if (t.Lo <= -Limit || t.Hi >= Limit) out.Fails(Limit, 2);
  return out.Finish(f);
}

// A negative radicand gives 2 without a code: a jump, not a failure.
Interval Sqrt(Interval t, Flow& f) {
  Outcome out(f);
  if (t.Hi >= 0) out.Value(Narrow(interval::Sqrt(W({std::max(t.Lo, 0.0), t.Hi}))));
  if (t.Lo < 0) out.Value(2);
  if (t.Lo < 0 && t.Hi >= 0) out.Jump();
  return out.Finish(f);
}

// e^(ln t / order) for t > 0, and 0 at 0.
Interval RootOfPositive(Interval t, Extended order) {
  return Narrow(Exp(Log(W(t)) / Wide{order, order}));
}

Interval CubeRoot(Interval t, Flow& f) {
  Outcome out(f);
  if (t.Hi >= 0) out.Value(RootOfPositive({std::max(t.Lo, 0.0), t.Hi}, 3));
  if (t.Lo < 0) {
    const Interval r = RootOfPositive({std::max(-t.Hi, 0.0), -t.Lo}, 3);
    out.Value({-r.Hi, -r.Lo});
  }
  return out.Finish(f);
}

Interval FourthRoot(Interval t, Flow& f) {
  Outcome out(f);
  if (t.Hi >= 0) out.Value(RootOfPositive({std::max(t.Lo, 0.0), t.Hi}, 4));
  if (t.Lo < 0) out.Fails(0, 2);
  return out.Finish(f);
}

// e^y where y lies in `y`, failing with a DomainError where it leaves (lo, hi).
void ExponentialWithin(Wide y, Extended lo, Extended hi, Outcome& out) {
  if (y.Lo <= lo || y.Hi >= hi) out.Fails(0, 2);
  if (y.Hi > lo && y.Lo < hi) out.Value(Narrow(Exp({std::max(y.Lo, lo), std::min(y.Hi, hi)})));
}

// P as the functions that read it take it: its numbers, or nothing when P
// may be NaN or infinite, which these functions do not follow.
bool OrdinaryP(const Flow& f, Outcome& out) {
  if (f.P.Nan || !IsFinite(f.P.Range)) {
    out.Anything(Code(2));
    return false;
  }
  return true;
}

// The root of order P.
Interval RootP(Interval t, Flow& f) {
  Outcome out(f);
  if (!OrdinaryP(f, out)) return out.Finish(f);
  const Interval p = f.P.Range;
  if (t.Lo <= 0 || Contains(p, 0)) out.Fails(0, 2);
  if (t.Hi > 0 && !(p.Lo == 0 && p.Hi == 0))
    ExponentialWithin(Log(W({std::max(t.Lo, 0.0), t.Hi})) / W(p), -50, 50, out);
  return out.Finish(f);
}

// The argument is clamped to ±50 with code 4.
Interval Exp(Interval t, Flow& f) {
  Outcome out(f);
  const Interval value = Narrow(interval::Exp(W({std::clamp(t.Lo, -50.0, 50.0), std::clamp(t.Hi, -50.0, 50.0)})));
  if (t.Hi >= -50 && t.Lo <= 50) out.Value(value);
  if (t.Lo < -50 || t.Hi > 50) out.Fails(value, 4);
  return out.Finish(f);
}

// P to the power t; no lower bound on the exponent.
Interval ExpP(Interval t, Flow& f) {
  Outcome out(f);
  if (!OrdinaryP(f, out)) return out.Finish(f);
  const Interval p = f.P.Range;
  if (p.Lo <= 0) out.Fails(0, 2);
  if (p.Hi > 0) ExponentialWithin(W(t) * Log(W({std::max(p.Lo, 0.0), p.Hi})), -INFINITY, 50, out);
  return out.Finish(f);
}

// ln t, times *factor when given, for t > 0, DomainError elsewhere.
Interval LogarithmTimes(Interval t, Flow& f, const long double* factor) {
  Outcome out(f);
  if (t.Lo <= 0) out.Fails(0, 2);
  if (t.Hi > 0) {
    Wide v = Log(W({std::max(t.Lo, 0.0), t.Hi}));
    if (factor != nullptr) v = v * WidePoint(*factor);
    out.Value(Narrow(v));
  }
  return out.Finish(f);
}

Interval NaturalLogarithm(Interval t, Flow& f) { return LogarithmTimes(t, f, nullptr); }

// The factor goes by address: not every compiler takes a long double itself
// as a template argument.
template <const long double* Factor>
Interval Logarithm(Interval t, Flow& f) {
  return LogarithmTimes(t, f, Factor);
}

// ln t / ln P, for P on either side of 1.
Interval LogP(Interval t, Flow& f) {
  Outcome out(f);
  if (!OrdinaryP(f, out)) return out.Finish(f);
  const Interval p = f.P.Range;
  if (t.Lo <= 0 || p.Lo <= 0 || Contains(p, 1)) out.Fails(0, 2);
  if (t.Hi <= 0) return out.Finish(f);
  const Wide logT = Log(W({std::max(t.Lo, 0.0), t.Hi}));
  if (p.Lo < 1 && p.Hi > 0) out.Value(Narrow(logT / Log(W({std::max(p.Lo, 0.0), std::min(p.Hi, 1.0)}))));
  if (p.Hi > 1) out.Value(Narrow(logT / Log(W({std::max(p.Lo, 1.0), p.Hi}))));
  return out.Finish(f);
}

Interval Abs(Interval t, Flow&) { return Magnitude(t); }

// --- Hyperbolic functions and their inverses --------------------------------------

// From ±50 on the value is +1e10 with `FailCode`.
template <int FailCode, class Inner>
Interval Hyperbolic(Interval t, Flow& f, Inner inner) {
  Outcome out(f);
  if (t.Lo <= -50 || t.Hi >= 50) out.Fails(Limit, FailCode);
  if (t.Hi > -50 && t.Lo < 50) out.Value(inner(Interval{std::max(t.Lo, -50.0), std::min(t.Hi, 50.0)}));
  return out.Finish(f);
}

Interval Sinh(Interval t, Flow& f) {
  return Hyperbolic<2>(t, f, [](Interval p) { return Narrow(Half(interval::Exp(W(p)) - interval::Exp(-W(p)))); });
}

Interval Cosh(Interval t, Flow& f) {
  return Hyperbolic<2>(t, f, [](Interval p) {
    auto at = [](double x) { return Narrow(Half(interval::Exp(W(x)) + interval::Exp(-W(x)))); };
    const double small = Contains(p, 0) ? 0 : std::min(std::fabs(p.Lo), std::fabs(p.Hi));
    const double large = std::max(std::fabs(p.Lo), std::fabs(p.Hi));
    return Interval{at(small).Lo, at(large).Hi};
  });
}

Interval Tanh(Interval t, Flow& f) {
  return Hyperbolic<1>(t, f, [](Interval p) {
    auto at = [](double x) {
      const Wide up = interval::Exp(W(x));
      const Wide down = interval::Exp(-W(x));
      return Narrow((up - down) / (up + down));
    };
    return Interval{at(p.Lo).Lo, at(p.Hi).Hi};
  });
}

Interval ArsinhOfPositive(Interval p) {
  const Wide x = W(p);
  return Narrow(Log(x + interval::Sqrt(Square(x) + Wide{1, 1})));
}

// Below 0 the sum t + sqrt(t^2 + 1) cancels: it carries a relative error up
// to 16 * 2^-64 (1 + t^2), which the logarithm turns into an absolute one.
// Where that is large the sum may come out as anything from the smallest
// positive long double to about 2^-62 |t|.
Interval ArSinh(Interval t, Flow& f) {
  Outcome out(f);
  if (t.Hi >= 0) out.Value(ArsinhOfPositive({std::max(t.Lo, 0.0), t.Hi}));
  if (t.Lo < 0) {
    const Interval mirrored = ArsinhOfPositive({std::max(-t.Hi, 0.0), -t.Lo});
    const Extended size = -Extended(t.Lo);
    const Extended loss = 16 * 0x1p-64L * (1 + size * size);
    const Wide v = loss < 0.25L ? Wide{-mirrored.Hi - 2 * loss, -mirrored.Lo + 2 * loss}
                                : Wide{-11400, std::log1p(8 * 0x1p-64L * (1 + size))};
    out.Value(Narrow({WidePoint(v.Lo).Lo, WidePoint(v.Hi).Hi}));
  }
  return out.Finish(f);
}

Interval ArCosh(Interval t, Flow& f) {
  Outcome out(f);
  if (t.Lo < 1) out.Fails(0, 2);
  if (t.Hi >= 1) {
    const Wide x = W({std::max(t.Lo, 1.0), t.Hi});
    out.Value(Narrow(Log(x + interval::Sqrt(Square(x) - Wide{1, 1}))));
  }
  return out.Finish(f);
}

Interval ArTanh(Interval t, Flow& f) {
  Outcome out(f);
  if (t.Lo <= -1 || t.Hi >= 1) out.Fails(0, 2);
  if (t.Hi > -1 && t.Lo < 1) {
    const Wide x = W({std::max(t.Lo, -1.0), std::min(t.Hi, 1.0)});
    out.Value(Narrow(Half(Log((Wide{1, 1} + x) / (Wide{1, 1} - x)))));
  }
  return out.Finish(f);
}

// --- Integer and step functions ----------------------------------------------------

Interval Int(Interval t, Flow& f) {
  const Interval v = IntegerBracketRange(t, f);
  f.Codes = Code(3);
  return v;
}

// t minus t truncated: increasing between whole numbers, jumping at each
// but 0; from 1e10 on a DomainError.
Interval Frac(Interval t, Flow& f) {
  Outcome out(f);
  if (t.Lo <= -Limit || t.Hi >= Limit) out.Fails(0, 2);
  if (t.Hi > -Limit && t.Lo < Limit) {
    const Interval p{std::max(t.Lo, -Limit), std::min(t.Hi, Limit)};
    if (std::trunc(p.Lo) == std::trunc(p.Hi)) {
      out.Value({p.Lo - std::trunc(p.Lo), p.Hi - std::trunc(p.Hi)});
    } else {
      out.Value({p.Lo < 0 ? -1.0 : 0.0, p.Hi > 0 ? 1.0 : 0.0});
      out.Jump();
    }
  }
  return out.Finish(f);
}

// A function with one value below 0, one at 0 and one above, which writes
// `code` on every call.
template <int Written, int Negative, int Zero, int Positive>
Interval Step(Interval t, Flow& f) {
  Hull h;
  int pieces = 0;
  const auto add = [&](bool present, double v) {
    if (!present) return;
    h.Add(v);
    ++pieces;
  };
  add(t.Lo < 0, Negative / 2.0);
  add(Contains(t, 0), Zero / 2.0);
  add(t.Hi > 0, Positive / 2.0);
  f.Codes = Code(Written);
  if (pieces > 1) f.Jump();
  return h.Get();
}

// --- Normal distribution --------------------------------------------------------------

// The argument is clamped to ±50 with code 4; 13 digits of sqrt(2 pi).
Interval Gauss(Interval t, Flow& f) {
  Outcome out(f);
  const Wide c = W({std::clamp(t.Lo, -50.0, 50.0), std::clamp(t.Hi, -50.0, 50.0)});
  const Interval v = Narrow(interval::Exp(-Half(Square(c))) / WidePoint(2.506628274631L));
  if (t.Hi >= -50 && t.Lo <= 50) out.Value(v);
  if (t.Lo < -50 || t.Hi > 50) out.Fails(v, 4);
  return out.Finish(f);
}

// D of the closed approximation, stored, for |t| in `size`. Near 0 the
// root of the cancelling 1 - bracket/30 makes it noisy; the interval says so.
Interval GaussSumDistance(Interval size) {
  const Wide u = Square(W(size));
  const Wide bracket = Wide{7, 7} * interval::Exp(-Half(u)) +
                       Wide{16, 16} * interval::Exp(-((Wide{2, 2} - interval::Sqrt(Wide{2, 2})) * u)) +
                       (Wide{7, 7} + PiWide() / Wide{4, 4} * u) * interval::Exp(-u);
  return Narrow(Wide{0.5L, 0.5L} * interval::Sqrt(Wide{1, 1} - bracket / Wide{30, 30}));
}

Interval GaussSum(Interval t, Flow& f) {
  Outcome out(f);
  if (Contains(t, 0)) out.Value(0.5);
  if (t.Hi > 0) out.Value(Narrow(Wide{0.5L, 0.5L} + W(GaussSumDistance({std::max(t.Lo, 0.0), t.Hi}))));
  if (t.Lo < 0) out.Value(Narrow(Wide{0.5L, 0.5L} - W(GaussSumDistance({std::max(-t.Hi, 0.0), -t.Lo}))));
  return out.Finish(f);
}

// --- Euler's totient ----------------------------------------------------------------

constexpr int MaxTotientArgument = 10000;
constexpr int TotientBlock = 64;

// The totient of 1..10000 and its least and greatest value in each block of
// 64 arguments, so that the range over many arguments is a few lookups.
class TotientTable {
 public:
  TotientTable() : phi_(MaxTotientArgument + 1) {
    for (int n = 0; n <= MaxTotientArgument; ++n) phi_[n] = n;
    for (int p = 2; p <= MaxTotientArgument; ++p)
      if (phi_[p] == p)
        for (int n = p; n <= MaxTotientArgument; n += p) phi_[n] -= phi_[n] / p;
    for (int start = 0; start <= MaxTotientArgument; start += TotientBlock) {
      const auto first = phi_.begin() + start;
      const auto last = phi_.begin() + std::min(start + TotientBlock, MaxTotientArgument + 1);
      blocks_.push_back({*std::min_element(first, last), *std::max_element(first, last)});
    }
  }

  // The least and greatest totient of a..b, 1 <= a <= b <= 10000.
  Interval Range(int a, int b) const {
    Hull h;
    while (a <= b) {
      if (a % TotientBlock == 0 && a + TotientBlock - 1 <= b) {
        const auto [lo, hi] = blocks_[static_cast<std::size_t>(a / TotientBlock)];
        h.Add({static_cast<double>(lo), static_cast<double>(hi)});
        a += TotientBlock;
      } else {
        h.Add(phi_[static_cast<std::size_t>(a++)]);
      }
    }
    return h.Get();
  }

 private:
  std::vector<int> phi_;
  std::vector<std::pair<int, int>> blocks_;
};

// The totient of t rounded half to even; outside 1..10000 0 with code 1.
Interval EulerPhi(Interval t, Flow& f) {
  static const TotientTable table;
  Outcome out(f);
  const double lo = std::nearbyint(t.Lo);
  const double hi = std::nearbyint(t.Hi);
  if (lo < 1 || hi > MaxTotientArgument) out.Fails(0, 1);
  const double a = std::max(lo, 1.0);
  const double b = std::min(hi, static_cast<double>(MaxTotientArgument));
  if (a <= b) out.Value(table.Range(static_cast<int>(a), static_cast<int>(b)));
  if (a < b) out.Jump();
  return out.Finish(f);
}

// --- Special functions ---------------------------------------------------------------

// Their enclosures take finite arguments (what an infinity itself gives
// comes from the scalar call, in CallFunction), and give every value with a
// jump where the routine may give NaN: so it may here.
Interval MayBeNaN(Interval v, Flow& f) {
  if (v.Lo == -Infinity && v.Hi == Infinity) f.Nan = true;
  return v;
}

Interval FinitePart(Interval t) { return {std::max(t.Lo, -DBL_MAX), std::min(t.Hi, DBL_MAX)}; }
bool OnlyInfinite(Interval t) { return t.Lo > DBL_MAX || t.Hi < -DBL_MAX; }

template <Interval (*Enclose)(Interval, Flow&)>
Interval Special(Interval t, Flow& f) {
  if (OnlyInfinite(t)) return Nothing();
  return MayBeNaN(Enclose(FinitePart(t), f), f);
}

// From this size of the modulus on, 1 - k^2 overflows and SN, CN and DN are
// NaN; the enclosures do not reach that far.
constexpr double LargestModulus = 0x1p511;

// BETA takes P, SN, CN and DN take Q as their second value, which must be a
// finite number (and a modulus below LargestModulus) for the enclosures:
// elsewhere nothing is known.
template <Interval (*Enclose)(Interval, Interval, Flow&), bool OfP>
Interval SpecialOfTwo(Interval t, Flow& f) {
  const Interval second = OfP ? f.P.Range : f.Q;
  const bool known = OfP ? !f.P.Nan && IsFinite(second) : Magnitude(second).Hi < LargestModulus;
  if (!known) {
    Outcome out(f);
    out.Anything(AnyCode);
    return out.Finish(f);
  }
  if (OnlyInfinite(t)) return Nothing();
  return MayBeNaN(Enclose(FinitePart(t), second, f), f);
}

constexpr SignRule Keeps = SignRule::Keeps;
constexpr SignRule Squares = SignRule::Squares;
constexpr SignRule Ignores = SignRule::Ignores;

constexpr FunctionRow Rows[] = {
    {"SQR", Sqr, Squares},
    {"SQRT", Sqrt},
    {"WURZEL", Sqrt},
    {"WURZEL3", CubeRoot, Keeps},
    {"W3", CubeRoot, Keeps},
    {"WURZEL4", FourthRoot},
    {"W4", FourthRoot},
    {"WP", RootP, Ignores, true},
    {"EXP", Exp},
    {"EHOCH", Exp},
    {"EXPP", ExpP, Ignores, true},
    {"LN", NaturalLogarithm},
    // 13 digits, as the evaluator has them.
    {"LG", Logarithm<&LgFactor>},
    {"LD", Logarithm<&LdFactor>},
    {"LOG", LogP, Ignores, true},
    {"ABS", Abs, Squares},
    {"SINH", Sinh},
    {"COSH", Cosh},
    {"TANH", Tanh},
    {"ARSINH", ArSinh, Keeps},
    {"ARCOSH", ArCosh},
    {"ARTANH", ArTanh},
    {"INT", Int},
    {"FRAC", Frac},
    {"SGN", Step<0, -2, 0, 2>, Keeps},
    {"VORZEICHEN", Step<0, -2, 0, 2>, Keeps},
    {"HEAVISIDE", Step<3, 0, 1, 2>},
    {"EULERPHI", EulerPhi},
    {"GAUSS", Gauss},
    {"GSUMME", GaussSum},
    {"GAMMA", Special<Gamma>},
    {"GAMMALN", Special<GammaLn>},
    {"DIGAMMA", Special<Digamma>},
    {"BETA", SpecialOfTwo<Beta, true>, Ignores, true},
    {"BESSJ0", Special<BesselJ0>},
    {"BESSJ1", Special<BesselJ1>},
    {"SI", Special<SineIntegral>},
    {"CI", Special<CosineIntegral>},
    {"EI", Special<ExpIntegral>},
    {"AI", Special<AiryAi>},
    {"BI", Special<AiryBi>},
    {"SN", SpecialOfTwo<JacobiSn, false>, Ignores, false, true},
    {"CN", SpecialOfTwo<JacobiCn, false>, Ignores, false, true},
    {"DN", SpecialOfTwo<JacobiDn, false>, Ignores, false, true},
};

using CodeIndex = std::array<const FunctionRow*, FunctionTable.size() + 1>;

void AddRows(CodeIndex& index, std::span<const FunctionRow> rows) {
  for (const FunctionRow& row : rows) index[static_cast<std::size_t>(FunctionCode(row.Name))] = &row;
}

CodeIndex BuildIndex() {
  CodeIndex index{};
  AddRows(index, Rows);
  AddRows(index, TrigonometricFunctions());
  return index;
}

bool ExcludesZero(Interval a) { return a.Lo > 0 || a.Hi < 0; }

// The function at the infinities its argument reaches and at NaN. The
// scalar step needs P (and Q) as single values where the function reads them.
void AtSingleValues(const FunctionRow& row, int code, const Enclosed& t, const Flow& f, Outcome& out) {
  double p = 0;
  const bool single = (!row.ReadsP || SingleValue(f.P, p)) && (!row.ReadsQ || IsPoint(f.Q));
  auto at = [&](double v) {
    if (single) ScalarFunction(code, v, p, f.Q.Lo, out);
    else out.Anything(AnyCode);
  };
  if (HasNumber(t) && t.Range.Lo == -Infinity) at(-Infinity);
  if (HasNumber(t) && t.Range.Hi == Infinity) at(Infinity);
  if (t.Nan) at(std::numeric_limits<double>::quiet_NaN());
}

Continuity ShapeOf(const FunctionRow& row, const Enclosed& t, const Enclosed& v, bool continuous, const Flow& f) {
  if (v.Nan || !HasNumber(v) || !IsFinite(v.Range)) return Continuity::None;
  const bool inputs = t.Shape == Continuity::Full && (!row.ReadsP || f.P.Shape == Continuity::Full) &&
                      (!row.ReadsQ || IsFinite(f.Q));
  if (continuous && inputs) return Continuity::Full;
  if (ExcludesZero(v.Range)) return Continuity::Sign;
  if (row.Sign != SignRule::Ignores && t.Shape != Continuity::None) return Continuity::Sign;
  return Continuity::None;
}

}  // namespace

Enclosed CallFunction(const FunctionRow& row, int code, const Enclosed& t, Flow& f) {
  Outcome out(f);
  bool continuous = true;
  if (HasNumber(t)) {
    Flow part = f;
    part.Continuous = true;
    part.Nan = false;
    out.Branch(row.Function(t.Range, part), part);
    continuous = part.Continuous;
  }
  AtSingleValues(row, code, t, f, out);
  Flow after = f;
  after.Continuous = true;
  after.Nan = false;
  Enclosed v{out.Finish(after), after.Nan};
  f.Codes = after.Codes;
  v.Shape = ShapeOf(row, t, v, continuous && after.Continuous, f);
  return v;
}

Interval IntegerBracketRange(Interval t, Flow& f) {
  // A jump at every whole number.
  if (!(std::floor(t.Lo) == std::floor(t.Hi) && std::floor(t.Lo) != t.Lo)) f.Jump();
  // Exact below 2^52; beyond, v - 1 <= [v] <= v (v - 1 may round).
  const double lo = std::fabs(t.Lo) < 0x1p52 ? IntegerBracket(t.Lo) : Add(Point(t.Lo), Point(-1)).Lo;
  const double hi = std::fabs(t.Hi) < 0x1p52 ? IntegerBracket(t.Hi) : t.Hi;
  return {lo, hi};
}

const FunctionRow* FindIntervalFunction(int code) {
  static const CodeIndex index = BuildIndex();
  if (code < 1 || code >= static_cast<int>(index.size())) return nullptr;
  return index[static_cast<std::size_t>(code)];
}

}  // namespace orvana::interval
