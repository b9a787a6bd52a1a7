// The fast tracer (compiled equation, every core) against the reference
// (the text read anew for every sample, one thread): the same image, HitBox,
// P, Q, error code, draws and evaluation count for every preset, single and
// as a family, at several zooms, and the same state after a stop.
#include <bit>
#include <gtest/gtest.h>
#include <string>

#include "elementary/extended.h"
#include "interp/fktint.h"
#include "plot/presets.h"
#include "plot/tracer.h"
#include "plot_fixture.h"

namespace orvana {
namespace {

using test::ScriptedPlatform;

constexpr TraceOptions Reference{.Compiled = false, .Threads = 1};
// Two workers even on a machine with one core, three for an uneven split.
constexpr TraceOptions TwoThreads{.Compiled = true, .Threads = 2};
constexpr TraceOptions ThreeThreads{.Compiled = true, .Threads = 3};

struct Outcome {
  QImage image;
  TraceSummary summary;
  double p = 0;
  double q = 0;
  std::uint8_t error = 0;
  std::uint32_t seed = 0;
  int eventRounds = 0;
  int presents = 0;
};

struct DrawingSetup {
  FieldValues fields;
  int width = 755;
  int height = 681;
  int zoomIn = 0;
  int zoomOut = 0;
  int stopAtRound = 0;  // 0: no stop; otherwise events run at every check
  bool idleFromStart = false;
};

// Every run starts from the same program state.
Outcome Draw(const DrawingSetup& setup, const TraceOptions& options) {
  InterpreterGlobals g;
  g.ParamP = 0.5;
  g.VarQ = 0;
  g.EvalError = 0;
  g.RandomSeed = 4711;
  ScriptedPlatform platform(setup.fields);
  if (setup.stopAtRound > 0) {
    platform.tick = true;
    platform.onEvents = [&](int round) {
      if (round == setup.stopAtRound) DrawingIdle = 1;
    };
  }
  DrawContext context =
      test::MakeContext(platform, setup.width, setup.height, test::Presses(setup.zoomIn, setup.zoomOut), g);
  DrawingIdle = setup.idleFromStart ? 1 : 0;
  Outcome out;
  out.summary = TraceCurves(context, options);
  DrawingIdle = 1;
  out.image = context.OffscreenImage;
  out.p = g.ParamP;
  out.q = g.VarQ;
  out.error = g.EvalError;
  out.seed = g.RandomSeed;
  out.eventRounds = platform.eventRounds;
  out.presents = platform.presents;
  return out;
}

void ExpectSame(const Outcome& fast, const Outcome& reference) {
  EXPECT_TRUE(fast.image == reference.image) << "images differ";
  const HitBox& a = fast.summary.LastHitBox;
  const HitBox& b = reference.summary.LastHitBox;
  EXPECT_EQ(a.MinColumn, b.MinColumn);
  EXPECT_EQ(a.MaxColumn, b.MaxColumn);
  EXPECT_EQ(a.MinRow, b.MinRow);
  EXPECT_EQ(a.MaxRow, b.MaxRow);
  EXPECT_EQ(fast.summary.Curves, reference.summary.Curves);
  EXPECT_EQ(fast.summary.Evaluations, reference.summary.Evaluations);
  EXPECT_EQ(fast.summary.Stopped, reference.summary.Stopped);
  EXPECT_TRUE(SameBits(fast.p, reference.p)) << fast.p << " against " << reference.p;
  EXPECT_TRUE(SameBits(fast.q, reference.q)) << fast.q << " against " << reference.q;
  EXPECT_EQ(fast.error, reference.error);
  EXPECT_EQ(fast.seed, reference.seed);
  EXPECT_EQ(fast.eventRounds, reference.eventRounds);
  EXPECT_EQ(fast.presents, reference.presents);
}

void ExpectSameAsReference(const DrawingSetup& setup, const TraceOptions& options = {}) {
  ExpectSame(Draw(setup, options), Draw(setup, Reference));
}

struct Zoom {
  const char* name;
  int in;
  int out;
};
constexpr Zoom Zooms[] = {{"zoom 1", 0, 0}, {"10 in", 10, 0}, {"10 out", 0, 10}};

bool AtFullSize(std::string_view name) {
  return name == "Kreis" || name == "Quartik-Eikurve" || name == "Bernoullische Lemniskate" ||
         name == "Quadratrix des Dinostratus";
}

// A small surface keeps the reference affordable for 78 presets; a few run
// at the window's size at zoom 1.
TEST(ParallelTracer, EveryPresetSingleAndAsAFamilyAtThreeZooms) {
  for (const Preset& preset : Presets) {
    for (const bool family : {false, true}) {
      for (const Zoom& zoom : Zooms) {
        const bool full = AtFullSize(preset.Name) && zoom.in == 0 && zoom.out == 0;
        SCOPED_TRACE(std::string(preset.Name) + (family ? ", family P 1..3" : ", P 1") + ", " + zoom.name);
        DrawingSetup setup{.fields = {std::string(preset.Equation), "1", "3", "1", family},
                    .width = full ? 755 : 101,
                    .height = full ? 681 : 91,
                    .zoomIn = zoom.in,
                    .zoomOut = zoom.out};
        ExpectSameAsReference(setup);
      }
    }
  }
}

// These stay on one thread in sample order; the compiled form must still
// write P and draw exactly as the reading does.
TEST(ParallelTracer, SideEffectsKeepTheSampleOrder) {
  const char* equations[] = {"X*X+Y*Y-4;1", "X*X+Y*Y-MCARLO(4)", "X*X+Y*Y-4+P*0;P+0.001", "F1(X)+Y"};
  for (const char* equation : equations) {
    SCOPED_TRACE(equation);
    ExpectSameAsReference({.fields = {equation, "1", "1.01", "1", true}, .width = 121, .height = 101});
  }
}

TEST(ParallelTracer, WorkerCountsSplitTheLinesAlike) {
  for (const TraceOptions& options : {TwoThreads, ThreeThreads, TraceOptions{.Compiled = false, .Threads = 2}}) {
    SCOPED_TRACE(options.Threads);
    ExpectSameAsReference({.fields = {"(X*X+Y*Y)^2-2*P*P*(X*X-Y*Y)", "1", "2", "0.5", true}}, options);
  }
}

// A checkerboard of curves: every column and row crosses it dozens of times,
// more marks than a line's record holds.
TEST(ParallelTracer, LinesWithManyMarks) {
  for (const TraceOptions& options : {TwoThreads, ThreeThreads}) {
    SCOPED_TRACE(options.Threads);
    ExpectSameAsReference({.fields = {"SIN(8*X)*SIN(8*Y)", "1", "1", "1", false}}, options);
  }
}

// Every refresh check processes events here, so the stop lands on a chosen
// line: in the column pass, on its last column, inside the row pass, and in
// the second curve of a family.
TEST(ParallelTracer, StopLeavesWhatTheSequentialTracerLeaves) {
  const int rounds[] = {1, 2, 150, 754, 755, 756, 900, 1300};
  for (const int round : rounds) {
    SCOPED_TRACE("stop at event round " + std::to_string(round));
    ExpectSameAsReference({.fields = {"X*X+Y*Y-4", "1", "2", "1", true}, .stopAtRound = round}, TwoThreads);
  }
}

// Samples left of X = 1 are quick; from X = 1 on each one would multiply
// two billion times, and a stop already requested interrupts the first of
// them. The columns before it, and the samples of its column before it, stay.
TEST(ParallelTracer, InterruptedEvaluationEndsThePassInSampleOrder) {
  const DrawingSetup setup{.fields = {"1.0000000001^(2000000000*(([X]>0)<1))-Y-3", "1", "1", "1", false},
                    .width = 151,
                    .height = 137,
                    .idleFromStart = true};
  for (const TraceOptions& options : {TwoThreads, ThreeThreads}) {
    SCOPED_TRACE(options.Threads);
    const Outcome fast = Draw(setup, options);
    EXPECT_TRUE(fast.summary.Stopped);
    EXPECT_GT(fast.summary.Evaluations, 1);
    ExpectSame(fast, Draw(setup, Reference));
  }
}

}  // namespace
}  // namespace orvana
