// Blocks of samples against the per-sample compiled form and the reading, on
// generated expressions over the whole language at full-precision points.
// ORVANA_BLOCK_SAMPLES=N sets how many samples are compared (each three ways).
#include <cstdio>
#include <cstdlib>
#include <string>

#include "block_identity.h"
#include "expression_generator.h"
#include "sample_points.h"

namespace orvana::test {
namespace {

using Along = CompiledExpression::Along;

long SamplesToCompare() {
  const char* scale = std::getenv("ORVANA_BLOCK_SAMPLES");
  return scale ? std::atol(scale) : 300000;
}

// Curve-like texts: X, Q and P with constants of 17 digits under + - * / and
// small powers, where every step's extended rounding shows in the last bit.
class ArithmeticGenerator {
 public:
  explicit ArithmeticGenerator(SamplePoints& points) : points_(points) {}

  std::string Expression(int depth = 0) {
    std::string text = Operand(depth);
    for (int i = points_.Pick(4); i > 0; --i) text += Choose("+-*/*") + Operand(depth);
    return text;
  }

 private:
  std::string Operand(int depth) {
    const int kind = depth > 2 ? points_.Pick(4) : points_.Pick(7);
    if (kind == 0) return Choose("XQP");
    if (kind == 1) return Choose("XQ") + "^" + Choose("23456");
    if (kind == 2) return Constant();
    if (kind == 3) return Choose("XQ") + Choose("*/+-") + Choose("XQ");
    if (kind == 4) return "(" + Expression(depth + 1) + ")" + (points_.Pick(3) ? "" : "^" + Choose("234"));
    if (kind == 5) return "|" + Expression(depth + 1) + "|";
    return "SQRT(" + Expression(depth + 1) + ")";
  }

  std::string Constant() {
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", std::fabs(points_.Scattered()));
    return text;
  }

  std::string Choose(const char* from) {
    return std::string(1, from[points_.Pick(static_cast<int>(std::char_traits<char>::length(from)))]);
  }

  SamplePoints& points_;
};

// Lines up to 300 samples long, so some span more than one inner block.
TEST(CompiledBlocks, MatchSamplesAndReadingOnGeneratedExpressions) {
  ExpressionGenerator expressions(20261218);
  SamplePoints points(77);
  ArithmeticGenerator arithmetic(points);
  const long wanted = SamplesToCompare();
  long compared = 0;
  while (compared < wanted) {
    const std::string text = points.Pick(2) ? expressions.Expression() : arithmetic.Expression();
    const CompiledExpression compiled(text);
    const double p = points.Pick(2) ? points.Any() : 1.0;
    for (const Along along : {Along::Q, Along::X}) {
      const std::size_t n = static_cast<std::size_t>(1 + points.Pick(points.Pick(4) ? 64 : 300));
      if (!ExpectSameLine(text, compiled, along, points.Any(), points.Line(n), p)) return;
      compared += static_cast<long>(n);
    }
  }
  RecordProperty("samples", std::to_string(compared));
}

// Shared steps next to varying ones, codes that differ between samples and
// are read later by "^", "\", "~", squares and function calls, and failures
// in shared steps after varying ones.
TEST(CompiledBlocks, SharedAndVaryingStepsMeetCodesPerSample) {
  const std::string texts[] = {
      "X*X+Q*Q-4", "SQRT(Q-1)+X^2", "SQRT(Q-1)+2^X", "1/Q+X^2", "1/Q+(X+1)^3", "(Q-0.5)%1+X\\2",
      "LN(Q)+(X~2)", "LN(X)+Q", "INT(Q)+SIN(X)", "INT(X)+SIN(Q)^2", "HEAVISIDE(Q)+X^5", "Q*1E10+X",
      "X*Q*100000*100000", "SN(X)+CN(1)+DN(Q)", "X/0+Q", "Q/(X-X)", "Q?X", "(X+Q", "X+Q)*3", "Q^X",
      "GAMMA(X)+GAMMA(Q)", "[Q]+|X-Q|-Q", "1000000^4+Q", "Q", "X", "P+K1", "X<Q>P&X#Q"};
  SamplePoints points(5);
  for (const std::string& text : texts) {
    const CompiledExpression compiled(text);
    for (int round = 0; round < 20; ++round)
      for (const Along along : {Along::Q, Along::X})
        if (!ExpectSameLine(text, compiled, along, points.Any(), points.Line(200), points.Any())) return;
  }
}

}  // namespace
}  // namespace orvana::test
