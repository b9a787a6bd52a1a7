/*
 * Turns grid lines into numbers with a place in the picture, but paints nothing. LayOutAxisLabels
 * has GridValueText write each value to within half a picture pixel, then tries one box per
 * number, the columns' numbers before the rows'. An accepted box joins the taken ones at once, so
 * the order of the input decides which of two colliding numbers stays.
 */
#include "plot/axis_labels.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "plot/viewport.h"

namespace orvana {

namespace {

constexpr int MaxDigits = 17;  // every double round-trips with 17
constexpr int SmallestPlainExponent = -5;
constexpr int LargestPlainExponent = 14;

// In picture pixels, before the scale.
constexpr int Margin = 2;
constexpr int GroundPad = 1;
constexpr int BelowXAxis = 6;
constexpr int LeftOfYAxis = 5;

std::int32_t Scaled(const DrawContext& context, int pixels) {
  return RoundToInt32(pixels * static_cast<long double>(context.Scale));
}

// `rounded` with `digits` significant digits: plain, or with an exponent
// where it is far from 1.
std::string Written(double rounded, int digits, int exponent) {
  // Ample for both forms: the longest plain text has 17 digits at exponent -5, which makes 21
  // decimals and 24 characters with the sign, the zero and the comma.
  char text[64];
  if (exponent < SmallestPlainExponent || exponent > LargestPlainExponent) {
    std::snprintf(text, sizeof text, "%.*e", digits - 1, rounded);
  } else {
    // Decimals reach just as far as the last significant digit: 0.25 has 2 digits and exponent -1,
    // so 2 decimals; 300 has 1 digit and exponent 2, which would give -2 and is held at 0.
    std::snprintf(text, sizeof text, "%.*f", std::max(0, digits - 1 - exponent), rounded);
  }
  std::string written = text;
  std::replace(written.begin(), written.end(), '.', ',');
  return written;
}

}  // namespace

std::string GridValueText(double value, double tolerance) {
  // Zero comes first because the loop works with significant digits: a remainder such as 1e-17 on
  // the axis would otherwise be written out as a number of its own.
  if (std::abs(value) <= tolerance) return "0";
  for (int digits = 1;; ++digits) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*e", digits - 1, value);
    const double rounded = std::strtod(text, nullptr);
    // Judged on the text read back, with the exponent taken from that text too, since rounding can
    // raise it: 9.96 with tolerance 0.05 gives "1e+01" at one digit and is written "10". The limit
    // of 17 digits ends the loop when the tolerance is too small to be met.
    if (std::abs(static_cast<long double>(rounded) - value) <= tolerance || digits == MaxDigits)
      return Written(rounded, digits, std::atoi(std::strchr(text, 'e') + 1));
  }
}

std::vector<AxisLabel> LayOutAxisLabels(const DrawContext& context, const QFontMetrics& metrics,
                                        const std::vector<GridLine>& columns, const std::vector<GridLine>& rows,
                                        std::vector<QRect> taken) {
  const QRect picture(0, 0, context.SurfaceWidth, context.SurfaceHeight);
  const std::int32_t margin = Scaled(context, Margin);
  const std::int32_t pad = Scaled(context, GroundPad);
  const std::int32_t height = metrics.height();
  std::vector<AxisLabel> labels;
  // The text's box with its ground, moved inside the picture; left out
  // where it does not fit or meets a box already taken.
  const auto place = [&](const QString& text, std::int64_t left, std::int64_t top) {
    const std::int32_t width = metrics.horizontalAdvance(text);
    const QRect inner = picture.adjusted(margin, margin, -margin, -margin);
    const std::int32_t groundWidth = width + 2 * pad;
    const std::int32_t groundHeight = height + 2 * pad;
    // Also keeps the clamps below valid: their upper bound falls below the lower one once the
    // ground is larger than the inner rectangle.
    if (groundWidth > inner.width() || groundHeight > inner.height()) return;
    const auto clamp = [](std::int64_t v, std::int32_t low, std::int32_t high) {
      return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, low, high));
    };
    // QRect's right() is the last column inside, hence the + 1. At width 400 and margin 2 the
    // inner columns are 2 to 397, so a ground 30 wide may start from 2 to 368.
    const QRect ground(clamp(left - pad, inner.left(), inner.right() + 1 - groundWidth),
                       clamp(top - pad, inner.top(), inner.bottom() + 1 - groundHeight), groundWidth, groundHeight);
    if (std::any_of(taken.begin(), taken.end(), [&](const QRect& box) { return box.intersects(ground); })) return;
    taken.push_back(ground);
    labels.push_back({text, ground, {ground.left() + pad, ground.top() + pad + metrics.ascent()}});
  };
  // Half a picture pixel in world units: 40 pixels per unit at scale 1 and 80 at scale 2 both give
  // 0.0125, so a sharper picture keeps the same texts.
  const long double halfPixelX = 0.5L * context.Scale / context.PixelsPerUnitX;
  const long double halfPixelY = 0.5L * context.Scale / context.PixelsPerUnitY;
  // Added in 64 bits, because an axis far outside the view can have a pixel near the end of the
  // 32-bit range; the clamp then brings the box back to the edge.
  const std::int64_t top = std::int64_t{WorldToPixelY(context, 0)} + Scaled(context, BelowXAxis);
  for (const GridLine& line : columns) {
    const QString text = QString::fromStdString(GridValueText(line.Value, static_cast<double>(halfPixelX)));
    place(text, std::int64_t{line.Pixel} - metrics.horizontalAdvance(text) / 2, top);
  }
  const std::int64_t right = std::int64_t{WorldToPixelX(context, 0)} - Scaled(context, LeftOfYAxis);
  for (const GridLine& line : rows) {
    const QString text = QString::fromStdString(GridValueText(line.Value, static_cast<double>(halfPixelY)));
    place(text, right - metrics.horizontalAdvance(text), std::int64_t{line.Pixel} - height / 2);
  }
  return labels;
}

}  // namespace orvana
