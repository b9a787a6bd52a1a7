// The fast tracer (compiled equation, every core) against the reference
// (the text read anew for every sample, one thread): the same image, HitBox,
// P, Q, error code, draws and evaluation count for every preset, single and
// as a family, at several zooms, and the same state after a stop.
#include <bit>
#include <gtest/gtest.h>
#include <string>

#include "plot/presets.h"
#include "plot/tracer.h"
#include "trace_outcome.h"

namespace orvana {
namespace {

using test::Draw;
using test::DrawingSetup;
using test::ExpectSame;
using test::Outcome;

constexpr TraceOptions Reference{.Compiled = false, .Threads = 1, .Cull = false};
// Two workers even on a machine with one core, three for an uneven split.
constexpr TraceOptions TwoThreads{.Compiled = true, .Threads = 2};
constexpr TraceOptions ThreeThreads{.Compiled = true, .Threads = 3};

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
                    .zoom = test::Presses(zoom.in, zoom.out)};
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

// A column pass that marks nothing hands every row to the row pass.
TEST(ParallelTracer, RowsOverTheWholeSurface) {
  for (const char* equation : {"X-1", "Y*0-1", "X*X+Y*Y-4"}) {
    SCOPED_TRACE(equation);
    ExpectSameAsReference({.fields = {equation, "1", "1", "1", false}});
  }
}

// A family of an equation that reads no P repeats its first curve; these
// read P, some only as a function's second value, and draw every curve.
TEST(ParallelTracer, FamiliesRepeatOnlyCurvesThatCannotDiffer) {
  const char* equations[] = {"X*X+Y*Y-4", "LOG(X*X+2)-Y", "WP(X*X+2)-Y", "EXPP(X)-Y", "BETA(X*X+1)-Y", "P*X-Y"};
  for (const char* equation : equations) {
    SCOPED_TRACE(equation);
    ExpectSameAsReference({.fields = {equation, "1", "3", "0.5", true}, .width = 151, .height = 137});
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
