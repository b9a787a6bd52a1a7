// The curves of a family as the sign-change drawing steps through them,
// for equations that may store into P: there a ";" carries P on from
// sample to sample, and the next curve starts from what the last sample
// left, so only that drawing's own sequence of samples tells which curves
// it draws and the P it ends with.
#pragma once

#include <vector>

#include "plot/draw_context.h"

namespace orvana {

struct SampledFamily {
  std::vector<double> CurveP;  // P at the start of each curve
  double PAfter = 0;           // P the drawing leaves
  bool Stopped = false;
};

// Runs the sign-change drawing of the context's fields into an image of
// its own, shown to no one; stop requests reach it as they reach any
// drawing. The context's P, VarQ and EvalError are left as they were.
SampledFamily SampleFamily(DrawContext& context);

}  // namespace orvana
