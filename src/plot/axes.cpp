#include "plot/axes.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <numbers>

#include "plot/viewport.h"

namespace orvana {

namespace {

constexpr QRgb GridColour = qRgb(0xD0, 0xD0, 0xD0);
constexpr long double ArrowHalfAngle = 0.264346095279206L;
constexpr long double ArrowSide = 14;
constexpr std::int32_t MaxColumnGap = 80;
constexpr std::int32_t MaxRowGap = 75;

using PixelOf = std::function<std::int32_t(double)>;

TickStep FindTickStep(double range, std::int32_t maxGap, const PixelOf& pixelOf) {
  TickStep tick;
  tick.N = std::trunc(static_cast<long double>(range) / 20) + 1;
  const std::int64_t origin = pixelOf(0);
  while (std::abs(origin - pixelOf(tick.Value())) > maxGap) {
    tick.D *= 2;
    if (tick.D == 8) tick.D = 10;
    if (tick.D == 80) tick.D = 100;
  }
  return tick;
}

// A scale that overflowed leaves a step that no longer moves the value (or
// an infinite one); the grid then ends instead of looping forever.
bool Advance(double& value, double step) {
  const double next = static_cast<long double>(value) + step;
  if (!std::isfinite(next) || next == value) return false;
  value = next;
  return true;
}

// Grid values step, 2 step, ... by repeated addition: those whose pixel lies
// beyond the far edge are skipped, then lines are taken while the pixel is
// inside. A negative pixel direction walks from `limit` towards 0.
std::vector<std::int32_t> GridLines(double step, bool towardsZero, std::int32_t limit,
                                    const PixelOf& pixelOf) {
  const auto beyond = [&](std::int32_t p) { return towardsZero ? p > limit : p < 0; };
  const auto inside = [&](std::int32_t p) { return towardsZero ? p > 0 : p < limit; };
  std::vector<std::int32_t> lines;
  double value = step;
  while (beyond(pixelOf(value))) {
    if (!Advance(value, step)) return lines;
  }
  while (inside(pixelOf(value))) {
    lines.push_back(pixelOf(value));
    if (!Advance(value, step)) break;
  }
  return lines;
}

PixelOf ColumnOf(const DrawContext& context) {
  return [&context](double x) { return WorldToPixelX(context, x); };
}

PixelOf RowOf(const DrawContext& context) {
  return [&context](double y) { return WorldToPixelY(context, y); };
}

void DrawGridLine(QPainter& canvas, QPoint from, QPoint to) {
  canvas.setPen(QPen(QColor(GridColour), 1, Qt::DotLine));
  LineTo(canvas, from, to);
  canvas.setPen(QPen(Qt::black, 1, Qt::SolidLine));
}

// Text with its top-left corner at (x, y).
void DrawLetter(QPainter& canvas, std::int32_t x, std::int32_t y, const QString& text) {
  canvas.drawText(x, y + canvas.fontMetrics().ascent(), text);
}

std::int32_t TextWidth(const QPainter& canvas, const QString& text) {
  return canvas.fontMetrics().horizontalAdvance(text);
}

void DrawCross(QPainter& canvas, const DrawContext& context) {
  const std::int32_t w = context.SurfaceWidth;
  const std::int32_t h = context.SurfaceHeight;
  const WorldView& view = context.View;
  if (static_cast<long double>(view.XMin) * view.XMax <= 0) {
    DrawArrow(canvas, context.OriginColumn, h - 10, context.OriginColumn, 10);
    canvas.setPen(QPen(Qt::black, 1));
    canvas.setBrush(Qt::NoBrush);
    DrawLetter(canvas, context.OriginColumn - 10 - TextWidth(canvas, "Y"), 10, "Y");
  }
  if (static_cast<long double>(view.YMin) * view.YMax <= 0) {
    DrawArrow(canvas, 10, context.OriginRow, w - 10, context.OriginRow);
    canvas.setPen(QPen(Qt::black, 1));
    canvas.setBrush(Qt::NoBrush);
    DrawLetter(canvas, w - 10 - TextWidth(canvas, "X"),
               context.OriginRow - 5 - canvas.fontMetrics().height(), "X");
  }
}

}  // namespace

TickStep XTickStep(const DrawContext& context) {
  return FindTickStep(context.View.XRange, MaxColumnGap, ColumnOf(context));
}

TickStep YTickStep(const DrawContext& context) {
  return FindTickStep(context.View.YRange, MaxRowGap, RowOf(context));
}

std::vector<std::int32_t> GridColumns(const DrawContext& context) {
  const double step = XTickStep(context).Value();
  const PixelOf column = ColumnOf(context);
  std::vector<std::int32_t> lines = GridLines(-step, true, context.SurfaceWidth, column);
  const std::vector<std::int32_t> right = GridLines(step, false, context.SurfaceWidth, column);
  lines.insert(lines.end(), right.begin(), right.end());
  return lines;
}

// World y grows upwards, so the positive steps walk towards row 0.
std::vector<std::int32_t> GridRows(const DrawContext& context) {
  const double step = YTickStep(context).Value();
  const PixelOf row = RowOf(context);
  std::vector<std::int32_t> lines = GridLines(step, true, context.SurfaceHeight, row);
  const std::vector<std::int32_t> below = GridLines(-step, false, context.SurfaceHeight, row);
  lines.insert(lines.end(), below.begin(), below.end());
  return lines;
}

// The grid comes after the axes and letters, so its dots lie over them.
void DrawAxes(QPainter& canvas, const DrawContext& context) {
  canvas.setPen(QPen(Qt::black, 1, Qt::SolidLine));
  DrawCross(canvas, context);
  const std::vector<std::int32_t> columns = GridColumns(context);
  DrawLetter(canvas, WorldToPixelX(context, 0) - 3 - TextWidth(canvas, "0"), context.OriginRow + 6, "0");
  for (const std::int32_t p : columns) DrawGridLine(canvas, {p, 0}, {p, context.SurfaceHeight});
  for (const std::int32_t p : GridRows(context)) DrawGridLine(canvas, {0, p}, {context.SurfaceWidth, p});
}

void DrawArrow(QPainter& canvas, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
  LineTo(canvas, {x1, y1}, {x2, y2});
  if (x1 == x2 && y1 == y2) return;
  constexpr long double pi = std::numbers::pi_v<long double>;
  const double theta =
      x2 != x1 ? pi - std::atan((static_cast<long double>(y2) - y1) / (static_cast<long double>(x2) - x1))
               : (y2 < y1 ? -pi / 2 : pi / 2);
  QPolygon head;
  for (const double a : {theta - ArrowHalfAngle, theta + ArrowHalfAngle}) {
    std::int32_t dx = RoundToInt32(ArrowSide * std::cos(static_cast<long double>(a)));
    std::int32_t dy = RoundToInt32(ArrowSide * std::sin(static_cast<long double>(a)));
    if (x1 > x2) {
      dx = -dx;
      dy = -dy;
    }
    head << QPoint(x2 + dx, y2 - dy);
    if (head.size() == 1) head << QPoint(x2, y2);
  }
  // Qt fills without the right and bottom edges and outlines the same way;
  // the head is meant to include all three edges, corners too.
  const QPen pen = canvas.pen();
  canvas.setPen(Qt::NoPen);
  canvas.setBrush(pen.color());
  canvas.drawPolygon(head);
  canvas.setPen(pen);
  for (int i = 0; i < head.size(); ++i) canvas.drawLine(head[i], head[(i + 1) % head.size()]);
  canvas.setBrush(Qt::NoBrush);
}

void LineTo(QPainter& canvas, QPoint from, QPoint to) {
  const QPoint delta = to - from;
  const int steps = std::max(std::abs(delta.x()), std::abs(delta.y()));
  if (steps == 0) return;
  const QPoint last = from + QPoint(qRound(delta.x() * (steps - 1.0) / steps), qRound(delta.y() * (steps - 1.0) / steps));
  canvas.drawLine(from, last);
}

}  // namespace orvana
