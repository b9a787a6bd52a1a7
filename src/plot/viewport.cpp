/*
 * Turns a zoom, a centre and a world span into the rectangle a surface shows, and maps between its
 * pixels and world points. ViewOfSetting is the common base: SetUpViewport stores its result in
 * the context with the scales and an anchor, and the pointer operations recompute it from a
 * setting without touching a context. WorldToPixelX and WorldToPixelY read those stored values, so
 * SetUpViewport has to run first. Arithmetic runs in long double, and the point where a value is
 * rounded to double is part of the result.
 */
#include "plot/viewport.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace orvana {

namespace {

// Beyond this the origin's pixel is no place to measure from: the mapping
// then measures from the view's centre.
constexpr long double FarestAnchor = 1L << 30;

// Neighbouring samples at least this many doubles apart.
constexpr double LeastSampleSpacing = 16;

// The described surface's width, which shows 12 units at zoom 1.
constexpr long double DescribedWidth = 755;

// The explicit cast also lets a result stand inside braces, where narrowing from long double would
// not compile.
double Stored(long double value) { return static_cast<double>(value); }

void SetUpAnchor(DrawContext& context, const ViewSetting& setting, long double originColumn,
                 long double originRow) {
  // Both axes must be near, or both switch to the centre. At zoom 1 and width 755, a centre at x =
  // 2e7 puts the origin near column -1.26e9, beyond 2^30.
  if (std::abs(originColumn) < FarestAnchor && std::abs(originRow) < FarestAnchor) {
    context.AnchorColumn = context.OriginColumn;
    context.AnchorRow = context.OriginRow;
    return;
  }
  const WorldView& v = context.View;
  context.AnchorX = setting.CenterX;
  context.AnchorY = setting.CenterY;
  context.AnchorColumn = RoundToInt32((setting.CenterX - static_cast<long double>(v.XMin)) * context.PixelsPerUnitX);
  context.AnchorRow = RoundToInt32((v.YMax - static_cast<long double>(setting.CenterY)) * context.PixelsPerUnitY);
}

}  // namespace

// 1510 pixels at ratio 2 give share 1 and [-6, 6]; at ratio 1 they give share 2 and [-12, 12]. The
// ratio must not be zero.
ViewSpan SpanAtDescribedScale(std::int32_t pixels, double ratio) {
  const ViewSpan described;
  const long double share = pixels / (DescribedWidth * ratio);
  return {.Low = Stored(described.Low * share), .High = Stored(described.High * share)};
}

// Zoom multiplies the span, so a smaller value magnifies: from 1 to about 0.909 shows 10.9 units
// instead of 12.
double ZoomedIn(double zoom) { return zoom / 1.1L; }

double ZoomedOut(double zoom) { return zoom * 1.1L; }

std::int32_t RoundToInt32(long double value) {
  using Limits = std::numeric_limits<std::int32_t>;
  // NaN would pass both comparisons below and reach the cast, which is undefined for it.
  if (std::isnan(value)) return 0;
  const long double rounded = std::nearbyint(value);
  // Clamping comes before the cast because converting an out-of-range value is undefined;
  // infinities end here too.
  if (rounded <= Limits::min()) return Limits::min();
  if (rounded >= Limits::max()) return Limits::max();
  return static_cast<std::int32_t>(rounded);
}

// The y extent follows the stored x extent before the centre is added, so
// that with centre (0, 0) every value is the one of a view without a centre.
WorldView ViewOfSetting(double xLow, double xHigh, const ViewSetting& setting, std::int32_t w, std::int32_t h) {
  const long double aspect = static_cast<long double>(h) / w;
  const double high = static_cast<long double>(xHigh) * setting.Zoom;
  const double low = static_cast<long double>(xLow) * setting.Zoom;
  WorldView v;
  v.XMax = static_cast<long double>(setting.CenterX) + static_cast<long double>(xHigh) * setting.Zoom;
  v.XMin = static_cast<long double>(setting.CenterX) + static_cast<long double>(xLow) * setting.Zoom;
  v.YMax = setting.CenterY + aspect * high;
  v.YMin = setting.CenterY + aspect * low;
  // The ranges come from the rounded edges, not from the span, so they agree with the edges even
  // where a distant centre has swallowed low digits.
  v.XRange = static_cast<long double>(v.XMax) - v.XMin;
  v.YRange = static_cast<long double>(v.YMax) - v.YMin;
  return v;
}

// Every right-hand side runs in long double and is rounded once when stored:
// that is what puts x = 6 on column 755 and OriginRow on the tie 340.5.
void SetUpViewport(DrawContext& context, double xLow, double xHigh, const ViewSetting& setting) {
  context.SurfaceWidth = context.OffscreenImage.width();
  context.SurfaceHeight = context.OffscreenImage.height();
  const long double w = context.SurfaceWidth;
  const long double h = context.SurfaceHeight;
  context.View = ViewOfSetting(xLow, xHigh, setting, context.SurfaceWidth, context.SurfaceHeight);
  const WorldView& v = context.View;
  context.PixelsPerUnitX = w / v.XRange;
  context.PixelsPerUnitY = h / v.YRange;
  // For [-6, 6] on 755 columns this is 377.5, which is stored as 378.
  const long double originColumn = -static_cast<long double>(v.XMin) * w / (static_cast<long double>(v.XMax) - v.XMin);
  const long double originRow = h * v.YMin / (static_cast<long double>(v.YMax) - v.YMin) + h;
  context.OriginColumn = RoundToInt32(originColumn);
  context.OriginRow = RoundToInt32(originRow);
  // The unrounded values go in: a NaN then fails the nearness test, while its rounded form 0 would
  // pass.
  SetUpAnchor(context, setting, originColumn, originRow);
}

