// The verified tracer against exact geometry: for curves whose range over a
// pixel square is known in closed form, every square the curve meets must
// be marked, and every blue square must hold a point of the curve.
#include "plot/verified_tracer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <string>

#include "interp/fktint.h"
#include "plot/drawing.h"
#include "plot/tracer.h"
#include "plot_fixture.h"

namespace orvana {
namespace {

using test::Blue;
using test::MakeContext;
using test::PixelsOf;
using test::ScriptedPlatform;

constexpr QRgb Orange = qRgb(255, 128, 0);

// Exact squares in long double: a sample coordinate and half a pixel differ
// in exponent by a few bits only, so their sum is exact there.
struct Square {
  long double x0, x1, y0, y1;
};

// Pixel (c - 1, r - 1) as the sign-change tracer places sample (c, r).
Square SquareOf(int c, int r, const WorldView& view, int width, int height) {
  const double dx = static_cast<long double>(view.XRange) / width;
  const double dy = static_cast<long double>(view.YRange) / height;
  const double x = c * static_cast<long double>(dx) + view.XMin;
  const double y = view.YMax - r * static_cast<long double>(dy);
  const long double hx = dx / 2.0L;
  const long double hy = dy / 2.0L;
  return {x - hx, x + hx, y - hy, y + hy};
}

struct Range {
  long double lo, hi;
};

// The range of t*t over [a, b].
Range SquareRange(long double a, long double b) {
  const long double lo = a <= 0 && b >= 0 ? 0 : std::min(a * a, b * b);
  return {lo, std::max(a * a, b * b)};
}

// F's exact range over a square; F is continuous there, so the curve meets
// the square exactly when the range holds 0.
using RangeOf = std::function<Range(const Square&)>;

Range Circle(const Square& s) {
  const Range x = SquareRange(s.x0, s.x1);
  const Range y = SquareRange(s.y0, s.y1);
  return {x.lo + y.lo - 4, x.hi + y.hi - 4};
}

Range Ellipse(const Square& s) {
  const Range x = SquareRange(s.x0, s.x1);
  const Range y = SquareRange(s.y0, s.y1);
  return {x.lo / 9 + y.lo / 4 - 1, x.hi / 9 + y.hi / 4 - 1};
}

Range Origin(const Square& s) {
  const Range x = SquareRange(s.x0, s.x1);
  const Range y = SquareRange(s.y0, s.y1);
  return {x.lo + y.lo, x.hi + y.hi};
}

// Far below a pixel (0.016) and far above the rounding of long double.
constexpr long double Margin = 1e-12L;

bool ClearlyMeets(const Range& range) { return range.lo < -Margin && range.hi > Margin; }
bool ClearlyMisses(const Range& range) { return range.lo > Margin || range.hi < -Margin; }

struct Verdicts {
  QImage image;
  WorldView view;
  TraceSummary summary;
};

class VerifiedTracer : public test::DrawingTest {
 protected:
  static Verdicts Draw(ScriptedPlatform& platform, int threads = 0, int width = 755, int height = 681,
                       double zoom = 1.0) {
    DrawContext context = MakeContext(platform, width, height, zoom);
    Verdicts out;
    out.summary = TraceVerified(context, threads);
    out.image = context.OffscreenImage;
    out.view = context.View;
    return out;
  }

