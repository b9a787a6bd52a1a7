/*
 * Traces simple equations with the tracer's default options and pins exact results: hit boxes,
 * blue pixels, evaluation counts, the curves of a family and the state a stop leaves. The fixture
 * keeps the context of a drawing, so a test can read the image after the summary is returned. P
 * and the idle flag are program-wide state that the base fixture resets around each test. Columns
 * and rows count from 1, image pixels from 0.
 */
#include "plot/tracer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "interp/fktint.h"
#include "plot/curve_family.h"
#include "plot_fixture.h"

namespace orvana {
namespace {

using test::Blue;
using test::MakeContext;
using test::PixelsOf;
using test::ScriptedPlatform;

constexpr double Infinity = std::numeric_limits<double>::infinity();

FieldValues Equation(std::string text) {
  FieldValues fields;
  fields.Equation = std::move(text);
  return fields;
}

// Image() needs an earlier Trace(), since context_ is null until then. Each Trace() replaces the
// context, so inside a loop the image is that of the latest drawing.
class Tracer : public test::DrawingTest {
 protected:
  TraceSummary Trace(ScriptedPlatform& platform, int width = 755, int height = 681) {
    context_ = std::make_unique<DrawContext>(MakeContext(platform, width, height));
    return TraceCurves(*context_);
  }
  const QImage& Image() const { return context_->OffscreenImage; }

