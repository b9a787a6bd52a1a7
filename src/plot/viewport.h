// The visible world rectangle and the mapping from world to pixel.
#pragma once

#include <cstdint>

#include "plot/draw_context.h"

namespace orvana {

// What a person chose to see; the window keeps it between drawings.
struct ViewSetting {
  double Zoom = 1.0;  // never zero or negative
};

// One press of the zoom buttons. The factor 1.1 is an extended constant, so
// the quotient is rounded once, from long double.
double ZoomedIn(double zoom);
double ZoomedOut(double zoom);

// Nearest integer, ties to even, clamped to the int32 range; NaN has no
// pixel and gives 0, which keeps later integer arithmetic in range.
std::int32_t RoundToInt32(long double value);

// Stores the view of [xLow, xHigh] times the zoom into the context, with
// the surface size read from the context's image.
void SetUpViewport(DrawContext& context, double xLow, double xHigh, const ViewSetting& setting);
std::int32_t WorldToPixelX(const DrawContext& context, double x);
std::int32_t WorldToPixelY(const DrawContext& context, double y);

}  // namespace orvana
