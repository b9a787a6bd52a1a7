#include "help/corrections.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "interp/fktint.h"
#include "plot/curve_family.h"
#include "plot/equation_reading.h"

namespace orvana {
namespace {

std::vector<ReadingFailure> Reading(const std::string& text) { return EquationReadingFailures(text); }

// F at (x, y) as the drawing computes it.
double Sample(const std::string& equation, double x, double y, int& error) {
  InterpreterGlobals g;
  g.VarQ = y;
  const double value = EvalExpression(SampledEquation(equation), x, g);
  error = g.EvalError;
  return value;
}

struct Slip {
  const char* typed;      // UTF-8, as the field holds it
  const char* corrected;  // nullptr: nothing offered; "": only explained
  const char* explains;   // a part of the explanation
  const char* readsAs;    // the corrected text computes as this one does
};

const Slip Slips[] = {
    {"X\u00b2+Y\u00b2-4", "X^2+Y^2-4", "Potenzen", "X*X+Y*Y-4"},
    {"X\u00b3-Y", "X^3-Y", "Potenzen", "X*X*X-Y"},
    {"X\u00b2=Y", "X^2=Y", "Potenzen", nullptr},  // one slip at a time
    {"Y=X^2", "Y-(X^2)", "A-(B)", "Y-X*X"},
    {"X^2+Y^2 = 4", "X^2+Y^2-(4)", "A-(B)", "X*X+Y*Y-4"},
    {"X*X+Y*Y-4=0", "X*X+Y*Y-4", "A-(B)", "X*X+Y*Y-4"},
    {"0=Y-X", "Y-X", "A-(B)", "Y-X"},
    {"2X-Y", "2*X-Y", "\u00bb2X\u00ab", "X+X-Y"},
    {"XY-1", "X*Y-1", "\u00bbXY\u00ab", "Y*X-1"},
    {"X^2+2XY-Y^2-1", "X^2+2*X*Y-Y^2-1", "\u00bb2X\u00ab", "X*X+2*X*Y-Y*Y-1"},
    {"2SIN(X)-Y", "2*SIN(X)-Y", "\u00bb2S\u00ab", "SIN(X)+SIN(X)-Y"},
    {"(X+1)(X-1)-Y", "(X+1)*(X-1)-Y", "\u00bb)(\u00ab", "X*X-1-Y"},
    {"2 X-Y", "2 *X-Y", "\u00bb2 X\u00ab", "X+X-Y"},
    {"LOG(X,2)-Y", "LOG(X;2)-Y", "LOG(X.2)", "LN(X)/LN(2)-Y"},
    {"BETA(X,3)-Y", "BETA(X;3)-Y", "Dezimalkomma", "BETA(X;3)-Y"},
    {"SIN(X,5)-Y", "", "Dezimalkomma", nullptr},
    {"Y<X^2", "", "Minimum", nullptr},
    {"Y>X^2", "", "Maximum", nullptr},
    {"Y<=X^2", "", "Minimum", nullptr},
    // Nothing to offer: what is typed is what is meant, or no slip is known.
    {"2,5*X-Y", nullptr, nullptr, nullptr},
    {"LOG(X;2,5)-Y", nullptr, nullptr, nullptr},
    {"(X<Y)-1", nullptr, nullptr, nullptr},
    {"X*X+Y*Y-4", nullptr, nullptr, nullptr},
    {"SINN(X)-Y", nullptr, nullptr, nullptr},
    {"X\u00b2-Y \u2713", nullptr, nullptr, nullptr},
};

TEST(Corrections, EachSlipIsOfferedAndTheCorrectedTextReadsAsMeant) {
  for (const Slip& slip : Slips) {
    SCOPED_TRACE(slip.typed);
    const std::optional<Correction> offer = OfferedCorrection(slip.typed, Reading);
    if (slip.corrected == nullptr) {
      EXPECT_FALSE(offer.has_value()) << offer->explanation;
      continue;
    }
    ASSERT_TRUE(offer.has_value());
    EXPECT_EQ(offer->corrected, slip.corrected);
    EXPECT_NE(offer->explanation.find(slip.explains), std::string::npos) << offer->explanation;
    if (slip.readsAs == nullptr) continue;
    EXPECT_TRUE(Reading(offer->corrected).empty());
    for (const auto& [x, y] : {std::pair{0.5, 1.5}, {-2.0, 3.0}, {3.0, 0.25}}) {
      int error = 0, expectedError = 0;
      const double value = Sample(offer->corrected, x, y, error);
      EXPECT_DOUBLE_EQ(value, Sample(slip.readsAs, x, y, expectedError)) << x << ", " << y;
      EXPECT_EQ(error, expectedError);
    }
  }
}

// Taking each offer in turn ends with a text that reads without failure.
TEST(Corrections, TakingTheOffersInTurnMendsEverySlip) {
  std::string text = "X\u00b2+2XY=4";
  int taken = 0;
  while (std::optional<Correction> offer = OfferedCorrection(text, Reading)) {
    ASSERT_FALSE(offer->corrected.empty()) << offer->explanation;
    text = offer->corrected;
    ASSERT_LT(++taken, 5);
  }
  EXPECT_EQ(text, "X^2+2*X*Y-(4)");
  EXPECT_TRUE(Reading(text).empty());
}

// Every "*" of a long text is not inserted in one go: the reading is
// repeated per product, so a bounded number keeps typing quick.
TEST(Corrections, ALongRunOfProductsIsMendedInBoundedSteps) {
  std::string text;
  for (int i = 0; i < 100; ++i) text += "2X+";
  text += "1";
  const std::optional<Correction> first = OfferedCorrection(text, Reading);
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(std::count(first->corrected.begin(), first->corrected.end(), '*'), 64);
  const std::optional<Correction> second = OfferedCorrection(first->corrected, Reading);
  ASSERT_TRUE(second.has_value());
  EXPECT_EQ(std::count(second->corrected.begin(), second->corrected.end(), '*'), 100);
}

}  // namespace
}  // namespace orvana