  std::unique_ptr<DrawContext> context_;
};

TEST_F(Tracer, CircleOfRadiusTwo) {
  ScriptedPlatform platform(Equation("X*X+Y*Y-4"));
  const TraceSummary summary = Trace(platform);
  const HitBox& box = summary.LastHitBox;
  // Twelve units over 755 columns make a step of about 0.0159, so radius 2 spans 125.8 columns
  // either side of 377.5: columns 252 to 503 hold samples inside. Rows 215 to 466 do too, and the
  // change back to positive is found one row later, at 467.
  EXPECT_EQ(box.MinColumn, 252);
  EXPECT_EQ(box.MaxColumn, 503);
  EXPECT_EQ(box.MinRow, 215);
  EXPECT_EQ(box.MaxRow, 467);
  const std::vector<QPoint> marks = PixelsOf(Image(), Blue);
  ASSERT_FALSE(marks.empty());
  const auto [left, right] = std::minmax_element(marks.begin(), marks.end(),
                                                 [](QPoint a, QPoint b) { return a.x() < b.x(); });
  const auto [top, bottom] = std::minmax_element(marks.begin(), marks.end(),
                                                 [](QPoint a, QPoint b) { return a.y() < b.y(); });
  // Column 252 is pixel 251 and row 467 is pixel 466. The right edge, pixel 503, is column 504,
  // one past the box: the row pass marks it without widening the box.
  EXPECT_EQ(left->x(), 251);
  EXPECT_EQ(right->x(), 503);
  EXPECT_EQ(top->y(), 214);
  EXPECT_EQ(bottom->y(), 466);
  EXPECT_EQ(summary.Curves, 1);
  EXPECT_FALSE(summary.Stopped);
}

TEST_F(Tracer, NothingWithoutASignChange) {
  // A vertical line never changes sign down a column; a square touches 0
  // without changing sign, and a sample of exactly 0 counts as positive.
  for (const char* equation : {"X-1", "(X*X+Y*Y-4)^2", "0", "-1"}) {
    SCOPED_TRACE(equation);
    ScriptedPlatform platform(Equation(equation));
    const TraceSummary summary = Trace(platform);
    EXPECT_TRUE(PixelsOf(Image(), Blue).empty());
    // A box that no mark has touched keeps its minimum above its maximum.
    EXPECT_GT(summary.LastHitBox.MinColumn, summary.LastHitBox.MaxColumn);
    // The column pass samples every third row, 681 / 3 = 227 per column; no refinement or row
    // sample is added.
    EXPECT_EQ(summary.Evaluations, 755 * 227);
  }
}

// Rows 1, 2, 3, 4 lie at y = 5.396, 5.380, 5.364, 5.348. Each line below
// changes sign between the samples of rows 1 and 4; the refinement takes the
// first of rows 2, 3, 4 whose sign differs, and the row pass adds nothing
// to a horizontal line.
TEST_F(Tracer, RefinementOfTheFirstChange) {
  struct Row {
    const char* equation;
    std::int32_t row;
  };
  // For Y-5.37, row 2 (5.380) is still positive and row 3 (5.364) negative, hence 3. The last
  // entry reverses the signs and must land on the same row.
  const Row rows[] = {{"Y-5.39", 2}, {"Y-5.37", 3}, {"Y-5.355", 4}, {"5.355-Y", 4}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.equation);
    ScriptedPlatform platform(Equation(row.equation));
    const TraceSummary summary = Trace(platform);
    EXPECT_EQ(summary.LastHitBox.MinRow, row.row);
    EXPECT_EQ(summary.LastHitBox.MaxRow, row.row);
    const std::vector<QPoint> marks = PixelsOf(Image(), Blue);
    EXPECT_EQ(marks.size(), 755u);
    for (const QPoint& p : marks) ASSERT_EQ(p.y(), row.row - 1);
  }
}

struct FamilyRow {
  const char* name;
  double previousP;
  FieldValues fields;
  std::vector<double> curves;  // P at the start of each curve
  // The last curve's P plus one step, so 5 after curves 1 to 4.
  double pAfter;
  // A step that reads as 0 or less is replaced by "0.1" in the field itself; a usable text such as
  // "0,5" stays as typed.
  std::string stepFieldAfter;
};

TEST_F(Tracer, FamiliesAndSteps) {
  // The start is stored in P before the end is read: from P = 5, "P+1" gives 6 and "P+2" then
  // gives 8, so the curves are 6, 7 and 8.
  const FamilyRow rows[] = {
      {"single curve", 0, {"X-Y", "1", "4", "1", false}, {1}, 2, "1"},
      {"family 1 to 4", 0, {"X-Y", "1", "4", "1", true}, {1, 2, 3, 4}, 5, "1"},
      {"tenths add up", 0, {"X-Y", "0", "1", "0.1", true},
       {0, 0.1, 0.2, 0.30000000000000004, 0.4, 0.5, 0.6, 0.7, 0.7999999999999999, 0.8999999999999999,
        0.9999999999999999},
       1.0999999999999999, "0.1"},
      {"step 0 replaced", 0, {"X-Y", "1", "1.2", "0", true}, {1, 1.1}, 1.2000000000000002, "0.1"},
      {"step -1 replaced", 0, {"X-Y", "1", "1.2", "-1", true}, {1, 1.1}, 1.2000000000000002, "0.1"},
      {"unreadable step", 0, {"X-Y", "1", "4", "((", false}, {1}, 1.1, "0.1"},
      {"decimal comma", 0, {"X-Y", "1", "2", "0,5", true}, {1, 1.5, 2}, 2.5, "0,5"},
      {"start from the last P", 5, {"X-Y", "P+1", "P+2", "1", true}, {6, 7, 8}, 9, "1"},
      {"lower case letters", 5, {"X-Y", "p", "p+1", "1", true}, {5, 6}, 7, "1"},
      {"start above end", 0, {"X-Y", "3", "1", "1", true}, {3}, 4, "1"},
      {"empty start reads 0", 0, {"X-Y", "", "0", "1", true}, {0}, 1, "1"},
      // P + step == P: one curve, not the same curve for ever.
      {"step lost in a large P", 0, {"X-Y", "0-100000000000000000000", "4", "1", false}, {-1e20}, -1e20, "1"},
      {"infinite start", 0, {"X-Y", "0-" + std::string(400, '9'), "4", "1", true}, {-Infinity}, -Infinity, "1"},
  };
  for (const FamilyRow& row : rows) {
    SCOPED_TRACE(row.name);
    Globals().ParamP = row.previousP;
    ScriptedPlatform platform(row.fields);
    const TraceSummary summary = Trace(platform, 60, 40);
    // Compared exactly, because P grows by repeated addition: the ninth value is
    // 0.7999999999999999, where 8 * 0.1 would give 0.8.
    EXPECT_EQ(platform.curveValues, row.curves);
    EXPECT_EQ(summary.Curves, static_cast<std::int64_t>(row.curves.size()));
    EXPECT_EQ(Globals().ParamP, row.pAfter);
    EXPECT_EQ(platform.Fields().ParamStep, row.stepFieldAfter);
  }
}

TEST_F(Tracer, EmptyEquationStillReadsTheFields) {
  ScriptedPlatform platform({"", "2", "4", "0", true});
  const TraceSummary summary = Trace(platform);
  EXPECT_EQ(summary.Curves, 0);
  EXPECT_EQ(summary.Evaluations, 0);
  EXPECT_EQ(Globals().ParamP, 2);
  EXPECT_EQ(platform.Fields().ParamStep, "0.1");
}

TEST(ReadNumberField, Texts) {
  struct Row {
    const char* text;
    double value;
  };
  // X counts as 1 in a field, so "X*3" reads 3; unreadable text reads 0.
  const Row rows[] = {
      {"2.5", 2.5}, {"2,5", 2.5}, {"", 0}, {"((", 0}, {"x+1", 2}, {"X*3", 3},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    InterpreterGlobals g;
    // An error code left by earlier work must not affect the reading.
    g.EvalError = 7;
    EXPECT_EQ(ReadNumberField(row.text, g), row.value);
  }
}

TEST_F(Tracer, StopDuringTheColumnPass) {
  ScriptedPlatform platform(Equation("X*X+Y*Y-4"));
  platform.tick = true;
  platform.onEvents = [](int round) {
    if (round == 300) DrawingIdle = 1;
  };
  const TraceSummary summary = Trace(platform);
  EXPECT_TRUE(summary.Stopped);
  EXPECT_EQ(platform.eventRounds, 300);
  // The round that requests the stop is not followed by a present.
  EXPECT_EQ(platform.presents, 299);
  // Columns 1..300 only, so the right half of the circle is missing and the
  // row pass never ran; P stays at the curve being drawn.
  for (const QPoint& p : PixelsOf(Image(), Blue)) EXPECT_LT(p.x(), 300);
  // The column in which the stop arrives still counts; its pixel is x = 299.
  EXPECT_EQ(summary.LastHitBox.MaxColumn, 300);
  EXPECT_EQ(Globals().ParamP, 1);
}

// Presents happen only when more than half a second has passed.
TEST_F(Tracer, RefreshAtMostEveryHalfSecond) {
  ScriptedPlatform platform(Equation("X*X+Y*Y-4"));
  // Without tick the counter stands still, so no refresh falls due however long the drawing takes.
  const TraceSummary summary = Trace(platform);
  EXPECT_FALSE(summary.Stopped);
  EXPECT_EQ(platform.eventRounds, 0);
  EXPECT_EQ(platform.presents, 0);
}

TEST_F(Tracer, StopRequestedInsideASlowEvaluation) {
  // Whole powers run as repeated multiplication, about 2e9 steps here.
  ScriptedPlatform platform(Equation("1.0000000001^2000000000-Y"));
  // This flag stays 0, so the evaluation ends early only if the tracer watches another flag while
  // drawing; the caller's pointer must be back afterwards.
  const std::atomic<std::uint8_t> unrelated{0};
  Globals().Interrupt = &unrelated;
  DrawingIdle = 1;
  const TraceSummary summary = Trace(platform, 20, 20);
  EXPECT_TRUE(summary.Stopped);
  // The interrupted evaluation is counted although it marks nothing.
  EXPECT_EQ(summary.Evaluations, 1);
  EXPECT_TRUE(PixelsOf(Image(), Blue).empty());
  EXPECT_EQ(Globals().ParamP, 1);
  EXPECT_EQ(Globals().Interrupt, &unrelated);
  // Cleared while the local flag is still alive, so the global state never points at a dead
  // object.
  Globals().Interrupt = nullptr;
}

}  // namespace
}  // namespace orvana
