// The visible world rectangle and the mapping from world to pixel.
#pragma once

#include <cstdint>

#include "plot/draw_context.h"

namespace orvana {

// Changed only by the window's zoom buttons; never zero or negative.
extern double ZoomFactor;
// Written only by SetUpViewport.
extern double ViewXMin, ViewXMax, ViewYMin, ViewYMax, ViewXRange, ViewYRange;

// One press of the zoom buttons. The factor 1.1 is an extended constant, so
// the quotient is rounded once, from long double.
void ZoomIn();
void ZoomOut();

// Nearest integer, ties to even, clamped to the int32 range; NaN has no
// pixel and gives 0, which keeps later integer arithmetic in range.
std::int32_t RoundToInt32(long double value);

// Reads the surface size from the context's image (the surface's size).
void SetUpViewport(DrawContext& context, double xLow, double xHigh);
std::int32_t WorldToPixelX(const DrawContext& context, double x);
std::int32_t WorldToPixelY(const DrawContext& context, double y);

}  // namespace orvana
