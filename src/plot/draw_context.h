// The record of one drawing, shared by the viewport, the axes and the tracer.
#pragma once

#include <QImage>
#include <cstdint>

namespace orvana {

class Platform;

struct DrawContext {
  Platform& Window;
  std::int32_t SurfaceWidth = 0;
  std::int32_t SurfaceHeight = 0;
  double PixelsPerUnitX = 0;
  double PixelsPerUnitY = 0;
  std::int32_t OriginColumn = 0;
  std::int32_t OriginRow = 0;
  QImage OffscreenImage{};
  std::int64_t RefreshInterval = 0;  // counter ticks in half a second
  std::int64_t LastRefresh = 0;
};

}  // namespace orvana
