// Culling against evaluating every sample: every preset, at three zooms and
// as a family, and equations from the regions where enclosures are hard
// (huge and subnormal values, NaN, infinities, views beyond the doubles)
// give the same image, HitBox, P, Q, error code, seed, evaluation count and
// window calls; so do stops.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "plot/presets.h"
#include "plot/tracer.h"
#include "trace_outcome.h"

namespace orvana {
namespace {

using test::Draw;
using test::DrawingSetup;
using test::ExpectSame;

constexpr TraceOptions Uncut{.Threads = 1, .Cull = false};
constexpr TraceOptions CulledOptions[] = {{.Threads = 1, .Cull = true}, {.Threads = 2, .Cull = true}};

void ExpectCullingChangesNothing(const DrawingSetup& setup) {
  const test::Outcome reference = Draw(setup, Uncut);
  for (const TraceOptions& culled : CulledOptions) {
    SCOPED_TRACE(std::to_string(culled.Threads) + " thread(s)");
    ExpectSame(Draw(setup, culled), reference);
  }
}

TEST(Culling, ProvesMostSamplesOfACircle) {
  const test::Outcome culled = Draw({.fields = {"X*X+Y*Y-4"}}, {.Threads = 1, .Cull = true});
  EXPECT_GT(culled.summary.Proven, culled.summary.Evaluations * 4 / 5);
  EXPECT_EQ(Draw({.fields = {"X*X+Y*Y-4"}}, Uncut).summary.Proven, 0);
}

TEST(Culling, EveryPresetAtTheWindowsSize) {
  for (const Preset& preset : Presets) {
    SCOPED_TRACE(std::string(preset.Name));
    ExpectCullingChangesNothing({.fields = {std::string(preset.Equation), "1", "1", "1", false}});
  }
}

TEST(Culling, EveryPresetAtThreeZoomsAndInAFamily) {
  struct Variant {
    const char* name;
    double zoom;
    bool family;
  };
  const Variant variants[] = {{"10 in", test::Presses(10, 0), false},
                              {"10 out", test::Presses(0, 10), false},
                              {"family P 1..3", 1.0, true}};
  for (const Preset& preset : Presets) {
    for (const Variant& variant : variants) {
      SCOPED_TRACE(std::string(preset.Name) + ", " + variant.name);
      ExpectCullingChangesNothing({.fields = {std::string(preset.Equation), "1", "3", "1", variant.family},
                                   .width = 201,
                                   .height = 181,
                                   .zoom = variant.zoom});
    }
  }
}

struct AwkwardRow {
  const char* file;
  int line;
  std::string equation;
  double startP = 1;
  double zoom = 1;
};

#define ROW(...) AwkwardRow{__FILE__, __LINE__, __VA_ARGS__}

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
const std::string Nines400(400, '9');
const std::string Tiny = "0." + std::string(322, '0') + "1";  // about 1e-323

// The regions where an enclosure is easily unsound: a binomial at 2^53, NaN,
// subnormal results, infinities and their products with 0, views whose
// coordinates overflow.
const AwkwardRow AwkwardRows[] = {
    ROW("Y-0.3-(1~9007199254740992)"),
    ROW("Y-(2>SIN(P))", NaN),
    ROW("Y-(2>SIN(P))+X", NaN),
    ROW("Y-0.3+(SGN(X/0.5^1074)<3)-3"),
    ROW("0.01^[X*10+150]-Y"),
    ROW("0.001^[X+105]-0.001^[Y+106]"),
    ROW("0.9^X-0.9^(Y*100)"),
    ROW("X^(Y*20000)-" + Tiny),
    ROW("1^" + Nines400 + "-Y"),
    ROW("(1^" + Nines400 + ")*0-Y"),
    ROW(Nines400 + "*X*0-Y"),
    ROW("X*X+Y*Y-4", 1, 1e308),
    ROW("X-Y", 1, 1e308),
    ROW("X*Y-1", 1, 1e300),
    ROW("X*X+Y*Y-4", 1, 1e-300),
    ROW("SIN(8*X)*SIN(8*Y)"),
    ROW("1"),
    ROW("0-1"),
};

TEST(Culling, AwkwardEquations) {
  for (const AwkwardRow& row : AwkwardRows) {
    SCOPED_TRACE(testing::Message() << row.file << ":" << row.line << ": " << row.equation.substr(0, 60));
    ExpectCullingChangesNothing({.fields = {row.equation, "P", "P", "1", false},
                                 .width = 301,
                                 .height = 271,
                                 .zoom = row.zoom,
                                 .startP = row.startP});
  }
}

// Every refresh check processes events here, so the stop lands on a chosen
// line: before the first column, in the column pass, on its last column,
// in the row pass and in the second curve.
TEST(Culling, StopsLandAlike) {
  for (const int round : {1, 2, 150, 755, 756, 900, 1300}) {
    SCOPED_TRACE("stop at event round " + std::to_string(round));
    ExpectCullingChangesNothing({.fields = {"X*X+Y*Y-4", "1", "2", "1", true}, .stopAtRound = round});
  }
}

// A stop already requested interrupts the first slow evaluation: from X = 1
// on every sample would multiply two billion times. Proofs there must not
// let the drawing pass it by.
TEST(Culling, PendingStopMeetsTheFirstSlowSample) {
  const DrawingSetup setup{.fields = {"1.0000000001^(2000000000*(([X]>0)<1))-Y-3", "1", "1", "1", false},
                           .width = 151,
                           .height = 137,
                           .idleFromStart = true};
  const test::Outcome reference = Draw(setup, Uncut);
  EXPECT_TRUE(reference.summary.Stopped);
  for (const TraceOptions& culled : CulledOptions) ExpectSame(Draw(setup, culled), reference);
}

}  // namespace
}  // namespace orvana
