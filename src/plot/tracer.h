// Draws the curves 0 = F(X, Y) by sampling the sign of F on the pixel raster.
#pragma once

#include <QImage>
#include <cstdint>
#include <string>

#include "plot/draw_context.h"

namespace orvana {

// Sample indices (columns 1..W, rows 1..H), not pixel coordinates. Starts
// empty, with the minimum above the maximum.
struct HitBox {
  std::int32_t MinColumn = 1000;
  std::int32_t MaxColumn = -1000;
  std::int32_t MinRow = 1000;
  std::int32_t MaxRow = -1000;
};

// What one run of TraceCurves did, for reports.
struct TraceSummary {
  HitBox LastHitBox;             // after the last curve's column pass
  std::int64_t Curves = 0;       // curves begun
  double Step = 0;               // the step used, after its replacement
  std::int64_t Evaluations = 0;  // samples taken
  std::int64_t Proven = 0;       // of those, signs taken from an enclosure
  bool Stopped = false;
  // A verified drawing refused: what in the equation cannot be verified,
  // as the language spells it ("MCARLO", ";", ...). Nothing was done.
  std::string Unverifiable;
};

// How the samples are computed; the result is the same either way. The
// defaults are the fastest.
struct TraceOptions {
  bool Compiled = true;  // false: the equation text is read anew for every sample
  // Compiled equations without side effects: the samples of a line in blocks,
  // each step over a whole block.
  bool Blocks = true;
  // 0: one per core. Equations with side effects (";", MCARLO, F1..F5)
  // always run in sample order on one thread.
  int Threads = 0;
  // Every pixel proven on the curve, proven off it, or shown as undecided;
  // the equation is read as intervals and Compiled does not apply.
  bool Verified = false;
  // Equations without side effects: samples whose sign an enclosure of the
  // equation proves are taken without evaluating them. The image, P, VarQ,
  // EvalError and the evaluation count stay those of a drawing that
  // evaluates every sample.
  bool Cull = true;
};

// Starts the drawing threads and readies the tracer's records and buffers
// for a surface of the given size (see PrepareDrawings).
void PrepareTracing(int width, int height);

// Marks the curve pixels in the context's image by the signs of the samples
// (TraceOptions::Verified does not apply); returns when done, on a stop
// request or at once for an empty equation.
TraceSummary TraceCurves(DrawContext& context, const TraceOptions& options = {});

}  // namespace orvana
