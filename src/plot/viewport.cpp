#include "plot/viewport.h"

#include <cmath>
#include <limits>

namespace orvana {

double ZoomFactor = 1.0;
double ViewXMin = 0, ViewXMax = 0, ViewYMin = 0, ViewYMax = 0;
double ViewXRange = 0, ViewYRange = 0;

void ZoomIn() { ZoomFactor = ZoomFactor / 1.1L; }

void ZoomOut() { ZoomFactor = ZoomFactor * 1.1L; }

std::int32_t RoundToInt32(long double value) {
  using Limits = std::numeric_limits<std::int32_t>;
  if (std::isnan(value)) return 0;
  const long double rounded = std::nearbyint(value);
  if (rounded <= Limits::min()) return Limits::min();
  if (rounded >= Limits::max()) return Limits::max();
  return static_cast<std::int32_t>(rounded);
}

// Every right-hand side runs in long double and is rounded once when stored:
// that is what puts x = 6 on column 755 and OriginRow on the tie 340.5.
void SetUpViewport(DrawContext& context, double xLow, double xHigh) {
  context.SurfaceWidth = context.OffscreenImage.width();
  context.SurfaceHeight = context.OffscreenImage.height();
  const long double w = context.SurfaceWidth;
  const long double h = context.SurfaceHeight;
  ViewXMax = static_cast<long double>(xHigh) * ZoomFactor;
  ViewXMin = static_cast<long double>(xLow) * ZoomFactor;
  ViewYMax = h / w * ViewXMax;
  ViewYMin = h / w * ViewXMin;
  ViewXRange = static_cast<long double>(ViewXMax) - ViewXMin;
  ViewYRange = static_cast<long double>(ViewYMax) - ViewYMin;
  context.PixelsPerUnitX = w / ViewXRange;
  context.PixelsPerUnitY = h / ViewYRange;
  context.OriginColumn =
      RoundToInt32(-static_cast<long double>(ViewXMin) * w / (static_cast<long double>(ViewXMax) - ViewXMin));
  context.OriginRow =
      RoundToInt32(h * ViewYMin / (static_cast<long double>(ViewYMax) - ViewYMin) + h);
}

std::int32_t WorldToPixelX(const DrawContext& context, double x) {
  return RoundToInt32(static_cast<long double>(x) * context.PixelsPerUnitX + context.OriginColumn);
}

std::int32_t WorldToPixelY(const DrawContext& context, double y) {
  return RoundToInt32(-static_cast<long double>(y) * context.PixelsPerUnitY + context.OriginRow);
}

}  // namespace orvana
