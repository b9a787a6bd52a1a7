// The compiled form against the reading evaluator: identical bits, codes,
// P and random draws on generated expressions that use the whole language.
// ORVANA_DIFF_CASES=N raises the number of generated expressions.
#include <cstdlib>
#include <string>
#include <vector>

#include "interp/compiled.h"
#include "interp/eval_rows.h"
#include "interp/expression_generator.h"

namespace orvana::test {
namespace {

struct Outcome {
  double value;
  std::uint8_t error;
  double paramP;
  std::uint32_t seed;
};

InterpreterGlobals StartState(double q, double p) {
  InterpreterGlobals g;
  g.VarQ = q;
  g.ParamP = p;
  g.RandomSeed = 12345;
  g.ConstK = {1.5, -2, 3, 0, 7};
  g.UserFunctions = {"X*X+P", "F1(X)+1", "X;3", "F5(X)", "F4(X)"};
  return g;
}

Outcome ByReading(const std::string& text, double x, double q, double p) {
  InterpreterGlobals g = StartState(q, p);
  const double v = EvalExpression(text, x, g);
  return {v, g.EvalError, g.ParamP, g.RandomSeed};
}

Outcome ByCompiled(const CompiledExpression& compiled, double x, double q, double p) {
  InterpreterGlobals g = StartState(q, p);
  const double v = compiled.Evaluate(x, g);
  return {v, g.EvalError, g.ParamP, g.RandomSeed};
}

// One compiled form serves every point, as it serves every sample of a drawing.
void ExpectSameOutcome(const std::string& text, const CompiledExpression& compiled, double x, double q, double p) {
  const Outcome a = ByReading(text, x, q, p);
  const Outcome b = ByCompiled(compiled, x, q, p);
  const bool same = std::bit_cast<std::uint64_t>(a.value) == std::bit_cast<std::uint64_t>(b.value) &&
                    a.error == b.error &&
                    std::bit_cast<std::uint64_t>(a.paramP) == std::bit_cast<std::uint64_t>(b.paramP) &&
                    a.seed == b.seed;
  EXPECT_TRUE(same) << "\"" << text << "\" at x=" << x << " q=" << q << " p=" << p << ": reading "
                    << a.value << "/" << int(a.error) << "/" << a.paramP << ", compiled " << b.value << "/"
                    << int(b.error) << "/" << b.paramP;
}

TEST(CompiledExpression, MatchesReadingOnGeneratedExpressions) {
  const char* scale = std::getenv("ORVANA_DIFF_CASES");
  const int cases = scale ? std::atoi(scale) : 20000;
  ExpressionGenerator generator(20261217);
  const double points[][3] = {{2, 5, 0}, {-1.5, 0.25, 1}, {0, 0, -2}, {0.7, -3, 0.5}};
  for (int i = 0; i < cases && !HasFailure(); ++i) {
    const std::string text = generator.Expression();
    const CompiledExpression compiled(text);
    for (const auto& pt : points) ExpectSameOutcome(text, compiled, pt[0], pt[1], pt[2]);
  }
}

TEST(CompiledExpression, MatchesReadingOnEdgeTexts) {
  std::string deep(300, '(');
  deep += "X";
  const std::string texts[] = {"", " ", "-X^2", "(-X^2)", "X^2?", "X^3^2", "2^2", "INT(X)^2",
                               "X;5+((" + deep, deep, "X;7+P", "MCARLO(0)+MCARLO(10)", "F2(X)",
                               "1/0+X^2", "X^2;3^3", "SIN(X", "SIN", "|X|^2"};
  for (const auto& text : texts) ExpectSameOutcome(text, CompiledExpression(text), 1.25, -0.5, 2);
}

// Steps on constants run once while compiling, unless they set or read
// EvalError; P is read at its moment once ";" or a user function may move it;
// runs of steps are fused.
TEST(CompiledExpression, FoldingAndFusingChangeNothing) {
  const std::string texts[] = {
      "2*3+X", "1/0+X", "X+1/0", "99999*99999*99999+X", "(0-99999*99999*99999)*X", "1E+2^2+X",
      "1?2^2+X", "(1?2)^2", "1/0+2^2+X", "LN(0)+2^2+X", "LN(0)+5~2", "LN(0)+9\\2", "5~2+X", "2\\0+X", "SQRT(2)*X", "SQRT(0-1)+X", "LN(0)+X", "LN(1?2)+X",
      "INT(2.5)^2+X", "HEAVISIDE(1)^2", "GAMMA(0.5)*X", "WP(4)+X", "-(3)+[0-2.5]+|0-4|+X", "[2]+X^2",
      "P+(X;3)+P", "P*(X;P+1)*P", "F3(1)+P", "P+F1(X)", "X;P+1;P+2", "7%0+X", "7#0-1+X", "2&4<X>3",
      "X*X*X*X*X*X*X*X+Q-Q+Q-Q", "(X*X+Q*Q)^2-2*P*P*(X*X-Q*Q)", "X^2/9+Q^2/4-1", "X^3+Q^3-3*P*X*Q"};
  const double points[][3] = {{1.25, -0.5, 2}, {0, 3, 0}, {-2, 1e6, -1}, {1e10, 2, 1}};
  for (const auto& text : texts) {
    const CompiledExpression compiled(text);
    for (const auto& pt : points) ExpectSameOutcome(text, compiled, pt[0], pt[1], pt[2]);
  }
}

TEST(CompiledExpression, ConstantsFoldWhereNoErrorIsLost) {
  struct Row {
    const char* text;
    std::size_t steps;
  };
  const Row rows[] = {
      {"2*3+SQRT(4)-[2.5]+|0-1|", 0}, {"X*(2/3)", 1}, {"1/0", 1}, {"LN(0)", 1}, {"2^2", 1}, {"5~2", 1},
      {"1?2", 1},  // the failing operator stays a step; the folded parts do not
  };
  for (const Row& row : rows)
    EXPECT_EQ(CompiledExpression(row.text).Code().size(), row.steps) << row.text;
}

TEST(CompiledExpression, SideEffectsAreReported) {
  EXPECT_FALSE(CompiledExpression("X*X+Q*Q-4").HasSideEffects());
  EXPECT_FALSE(CompiledExpression("SIN(X)+GAMMA(Q)").HasSideEffects());
  EXPECT_TRUE(CompiledExpression("X;2").HasSideEffects());
  EXPECT_TRUE(CompiledExpression("MCARLO(0)").HasSideEffects());
  EXPECT_TRUE(CompiledExpression("F1(X)").HasSideEffects());
}

// P read as a variable or as a function's second value, also in an
// abbreviation; PI, PHI and EXP are no reads of P.
TEST(CompiledExpression, ReadingPIsReported) {
  for (const char* text : {"X*P", "LOG(X)", "WP(X)", "EXPP(X)", "BETA(X)", "F1(X)", "X;2+P", "EXPP(2)"})
    EXPECT_TRUE(CompiledExpression(text).ReadsP()) << text;
  for (const char* text : {"X*X+Q*Q-4", "PI*X", "PHI+EXP(X)", "LN(X)+GAMMA(Q)", "X;2"})
    EXPECT_FALSE(CompiledExpression(text).ReadsP()) << text;
}

}  // namespace
}  // namespace orvana::test
