// Blocks of samples against the per-sample compiled form and the reading, on
// generated expressions over the whole language at full-precision points.
// ORVANA_BLOCK_SAMPLES=N sets how many samples are compared (each three ways).
#include <cstdio>
#include <cstdlib>
#include <string>

#include "interp/compiled/block_identity.h"
#include "interp/expression_generator.h"
#include "interp/sample_points.h"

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
    const int kind = depth > 2 ? points_.Pick(4) : points_.Pick(9);
    if (kind == 0) return Choose("XQP");
    if (kind == 1) return Choose("XQ") + "^" + Choose("23456");
    if (kind == 2) return Constant();
    if (kind == 3) return Choose("XQ") + Choose("*/+-") + Choose("XQ");
    if (kind == 4) return "(" + Expression(depth + 1) + ")" + (points_.Pick(3) ? "" : "^" + Choose("234"));
    if (kind == 5) return "|" + Expression(depth + 1) + "|";
    if (kind == 6) return "SQRT(" + Expression(depth + 1) + ")";
    if (kind == 7) return WiredFunction() + "(" + Expression(depth + 1) + ")";
    return "(" + Expression(depth + 1) + ")^" + Exponent();
  }

  // The functions and powers that run through column kernels in blocks.
  std::string WiredFunction() {
    static const char* const Names[] = {"SIN", "COS", "SINW", "COSW", "TAN", "COT", "SEC", "CSC",
                                        "TANW", "COTW", "EXP", "EHOCH", "LN", "LG", "LD"};
    return Names[points_.Pick(static_cast<int>(std::size(Names)))];
  }

  std::string Exponent() {
    static const char* const Exponents[] = {"(2/3)", "0.5", "(-1.5)", "P", "X", "Q", "(X-Q)", "7", "(-2)"};
    if (points_.Pick(4) == 0) return Constant();
    return Exponents[points_.Pick(static_cast<int>(std::size(Exponents)))];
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

// Every function with a column kernel and "^" with a general exponent, with
// the codes that reach them from earlier steps (a division by zero, a
// logarithm's domain, EXP's clamp) and those they pass on.
TEST(CompiledBlocks, ColumnKernelsMatchSamplesAtTheirEdges) {
  const std::string texts[] = {
      "SIN(Q)", "COS(Q)+X", "SIN(X+Q)-COS(X*Q)+1", "SIN(Q*Q)*COS(X)", "SINW(Q)+COSW(X*Q)", "EXP(Q)",
      "EXP(X*Q)-EHOCH(Q)", "LN(Q)", "LN(X*Q)+LG(Q)-LD(X)", "LG(Q)^2", "LD(Q*Q)", "Q^X", "X^Q",
      "ABS(X/2)^(2/3)+ABS(Q/2)^(2/3)-1", "Q^0.5", "Q^(-1.5)", "(Q-X)^P", "1/Q+Q^X", "LN(Q)+X^Q", "EXP(Q)^X",
      "Q^X^(1/3)", "SIN(LN(Q))", "LN(SIN(Q))+Q", "EXP(SIN(Q)*60)", "COS(EXP(Q))", "(X*Q)^(1/3)+Q^2.5",
      "SIN(X)^Q", "LN(X)+SIN(Q)"};
  SamplePoints points(1217);
  EdgePoints edges(points);
  for (const std::string& text : texts) {
    const CompiledExpression compiled(text);
    for (int round = 0; round < 40; ++round)
      for (const Along along : {Along::Q, Along::X}) {
        const std::size_t n = static_cast<std::size_t>(1 + points.Pick(300));
        const double p = points.Pick(2) ? edges.Any() : points.Any();
        if (!ExpectSameLine(text, compiled, along, edges.Any(), edges.Line(n), p)) return;
      }
  }
}

}  // namespace
}  // namespace orvana::test
