// A drawing's whole observable outcome (image, summary, the interpreter's
// state, the window's calls), for comparing two ways of tracing it.
#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <cstdint>

#include "elementary/extended.h"
#include "interp/fktint.h"
#include "plot/tracer.h"
#include "plot_fixture.h"

namespace orvana::test {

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
  double zoom = 1.0;
  int stopAtRound = 0;  // 0: no stop; otherwise events run at every check
  bool idleFromStart = false;
  double startP = 0.5;  // P before the drawing, which a start field "P" reads
};

// Every run starts from the same program state.
inline Outcome Draw(const DrawingSetup& setup, const TraceOptions& options) {
  InterpreterGlobals g;
  g.ParamP = setup.startP;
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
  DrawContext context = MakeContext(platform, setup.width, setup.height, setup.zoom, g);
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

inline void ExpectSame(const Outcome& fast, const Outcome& reference) {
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

}  // namespace orvana::test
