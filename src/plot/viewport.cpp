#include "plot/viewport.h"

#include <cmath>
#include <limits>

namespace orvana {

double ZoomedIn(double zoom) { return zoom / 1.1L; }

double ZoomedOut(double zoom) { return zoom * 1.1L; }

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
void SetUpViewport(DrawContext& context, double xLow, double xHigh, const ViewSetting& setting) {
  context.SurfaceWidth = context.OffscreenImage.width();
  context.SurfaceHeight = context.OffscreenImage.height();
  const long double w = context.SurfaceWidth;
  const long double h = context.SurfaceHeight;
  WorldView& v = context.View;
  v.XMax = static_cast<long double>(xHigh) * setting.Zoom;
  v.XMin = static_cast<long double>(xLow) * setting.Zoom;
  v.YMax = h / w * v.XMax;
  v.YMin = h / w * v.XMin;
  v.XRange = static_cast<long double>(v.XMax) - v.XMin;
  v.YRange = static_cast<long double>(v.YMax) - v.YMin;
  context.PixelsPerUnitX = w / v.XRange;
  context.PixelsPerUnitY = h / v.YRange;
  context.OriginColumn =
      RoundToInt32(-static_cast<long double>(v.XMin) * w / (static_cast<long double>(v.XMax) - v.XMin));
  context.OriginRow = RoundToInt32(h * v.YMin / (static_cast<long double>(v.YMax) - v.YMin) + h);
}

std::int32_t WorldToPixelX(const DrawContext& context, double x) {
  return RoundToInt32(static_cast<long double>(x) * context.PixelsPerUnitX + context.OriginColumn);
}

std::int32_t WorldToPixelY(const DrawContext& context, double y) {
  return RoundToInt32(-static_cast<long double>(y) * context.PixelsPerUnitY + context.OriginRow);
}

}  // namespace orvana
