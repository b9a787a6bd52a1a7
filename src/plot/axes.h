// The coordinate cross with arrowheads and letters, and the dotted grid.
#pragma once

#include <QImage>
#include <QPainter>
#include <cstdint>
#include <string>
#include <vector>

#include "plot/draw_context.h"

namespace orvana {

// The grid spacing of one axis in world units: N / D, N = Trunc(range / 20)
// + 1 and D from 1, 2, 4, 10, 20, 40, 100, 200, 400, 800, ... Both are held
// as doubles: exact integers here, and D may grow far past any int at deep
// zoom without overflowing.
struct TickStep {
  double N = 1;
  double D = 1;
  double Value() const { return static_cast<long double>(N) / D; }
};

TickStep XTickStep(const DrawContext& context);
TickStep YTickStep(const DrawContext& context);

// One grid line: its column or row and the world value it stands for.
struct GridLine {
  std::int32_t Pixel = 0;
  double Value = 0;
};

// The vertical grid lines (left of the Y axis, then right of it) and the
// horizontal ones (above the X axis, then below it), in the order they are
// drawn.
std::vector<GridLine> GridLinesX(const DrawContext& context);
std::vector<GridLine> GridLinesY(const DrawContext& context);
std::vector<std::int32_t> GridColumns(const DrawContext& context);
std::vector<std::int32_t> GridRows(const DrawContext& context);

// A grid value as the axes write it: German decimal comma, as many decimals
// as the step has, at most 15 significant digits.
std::string TickLabel(double value, double step);

// Numbers at the grid lines are drawn only on request; the described
// picture has none.
enum class AxisLabels { Off, On };

// Into an RGB32 image of the context's surface size, with the axes' font.
void DrawAxes(QImage& image, const DrawContext& context, AxisLabels labels = AxisLabels::Off);

// A line from (x1, y1) to (x2, y2) in the current pen with a filled
// arrowhead whose tip is (x2, y2), its sides `scale` times their length.
void DrawArrow(QPainter& canvas, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
               double scale = 1);

// A line without its end point, as the arrowheads and grid were laid out for.
void LineTo(QPainter& canvas, QPoint from, QPoint to);

}  // namespace orvana
