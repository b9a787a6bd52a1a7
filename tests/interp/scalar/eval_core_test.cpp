#include <string>
#include <vector>

#include "interp/eval_rows.h"
#include "interp/language/eval_state.h"

namespace orvana::test {
namespace {

constexpr double E = 2.718281828459045;

// X = 2, Q = 5, P = 0 unless a row says otherwise.
const std::vector<Row> CoreCases = {
    // Precedence: every operator is left-associative.
    {"8-2-1", 2, 5, 0, 5},
    {"2^3^2", 2, 5, 0, 64},
    {"1+2*3", 2, 5, 0, 7},
    {"2*3+1", 2, 5, 0, 7},
    {"2*(3+4)", 2, 5, 0, 14},
    {"1+2*3-4", 2, 5, 0, 3},
    // Unary minus belongs to one operand; only X gets the "(-X^" rewrite.
    {"-2^2", 2, 5, 0, -4},
    {"1+-X^2", 2, 5, 0, 5},
    {"X*-(1+1)", 2, 5, 0, -4},
    {"2^-1", 2, 5, 0, 0.5},
    {"(-X^2)", 2, 5, 0, -4},
    {"(-Q^2)", 2, 5, 0, 25},
    {"--X", 2, 5, 0, 2},
    {"(--X)", 2, 5, 0, -2, 1},
    {"+X", 2, 5, 0, 2},
    // Lenient reading: trailing characters, unmatched closers, missing ones.
    {"X+", 2, 5, 0, 2},
    {"XX", 2, 5, 0, 2},
    {"2XX", 2, 5, 0, 2, 1},
    {"1+2)*3", 2, 5, 0, 3},
    {"(1+2", 2, 5, 0, 3},
    {"(1+2]*2", 2, 5, 0, 6},
    {"(1+2|*2", 2, 5, 0, 6},
    {"[1+2)*2", 2, 5, 0, 6},
    {"|0-3)*2", 2, 5, 0, 6},
    {"(2?3)*4", 2, 5, 0, 2, 1},
    // Integer bracket: negative whole numbers come out one lower.
    {"[2.5]", 2, 5, 0, 2},
    {"[-2.5]", 2, 5, 0, -3},
    {"[-2]", 2, 5, 0, -3},
    {"[0]", 2, 5, 0, 0},
    {"|X-5|", 2, 5, 0, 3},
    {"||X|-|Q||-1", 2, 5, 0, 2},
    // Constants and variables.
    {"PI", 2, 5, 0, 3.141592653589793},
    {"PHI", 2, 5, 0, 1.618033988749895},
    {"\xC9", 2, 5, 0, E},
    {"P", 2, 5, 7.5, 7.5},
    {"PH", 2, 5, 3, 3},
    {"PHX", 2, 5, 3, 3, 1},
    {"K3", 2, 5, 0, 0},
    {"K9", 2, 5, 0, 0},
    {"K0", 2, 5, 0, 0},
    {"K", 2, 5, 0, 0},
    {"R", 2, 5, 0, 0},
    {"Q", 2, 5, 0, 5},
    // Normalisation: decimal commas, blanks, a text of blanks, empty text.
    {"2,5*2", 2, 5, 0, 5},
    {"1 2", 2, 5, 0, 12},
    {"   ", 2, 5, 0, 0, 1},
    {"", 2, 5, 0, 0, 1},
    // Numbers have no exponent; odd runs read their leading digits whole.
    {"1.5E3", 2, 5, 0, 1.5, 1},
    {"1.5E", 2, 5, 0, 1.5},
    {".", 2, 5, 0, 0},
    {".5", 2, 5, 0, 0.5},
    {"5.", 2, 5, 0, 5},
    {"1.2.3", 2, 5, 0, 12},
    {"2.5\xE9" "3", 2, 5, 0, 25},
    // Bad operands.
    {"x", 2, 5, 0, 0, 1},
    {"Y", 2, 5, 0, 0, 1},
    // Only the upper side of the final value is clamped.
    {"99999*99999*99999", 2, 5, 0, 1e10, 4},
    {"0-99999*99999*99999", 2, 5, 0, -999970000299999},
    // ";" stores into P as it is applied.
    {"X;7+P", 2, 5, 0, 9, 0, 0, 7},
    {"8;1+1", 2, 5, 0, 9, 0, 0, 1},
};

TEST(EvalCore, TableOfCases) {
  ExpectRows(CoreCases);
}

TEST(EvalCore, CallerTextIsNotChanged) {
  InterpreterGlobals g;
  const std::string text = "-X, 5";
  EvalExpression(text, 1, g);
  EXPECT_EQ(text, "-X, 5");
}

TEST(EvalCore, EmptyTextKeepsNoEarlierCodeButSetsOne) {
  InterpreterGlobals g;
  g.EvalError = 4;
  EXPECT_EQ(EvalExpression("", 0, g), 0);
  EXPECT_EQ(g.EvalError, 1);
}

TEST(EvalCore, NestingIsBoundedNotFatal) {
  for (const char* opener : {"(", "[", "|", "SQR("}) {
    SCOPED_TRACE(opener);
    std::string deep;
    for (int i = 0; i < 100000; ++i) deep += opener;
    deep += "1";
    InterpreterGlobals g;
    EXPECT_EQ(EvalExpression(deep, 0, g), 0);
    EXPECT_EQ(g.EvalError, 1);
  }
  std::string fine(MaxNestingDepth, '(');
  fine += "1+1";
  InterpreterGlobals g;
  EXPECT_EQ(EvalExpression(fine, 0, g), 2);
  EXPECT_EQ(g.EvalError, 0);
}

TEST(EvalCore, SideEffectsBeforeTheDepthBoundHappen) {
  std::string text = "X;5+";
  text += std::string(1000, '(');
  InterpreterGlobals g;
  EXPECT_EQ(EvalExpression(text, 2, g), 0);
  EXPECT_EQ(g.EvalError, 1);
  EXPECT_EQ(g.ParamP, 5);
}

// User functions run on the caller's state too, so a ";" in one reaches it.
TEST(EvalCore, AnEvaluationTouchesOnlyTheStateItIsGiven) {
  const InterpreterGlobals program = Globals();
  InterpreterGlobals own;
  own.UserFunctions[0] = "X;9";
  EXPECT_EQ(EvalExpression("F1(2)+0", 0, own), 2);
  EXPECT_EQ(own.ParamP, 9);
  EXPECT_EQ(Globals().ParamP, program.ParamP);
  EXPECT_EQ(Globals().EvalError, program.EvalError);
}

}  // namespace
}  // namespace orvana::test