  static Verdicts Draw(const std::string& equation, double zoom = 1.0) {
    ScriptedPlatform platform(FieldValues{.Equation = equation});
    return Draw(platform, 0, 755, 681, zoom);
  }
};

QRgb At(const QImage& image, int c, int r) { return image.pixel(c - 1, r - 1) & 0xFFFFFF; }
bool IsBlue(QRgb colour) { return colour == (Blue & 0xFFFFFF); }
bool IsOrange(QRgb colour) { return colour == (Orange & 0xFFFFFF); }

// Visits every pixel of a drawing with its square and colour.
void ForEachPixel(const Verdicts& drawn, const std::function<void(int c, int r, const Square&, QRgb)>& visit) {
  const QImage& image = drawn.image;
  for (int r = 1; r <= image.height(); ++r)
    for (int c = 1; c <= image.width(); ++c)
      visit(c, r, SquareOf(c, r, drawn.view, image.width(), image.height()), At(image, c, r));
}

std::string Pixel(int c, int r) { return "pixel (" + std::to_string(c - 1) + ", " + std::to_string(r - 1) + ")"; }

// Smooth curves leave no pixel undecided.
TEST_F(VerifiedTracer, SimpleCurvesAreMarkedWhereverTheyRunAndBlueOnlyThere) {
  const RangeOf hyperbola = [](const Square& s) {
    const Range x = SquareRange(s.x0, s.x1), y = SquareRange(s.y0, s.y1);
    return Range{x.lo / 4 - y.hi / 4 - 1, x.hi / 4 - y.lo / 4 - 1};
  };
  const RangeOf parabola = [](const Square& s) {
    const Range y = SquareRange(s.y0, s.y1);
    return Range{s.x0 - y.hi, s.x1 - y.lo};
  };
  const RangeOf tinyCircle = [](const Square& s) {
    const Range x = SquareRange(s.x0, s.x1), y = SquareRange(s.y0, s.y1);
    return Range{x.lo + y.lo - 0.0001L, x.hi + y.hi - 0.0001L};
  };
  const struct {
    const char* equation;
    RangeOf range;
    double zoom;
    int line = __builtin_LINE();
  } rows[] = {
      {"X*X+Y*Y-4", Circle, 1.0},
      {"X^2/9+Y^2/4-1", Ellipse, 1.0},
      {"X-Y", [](const Square& s) { return Range{s.x0 - s.y1, s.x1 - s.y0}; }, 1.0},
      {"X-1", [](const Square& s) { return Range{s.x0 - 1, s.x1 - 1}; }, 1.0},
      {"Y-1", [](const Square& s) { return Range{s.y0 - 1, s.y1 - 1}; }, 1.0},
      {"X^2/4-Y^2/4-1", hyperbola, 1.0},
      {"X-Y^2", parabola, 1.0},
      {"X*X+Y*Y-0.0001", tinyCircle, 1.0},
      {"X*X+Y*Y-4", Circle, test::Presses(10, 0)},
      {"X*X+Y*Y-4", Circle, test::Presses(0, 10)},
      {"X*X+Y*Y-4", Circle, test::Presses(7, 0)},
      {"X*X+Y*Y-4", Circle, test::Presses(0, 3)},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE("row at line " + std::to_string(row.line) + ": " + row.equation);
    const Verdicts drawn = Draw(row.equation, row.zoom);
    ASSERT_TRUE(drawn.summary.Unverifiable.empty());
    int curvePixels = 0;
    int undecided = 0;
    int blue = 0;
    ForEachPixel(drawn, [&](int c, int r, const Square& square, QRgb colour) {
      const Range range = row.range(square);
      curvePixels += !ClearlyMisses(range);
      undecided += IsOrange(colour);
      blue += IsBlue(colour);
      if (ClearlyMeets(range)) {
        EXPECT_TRUE(IsBlue(colour) || IsOrange(colour)) << Pixel(c, r) << " left out";
      }
      if (IsBlue(colour)) {
        EXPECT_FALSE(ClearlyMisses(range)) << Pixel(c, r) << " blue without the curve";
      }
    });
    EXPECT_GT(blue, 0);
    EXPECT_EQ(undecided, 0) << undecided << " undecided of " << curvePixels;
  }
}

// A double root never changes sign: its pixels can only be undecided, or
// blue where a point of the circle was met exactly; the only such doubles
// are (±2, 0) and (0, ±2), since no Pythagorean triple has a power of two as
// its hypotenuse.
TEST_F(VerifiedTracer, DoubleRootIsUndecidedWhereTheCircleRunsAndNowhereElse) {
  const Verdicts drawn = Draw("(X*X+Y*Y-4)^2");
  int marked = 0;
  ForEachPixel(drawn, [&](int c, int r, const Square& square, QRgb colour) {
    const Range range = Circle(square);
    const bool isMarked = IsBlue(colour) || IsOrange(colour);
    marked += isMarked;
    if (ClearlyMeets(range)) {
      EXPECT_TRUE(isMarked) << Pixel(c, r) << " left out";
    }
    if (ClearlyMisses(range)) {
      EXPECT_FALSE(isMarked) << Pixel(c, r) << " marked off the circle";
    }
    if (IsBlue(colour)) {
      const bool holdsExactPoint = (square.x0 <= 0 && 0 <= square.x1) || (square.y0 <= 0 && 0 <= square.y1);
      EXPECT_TRUE(holdsExactPoint) << Pixel(c, r) << " blue without an exact point";
    }
  });
  EXPECT_GT(marked, 700);
}

TEST_F(VerifiedTracer, SinglePointMarksOnlyThePixelsAtTheOrigin) {
  const Verdicts drawn = Draw("X*X+Y*Y");
  int marked = 0;
  ForEachPixel(drawn, [&](int c, int r, const Square& square, QRgb colour) {
    if (!IsBlue(colour) && !IsOrange(colour)) return;
    ++marked;
    EXPECT_LE(Origin(square).lo, Margin) << Pixel(c, r) << " does not touch the origin";
  });
  EXPECT_GE(marked, 1);
  EXPECT_LE(marked, 4);
}

// Poles and jumps where the equation has no solution: the sign changes, but
// F is not continuous there, so nothing may be shown as proven.
TEST_F(VerifiedTracer, NoSolutionNoBluePixel) {
  for (const char* equation : {"1/X", "SGN(X)-0.5", "[X]-0.5"}) {
    SCOPED_TRACE(equation);
    EXPECT_TRUE(PixelsOf(Draw(equation).image, Blue).empty());
  }
}

// The curve Y = TAN(X) leaves the view long before a pole, so no pixel of a
// pole's column holds a point of it.
TEST_F(VerifiedTracer, TangentPoleColumnsHoldNoBluePixel) {
  const Verdicts drawn = Draw("TAN(X)-Y");
  int poleColumns = 0;
  int blueOnCurve = 0;
  ForEachPixel(drawn, [&](int c, int r, const Square& square, QRgb colour) {
    const long double pi = std::numbers::pi_v<long double>;
    const long double k = std::floor((square.x1 - pi / 2) / pi);
    const long double pole = pi / 2 + k * pi;
    const bool poleColumn = square.x0 < pole - Margin && pole + Margin < square.x1;
    if (r == 1) poleColumns += poleColumn;
    if (!IsBlue(colour)) return;
    ++blueOnCurve;
    if (!poleColumn) return;
    // Left of the pole TAN rises from tan(x0) to +inf, right of it from -inf.
    const bool crosses = square.y1 >= std::tan(square.x0) - Margin || square.y0 <= std::tan(square.x1) + Margin;
    EXPECT_TRUE(crosses) << Pixel(c, r) << " blue on a pole column";
  });
  EXPECT_EQ(poleColumns, 4);
  EXPECT_GT(blueOnCurve, 300);
}

// Drawings that once went wrong: where the computed F has a curve, every
// column keeps a pixel of it; where F has no value at all, nothing is blue.
TEST_F(VerifiedTracer, CasesThatOnceWentWrong) {
  const std::string nines(400, '9');  // reads as infinity
  const std::string nan = "(1/0.5^1074)-(1/0.5^1074)";
  enum Expect { EveryColumnBlue, EveryColumnMarked, NoBlue };
  struct Row {
    FieldValues fields;
    double zoom;
    Expect expect;
    int line = __builtin_LINE();
  };
  const Row rows[] = {
      // 1~2^53 is 0: the line Y = 0.3
      {{"Y-0.3-(1~9007199254740992)"}, 1, EveryColumnBlue},
      // 2 > NaN is 2: the line Y = 2
      {{"Y-(2>SIN(P))", nan, "1", "1"}, 1, EveryColumnBlue},
      // SGN(inf) < 3 is 3, and the computed line is Y = 0.3; in exact
      // arithmetic X/0.5^1074 is finite and SGN of it 1: nothing is proven
      {{"Y-0.3+(SGN(X/0.5^1074)<3)-3"}, 1, EveryColumnMarked},
      // 1 to an infinite power is NaN: no curve
      {{"1^" + nines + "-Y"}, 1, NoBlue},
      // no coordinates: nothing proven
      {{"X*X+Y*Y-4"}, 1e308, NoBlue},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("row at line " + std::to_string(row.line) + ": " + row.fields.Equation);
    ScriptedPlatform platform(row.fields);
    const Verdicts drawn = Draw(platform, 0, 100, 100, row.zoom);
    if (row.expect == NoBlue) {
      EXPECT_TRUE(PixelsOf(drawn.image, Blue).empty());
      continue;
    }
    for (int c = 1; c <= 100; ++c) {
      bool found = false;
      for (int r = 1; r <= 100; ++r) {
        const QRgb colour = At(drawn.image, c, r);
        found = found || IsBlue(colour) || (row.expect == EveryColumnMarked && IsOrange(colour));
      }
      EXPECT_TRUE(found) << "column " << c;
    }
  }
}

// F computed exactly 0 at a point of a pixel proves it, jump or not: the
// lattice F is 0 on the unit cells whose integer corner (a, b) has a whole
// a^2 + b^2, and no other cell holds a zero of F computed or exact.
TEST_F(VerifiedTracer, ExactZerosProveThePixelWhereFJumps) {
  const Verdicts constant = Draw("[SQRT(25+X*0)]-5", 0.05);
  EXPECT_EQ(PixelsOf(constant.image, Blue).size(), 755u * 681u);

  const Verdicts lattice = Draw("[X]*[X]+[Y]*[Y]-[SQRT([X]*[X]+[Y]*[Y])]*[SQRT([X]*[X]+[Y]*[Y])]");
  int insideZeroCells = 0;
  ForEachPixel(lattice, [&](int c, int r, const Square& square, QRgb colour) {
    const long double a = std::floor(square.x0), b = std::floor(square.y0);
    if (square.x1 >= a + 1 - Margin || square.y1 >= b + 1 - Margin) return;  // across a cell's edge
    const long double root = std::floor(std::sqrt(a * a + b * b) + 0.5L);
    const bool zeroCell = root * root == a * a + b * b;
    insideZeroCells += zeroCell;
    EXPECT_EQ(IsBlue(colour), zeroCell) << Pixel(c, r);
    EXPECT_FALSE(IsOrange(colour)) << Pixel(c, r);
  });
  EXPECT_GT(insideZeroCells, 100000);
}

TEST_F(VerifiedTracer, WhatCannotBeVerifiedIsRefusedBeforeAnythingIsRead) {
  const struct {
    const char* equation;
    const char* name;
  } rows[] = {
      {"X*X+Y*Y-MCARLO(4)", "MCARLO"}, {"X*X+Y*Y-TIME(4)", "TIME"}, {"X*X+Y*Y-TI(4)", "TIME"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.equation);
    EXPECT_EQ(Unverifiable(row.equation), row.name);
    Globals().ParamP = 7;
    ScriptedPlatform platform({row.equation, "1", "4", "0", true});
    const Verdicts drawn = Draw(platform);
    EXPECT_EQ(drawn.summary.Unverifiable, row.name);
    EXPECT_EQ(drawn.summary.Curves, 0);
    EXPECT_TRUE(PixelsOf(drawn.image, qRgb(255, 255, 255)).size() == 755u * 681u) << "something was drawn";
    EXPECT_EQ(Globals().ParamP, 7);
    EXPECT_EQ(platform.Fields().ParamStep, "0");

    ScriptedPlatform window({row.equation});
    const Drawing drawing =
        RunDrawing(window, Globals(), {.Size = QSize(755, 681), .Options = {.Verified = true}});
    EXPECT_TRUE(drawing.Image.isNull());
    EXPECT_EQ(window.presents, 0);
    EXPECT_EQ(drawing.Trace.Unverifiable, row.name);
  }
  EXPECT_EQ(UnverifiableReason("MCARLO"), "MCARLO cannot be verified");
  EXPECT_EQ(UnverifiableReason(";"), "\";\" cannot be verified");
  EXPECT_EQ(Unverifiable("X*X+Y*Y-4"), "");
  EXPECT_EQ(Unverifiable(""), "");
}

// The fields, the family loop and P after the drawing are those of the
// sign-change tracer, whose own tests pin them down.
TEST_F(VerifiedTracer, FieldsAndFamiliesAsTheSignChangeTracer) {
  const FieldValues rows[] = {
      {"X-Y", "1", "4", "1", false},     {"X-Y", "1", "4", "1", true},        {"X-Y", "0", "1", "0.1", true},
      {"X-Y", "1", "1.2", "0", true},    {"X-Y", "P+1", "P+2", "1", true},    {"X-Y", "3", "1", "1", true},
      {"", "2", "4", "0", true},         {"X-Y", "0-1E300*1E300", "4", "1", true},
      // ";" carries P on from sample to sample in the sign-change drawing
      {"Y-P+(X;10)*0", "1", "3", "1", true},  {"Y-P+(X;10)*0", "1", "3", "1", false},
      {"Y-P+(X;P+0.001)*0", "1", "30", "1", true}, {"Y-F4(X;P)", "1", "3", "1", true},
  };
  for (const FieldValues& fields : rows) {
    SCOPED_TRACE(fields.Equation + ", " + fields.ParamStart + " to " + fields.ParamEnd + " by " + fields.ParamStep);
    Globals().UserFunctions = {"", "", "", "Q*0;P+2", ""};
    ScriptedPlatform fast(fields);
    Globals().ParamP = 5;
    DrawContext context = MakeContext(fast, 60, 40);
    const TraceSummary expected = TraceCurves(context);
    const double pAfter = Globals().ParamP;

    ScriptedPlatform verified(fields);
    Globals().ParamP = 5;
    const TraceSummary summary = Draw(verified, 0, 60, 40).summary;
    EXPECT_EQ(verified.curveValues, fast.curveValues);
    EXPECT_EQ(summary.Curves, expected.Curves);
    EXPECT_EQ(summary.Step, expected.Step);
    EXPECT_EQ(Globals().ParamP, pAfter);
    EXPECT_EQ(verified.Fields().ParamStep, fast.Fields().ParamStep);
  }
}

// A family draws every curve into the same image; a pixel proven on one of
// them stays blue.
TEST_F(VerifiedTracer, FamilyOfCircles) {
  ScriptedPlatform platform({"X*X+Y*Y-P*P", "1", "3", "1", true});
  const Verdicts drawn = Draw(platform);
  EXPECT_EQ(drawn.summary.Curves, 3);
  for (const long double radius : {1.0L, 2.0L, 3.0L}) {
    ForEachPixel(drawn, [&](int c, int r, const Square& square, QRgb colour) {
      const Range range = Circle(square);
      const Range scaled{range.lo + 4 - radius * radius, range.hi + 4 - radius * radius};
      if (ClearlyMeets(scaled)) {
        EXPECT_TRUE(IsBlue(colour) || IsOrange(colour)) << Pixel(c, r);
      }
    });
  }
}

struct Outcome {
  QImage image;
  TraceSummary summary;
  double p;
  int eventRounds;
  int presents;
};

Outcome DrawWith(const FieldValues& fields, int threads, int stopAtRound) {
  Globals().ParamP = 0;
  ScriptedPlatform platform(fields);
  if (stopAtRound > 0) {
    platform.tick = true;
    platform.onEvents = [&](int round) {
      if (round == stopAtRound) DrawingIdle = 1;
    };
  }
  DrawingIdle = 0;
  DrawContext context = MakeContext(platform);
  Outcome run;
  run.summary = TraceVerified(context, threads);
  DrawingIdle = 1;
  run.image = context.OffscreenImage;
  run.p = Globals().ParamP;
  run.eventRounds = platform.eventRounds;
  run.presents = platform.presents;
  return run;
}

// Every thread count leaves the same picture, summary and P, also when a
// stop request ends the drawing part of the way through.
TEST_F(VerifiedTracer, SameResultForAnyNumberOfThreads) {
  const struct {
    FieldValues fields;
    int stopAtRound;
  } rows[] = {
      {{"TAN(X)-Y"}, 0},
      {{"(X*X+Y*Y)^2-2*P*P*(X*X-Y*Y)", "0.5", "1.5", "0.5", true}, 0},
      {{"X*X+Y*Y-P*P", "1", "3", "1", true}, 40},
      {{"X*X+Y*Y-P*P", "1", "3", "1", true}, 1},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.fields.Equation + ", stop at round " + std::to_string(row.stopAtRound));
    const Outcome one = DrawWith(row.fields, 1, row.stopAtRound);
    EXPECT_EQ(one.summary.Stopped, row.stopAtRound > 0);
    for (const int threads : {2, 3}) {
      const Outcome many = DrawWith(row.fields, threads, row.stopAtRound);
      EXPECT_TRUE(many.image == one.image) << threads << " threads";
      EXPECT_EQ(many.summary.Curves, one.summary.Curves);
      EXPECT_EQ(many.summary.Evaluations, one.summary.Evaluations);
      EXPECT_EQ(many.summary.Stopped, one.summary.Stopped);
      EXPECT_EQ(many.p, one.p);
      EXPECT_EQ(many.eventRounds, one.eventRounds);
      EXPECT_EQ(many.presents, one.presents);
    }
  }
}

TEST_F(VerifiedTracer, StopLeavesTheCurveBeingDrawnAsP) {
  const Outcome stopped = DrawWith({"X*X+Y*Y-P*P", "1", "3", "1", true}, 0, 1);
  EXPECT_TRUE(stopped.summary.Stopped);
  EXPECT_EQ(stopped.summary.Curves, 1);
  EXPECT_EQ(stopped.p, 1);
  EXPECT_EQ(stopped.eventRounds, 1);
  EXPECT_EQ(stopped.presents, 0);
}

// Without ticks no half second passes: no event processing, no present.
TEST_F(VerifiedTracer, RefreshAtMostEveryHalfSecond) {
  const Outcome run = DrawWith({"X*X+Y*Y-4"}, 0, 0);
  EXPECT_FALSE(run.summary.Stopped);
  EXPECT_EQ(run.eventRounds, 0);
  EXPECT_EQ(run.presents, 0);
}

}  // namespace
}  // namespace orvana
