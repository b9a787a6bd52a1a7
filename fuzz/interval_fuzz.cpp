// The interval reading against the computed values: over a fuzzed box, every
// value CompiledExpression gives at the box's ends, middle, whole numbers,
// multiples of pi/2 and fractions of its sides lies in the enclosure (NaN
// where it says NaN may occur), also in the one narrowed about the centre,
// and a box claimed continuous holds no jump along its diagonals.
//
// Input: five bytes (the centres and half-widths of X and Q, then P), the
// expression text, then up to five user-function texts F1..F5, one per
// line. MCARLO and TIME, which the reading refuses, are skipped.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "interp/compiled.h"
#include "interp/interval.h"
#include "interp/interval/interval_checks.h"

namespace {

using namespace orvana;
using namespace orvana::fuzz;

// Half-widths from nothing (a point) through a few doubles to the whole line.
double HalfWidth(std::uint8_t b) {
  if (b == 0) return 0;
  if (b == 1) return std::numeric_limits<double>::infinity();
  return std::ldexp(1.0, static_cast<int>(b % 120) - 100);
}

Interval Side(std::uint8_t centre, std::uint8_t width) {
  double c = InterestingValue(centre);
  if (std::isnan(c)) c = 0;
  const double w = HalfWidth(width) * std::max(1.0, std::fabs(c) * 0x1p-40);
  Interval side{c - w, c + w};
  if (std::isnan(side.Lo)) side.Lo = -std::numeric_limits<double>::infinity();
  if (std::isnan(side.Hi)) side.Hi = std::numeric_limits<double>::infinity();
  return side;
}

// Points of a side: its ends, the middle, fractions of it, a whole number
// and a multiple of pi/2 inside.
std::vector<double> PointsOf(Interval side) {
  std::vector<double> points{side.Lo, side.Hi};
  if (!std::isfinite(side.Lo) || !std::isfinite(side.Hi)) {
    for (const double v : {0.0, 1.0, -2.5, 1e300, -1e300})
      if (v >= side.Lo && v <= side.Hi) points.push_back(v);
    return points;
  }
  for (int k = 1; k < 7; ++k) points.push_back(std::clamp(side.Lo + k / 7.0 * (side.Hi - side.Lo), side.Lo, side.Hi));
  const double whole = std::ceil(side.Lo);
  if (whole <= side.Hi) points.push_back(whole);
  const double quarter = std::ceil(side.Lo / (std::numbers::pi / 2)) * (std::numbers::pi / 2);
  if (quarter >= side.Lo && quarter <= side.Hi) points.push_back(quarter);
  return points;
}

[[noreturn]] void Report(const std::string& text, const char* what, Interval x, Interval q, double p) {
  std::fprintf(stderr, "finding: %s\n  %s\n", what, test::Describe(text, x, q, p).c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 5) return 0;
  const Interval x = Side(data[0], data[1]);
  const Interval q = Side(data[2], data[3]);
  const double p = InterestingValue(data[4]);
  const auto pieces = SplitLines({reinterpret_cast<const char*>(data + 5), size - 5}, 6);
  const std::string& text = pieces[0];
  std::array<std::string, 5> users;
  for (std::size_t i = 1; i < pieces.size(); ++i) users[i - 1] = pieces[i];

  const IntervalExpression enclosed(text, users);
  if (!enclosed.Unverifiable().empty()) return 0;
  const CompiledExpression computed(text);
  InterpreterGlobals g = test::Globals(0, p);
  g.UserFunctions = users;
  const Enclosure e = enclosed.Evaluate(x, q, g);
  const Enclosure centred = test::Centred(enclosed, x, q, g);
  const SignBound sign = enclosed.Sign(x, q, g);
  for (const double px : PointsOf(x)) {
    for (const double pq : PointsOf(q)) {
      InterpreterGlobals at = g;
      at.VarQ = pq;
      double v = 0;
      try {
        v = computed.Evaluate(px, at);
      } catch (const EvaluationInterrupted&) {
        continue;
      }
      if (!test::Holds(e, v)) Report(text, "a computed value outside the enclosure", x, q, p);
      if (!test::Holds(centred, v)) Report(text, "a computed value outside the centred enclosure", x, q, p);
      if (!test::ReadsAs(sign, v)) Report(text, "a computed value against the sign Sign proves", x, q, p);
    }
  }
  if (e.Continuous && std::isfinite(x.Lo) && std::isfinite(x.Hi) && std::isfinite(q.Lo) && std::isfinite(q.Hi)) {
    const CompiledExpression& f = computed;
    if (test::HoldsJump(enclosed, f, x.Lo, q.Lo, x.Hi, q.Hi, p, users) ||
        test::HoldsJump(enclosed, f, x.Lo, q.Hi, x.Hi, q.Lo, p, users))
      Report(text, "a jump in a box claimed continuous", x, q, p);
  }
  return 0;
}