std::int32_t WorldToPixelX(const DrawContext& context, double x) {
  return RoundToInt32((x - static_cast<long double>(context.AnchorX)) * context.PixelsPerUnitX +
                      context.AnchorColumn);
}

// Rows grow downwards while y grows upwards, hence the minus sign.
std::int32_t WorldToPixelY(const DrawContext& context, double y) {
  return RoundToInt32(-(y - static_cast<long double>(context.AnchorY)) * context.PixelsPerUnitY +
                      context.AnchorRow);
}

// Pixel 0 is one step inside the left edge, and the last pixel lies on the right edge up to
// rounding.
WorldPoint SamplePoint(const WorldView& view, QSize size, QPoint pixel) {
  const double dx = static_cast<long double>(view.XRange) / size.width();
  const double dy = static_cast<long double>(view.YRange) / size.height();
  return {Stored((pixel.x() + 1) * static_cast<long double>(dx) + view.XMin),
          Stored(view.YMax - (pixel.y() + 1) * static_cast<long double>(dy))};
}

// Dragging right by 100 of 755 pixels at zoom 1 lowers CenterX by about 1.59; y takes the opposite
// sign because rows run downwards.
ViewSetting Panned(const ViewSetting& setting, QSize size, QPoint shift, ViewSpan span) {
  const WorldView v = ViewOfSetting(span.Low, span.High, setting, size.width(), size.height());
  ViewSetting moved = setting;
  moved.CenterX = Stored(setting.CenterX - shift.x() * static_cast<long double>(v.XRange) / size.width());
  moved.CenterY = Stored(setting.CenterY + shift.y() * static_cast<long double>(v.YRange) / size.height());
  return moved;
}

ViewSetting ZoomedAbout(const ViewSetting& setting, QSize size, QPoint pixel, double zoom, ViewSpan span) {
  const WorldView v = ViewOfSetting(span.Low, span.High, setting, size.width(), size.height());
  const WorldPoint fixed = SamplePoint(v, size, pixel);
  // The centre's distance from the fixed point scales with the zoom. With the point at 3, centre 0
  // and zoom 1 to 0.5, the centre becomes 1.5: the view [-1.5, 4.5] still has 3 at three quarters
  // of its width.
  const long double ratio = static_cast<long double>(zoom) / setting.Zoom;
  return {.Zoom = zoom,
          .CenterX = Stored(fixed.X + (setting.CenterX - static_cast<long double>(fixed.X)) * ratio),
          .CenterY = Stored(fixed.Y + (setting.CenterY - static_cast<long double>(fixed.Y)) * ratio)};
}

ViewSetting FittedTo(const ViewSetting& setting, QSize size, QRect pixels, ViewSpan span) {
  const WorldView v = ViewOfSetting(span.Low, span.High, setting, size.width(), size.height());
  // A rectangle dragged up or to the left has negative extents until normalized.
  const QRect r = pixels.normalized();
  const WorldPoint first = SamplePoint(v, size, r.topLeft());
  const WorldPoint last = SamplePoint(v, size, r.bottomRight());
  // The larger share wins so that the whole rectangle stays visible: 151 × 100 pixels on 755 × 681
  // give 0.2, not 0.147.
  const long double share = std::max(static_cast<long double>(r.width()) / size.width(),
                                     static_cast<long double>(r.height()) / size.height());
  return {.Zoom = Stored(setting.Zoom * share),
          .CenterX = Stored((static_cast<long double>(first.X) + last.X) / 2),
          .CenterY = Stored((static_cast<long double>(first.Y) + last.Y) / 2)};
}

bool HasResolution(const ViewSetting& setting, QSize size, ViewSpan span) {
  // Written as a negation so that a NaN zoom is refused too; an empty size must leave before
  // ViewOfSetting divides by the width.
  if (!(setting.Zoom > 0) || size.isEmpty()) return false;
  const WorldView v = ViewOfSetting(span.Low, span.High, setting, size.width(), size.height());
  const auto spaced = [](double low, double high, double range, int samples) {
    if (!std::isfinite(low) || !std::isfinite(high) || !std::isfinite(range)) return false;
    const double widest = std::max(std::abs(low), std::abs(high));
    // Doubles are coarsest at the edge farthest from zero, so the gap is measured there. Around
    // 1e15 it is 0.125, and a step of 12 / 755 fails against 16 × 0.125; around 1e12 it passes.
    const double gap = std::nextafter(widest, std::numeric_limits<double>::infinity()) - widest;
    return range / samples >= LeastSampleSpacing * gap;
  };
  return spaced(v.XMin, v.XMax, v.XRange, size.width()) && spaced(v.YMin, v.YMax, v.YRange, size.height());
}

}  // namespace orvana
