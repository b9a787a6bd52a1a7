#include "plot/axes.h"

#include <QFont>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <numbers>
#include <optional>

#include "plot/axis_labels.h"
#include "plot/viewport.h"

namespace orvana {

namespace {

constexpr QRgb GridColour = qRgb(0xD0, 0xD0, 0xD0);
constexpr long double ArrowHalfAngle = 0.264346095279206L;
constexpr long double ArrowSide = 14;
constexpr std::int32_t MaxColumnGap = 80;
constexpr std::int32_t MaxRowGap = 75;
// Pixels from the surface beyond which the origin's "0" is not drawn.
constexpr std::int64_t NearSurface = 1 << 20;
// 9 points at the 96 dots per inch every drawing's image has.
constexpr int FontPixels = 12;

using PixelOf = std::function<std::int32_t(double)>;

// A distance of the described picture in the context's image pixels.
std::int32_t Scaled(const DrawContext& context, int pixels) {
  return context.Scale == 1 ? pixels : RoundToInt32(pixels * static_cast<long double>(context.Scale));
}

// The distance is measured at the anchor, which is the origin unless the
// view lies far from it.
TickStep FindTickStep(double range, double anchor, std::int32_t maxGap, const PixelOf& pixelOf) {
  TickStep tick;
  tick.N = std::trunc(static_cast<long double>(range) / 20) + 1;
  const std::int64_t origin = pixelOf(anchor);
  while (std::abs(origin - pixelOf(static_cast<long double>(anchor) + tick.Value())) > maxGap) {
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

// The walk starts at the step itself. A view far from the origin would take
// as many steps to reach as it lies steps away, so the walk then starts one
// step before `nearEdge`, the world value where it enters the view.
double FirstGridValue(double step, double nearEdge) {
  const long double steps = std::floor(static_cast<long double>(nearEdge) / step) - 1;
  return steps > 1 ? static_cast<double>(steps * step) : step;
}

// Grid values by repeated addition of the step: those whose pixel lies
// beyond the far edge are skipped, then lines are taken while the pixel is
// inside. A negative pixel direction walks from `limit` towards 0.
std::vector<GridLine> GridLines(double step, double nearEdge, bool towardsZero, std::int32_t limit,
                                const PixelOf& pixelOf) {
  const auto beyond = [&](std::int32_t p) { return towardsZero ? p > limit : p < 0; };
  const auto inside = [&](std::int32_t p) { return towardsZero ? p > 0 : p < limit; };
  std::vector<GridLine> lines;
  double value = FirstGridValue(step, nearEdge);
  while (beyond(pixelOf(value))) {
    if (!Advance(value, step)) return lines;
  }
  while (inside(pixelOf(value))) {
    lines.push_back({pixelOf(value), value});
    if (!Advance(value, step)) break;
  }
  return lines;
}

std::vector<GridLine> Joined(std::vector<GridLine> first, const std::vector<GridLine>& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

std::vector<std::int32_t> PixelsOf(const std::vector<GridLine>& lines) {
  std::vector<std::int32_t> pixels;
  pixels.reserve(lines.size());
  for (const GridLine& line : lines) pixels.push_back(line.Pixel);
  return pixels;
}

PixelOf ColumnOf(const DrawContext& context) {
  return [&context](double x) { return WorldToPixelX(context, x); };
}

PixelOf RowOf(const DrawContext& context) {
  return [&context](double y) { return WorldToPixelY(context, y); };
}

// Qt's one-pixel dotted pen sets every third pixel from the line's start,
// the end point excluded. The dots are written so straight into the image:
// the pen's dasher took more time than a simple curve's whole drawing. A
// line at the far edge (pixel W or H) lies outside the image, as the pen
// would clip it.
void DrawGridDots(QImage& image, const std::vector<GridLine>& columns, const std::vector<GridLine>& rows) {
  const std::int32_t w = image.width();
  const std::int32_t h = image.height();
  const qsizetype perLine = image.bytesPerLine() / static_cast<qsizetype>(sizeof(QRgb));
  auto* pixels = reinterpret_cast<QRgb*>(image.bits());
  for (const GridLine& line : columns) {
    if (line.Pixel < 0 || line.Pixel >= w) continue;
    for (std::int32_t y = 0; y < h; y += 3) pixels[y * perLine + line.Pixel] = GridColour;
  }
  for (const GridLine& line : rows) {
    if (line.Pixel < 0 || line.Pixel >= h) continue;
    QRgb* row = pixels + line.Pixel * perLine;
    for (std::int32_t x = 0; x < w; x += 3) row[x] = GridColour;
  }
}

// The same dots drawn by the pen, as any painter takes them: at scale 1
// on an image the pixels DrawGridDots writes. Flat ends, so that a dot in
// a vector file is as long as it is wide.
void PaintGridLines(QPainter& canvas, const DrawContext& context, const std::vector<GridLine>& columns,
                    const std::vector<GridLine>& rows) {
  const std::int32_t w = context.SurfaceWidth;
  const std::int32_t h = context.SurfaceHeight;
  canvas.setPen(QPen(QColor(GridColour), context.Scale, Qt::DotLine, Qt::FlatCap));
  for (const GridLine& line : columns) LineTo(canvas, {line.Pixel, 0}, {line.Pixel, h});
  for (const GridLine& line : rows) LineTo(canvas, {0, line.Pixel}, {w, line.Pixel});
  canvas.setPen(QPen(Qt::black, context.Scale));
}

// DejaVu Sans stands in where Verdana is not installed. Sized in pixels, so
// that a painter's transformation scales it with the rest.
QFont AxesFont(const DrawContext& context) {
  QFont font(QStringList{"Verdana", "DejaVu Sans"});
  font.setPixelSize(Scaled(context, FontPixels));
  return font;
}

void SetUpCanvas(QPainter& canvas, const DrawContext& context) {
  canvas.setRenderHint(QPainter::Antialiasing, false);
  canvas.setBackgroundMode(Qt::TransparentMode);
  canvas.setFont(AxesFont(context));
  canvas.setPen(QPen(Qt::black, context.Scale, Qt::SolidLine));
}

struct Letter {
  QString Text;
  QPoint TopLeft;
};

// What the cross draws besides its lines, and the boxes no number at the
// grid lines may cover: the letters, the arrowheads and the axes.
struct CrossLayout {
  std::optional<Letter> YLetter;  // with the Y axis
  std::optional<Letter> XLetter;  // with the X axis
  std::optional<Letter> Zero;
  std::vector<QRect> Taken;
};

QRect HeadBox(const DrawContext& context, QPoint tip) {
  const std::int32_t side = Scaled(context, static_cast<int>(ArrowSide));
  return {tip.x() - side, tip.y() - side, 2 * side + 1, 2 * side + 1};
}

// "Y" left of the Y arrow's tip, "X" above the X arrow's tip, and "0" below
// and left of the origin where the origin lies near enough to be seen.
CrossLayout LayOutCross(const DrawContext& context, const QFontMetrics& metrics) {
  const std::int32_t w = context.SurfaceWidth;
  const std::int32_t h = context.SurfaceHeight;
  const std::int32_t ten = Scaled(context, 10);
  const std::int32_t line = Scaled(context, 1);
  const WorldView& view = context.View;
  CrossLayout cross;
  if (static_cast<long double>(view.XMin) * view.XMax <= 0) {
    cross.YLetter = Letter{"Y", {context.OriginColumn - ten - metrics.horizontalAdvance("Y"), ten}};
    cross.Taken.push_back(HeadBox(context, {context.OriginColumn, ten}));
    cross.Taken.push_back({context.OriginColumn, 0, line, h});
  }
  if (static_cast<long double>(view.YMin) * view.YMax <= 0) {
    cross.XLetter = Letter{"X", {w - ten - metrics.horizontalAdvance("X"),
                                 context.OriginRow - Scaled(context, 5) - metrics.height()}};
    cross.Taken.push_back(HeadBox(context, {w - ten, context.OriginRow}));
    cross.Taken.push_back({0, context.OriginRow, w, line});
  }
  const std::int32_t column = WorldToPixelX(context, 0);
  const std::int32_t row = context.OriginRow;
  if (std::abs(std::int64_t{column}) <= NearSurface && std::abs(std::int64_t{row}) <= NearSurface)
    cross.Zero = Letter{"0", {column - Scaled(context, 3) - metrics.horizontalAdvance("0"), row + Scaled(context, 6)}};
  for (const std::optional<Letter>& letter : {cross.YLetter, cross.XLetter, cross.Zero}) {
    if (letter) cross.Taken.push_back({letter->TopLeft, QSize(metrics.horizontalAdvance(letter->Text), metrics.height())});
  }
  return cross;
}

// Text with its top-left corner at the letter's place.
void DrawLetter(QPainter& canvas, const Letter& letter) {
  canvas.drawText(letter.TopLeft.x(), letter.TopLeft.y() + canvas.fontMetrics().ascent(), letter.Text);
}

// Each arrow is followed by a fresh pen and its letter.
void DrawCross(QPainter& canvas, const DrawContext& context, const CrossLayout& cross) {
  const std::int32_t w = context.SurfaceWidth;
  const std::int32_t h = context.SurfaceHeight;
  const std::int32_t ten = Scaled(context, 10);
  const long double side = ArrowSide * context.Scale;
  const QPen pen = canvas.pen();
  const auto letterAfterArrow = [&](const Letter& letter) {
    canvas.setPen(pen);
    canvas.setBrush(Qt::NoBrush);
    DrawLetter(canvas, letter);
  };
  if (cross.YLetter) {
    DrawArrow(canvas, context.OriginColumn, h - ten, context.OriginColumn, ten, side);
    letterAfterArrow(*cross.YLetter);
  }
  if (cross.XLetter) {
    DrawArrow(canvas, ten, context.OriginRow, w - ten, context.OriginRow, side);
    letterAfterArrow(*cross.XLetter);
  }
  if (cross.Zero) DrawLetter(canvas, *cross.Zero);
}

// Each number on a white ground, so that neither the grid nor a curve runs
// through it.
void DrawLabels(QPainter& canvas, const DrawContext& context, const std::vector<QRect>& taken) {
  SetUpCanvas(canvas, context);
  for (const AxisLabel& label : LayOutAxisLabels(context, canvas.fontMetrics(), GridLinesX(context),
                                                 GridLinesY(context), taken)) {
    canvas.fillRect(label.Ground, Qt::white);
    canvas.drawText(label.Baseline, label.Text);
  }
}

}  // namespace

TickStep XTickStep(const DrawContext& context) {
  return FindTickStep(context.View.XRange, context.AnchorX, Scaled(context, MaxColumnGap), ColumnOf(context));
}

TickStep YTickStep(const DrawContext& context) {
  return FindTickStep(context.View.YRange, context.AnchorY, Scaled(context, MaxRowGap), RowOf(context));
}

std::vector<GridLine> GridLinesX(const DrawContext& context) {
  const double step = XTickStep(context).Value();
  const PixelOf column = ColumnOf(context);
  const std::int32_t w = context.SurfaceWidth;
  return Joined(GridLines(-step, context.View.XMax, true, w, column),
                GridLines(step, context.View.XMin, false, w, column));
}

// World y grows upwards, so the positive steps walk towards row 0.
std::vector<GridLine> GridLinesY(const DrawContext& context) {
  const double step = YTickStep(context).Value();
  const PixelOf row = RowOf(context);
  const std::int32_t h = context.SurfaceHeight;
  return Joined(GridLines(step, context.View.YMin, true, h, row), GridLines(-step, context.View.YMax, false, h, row));
}

std::vector<std::int32_t> GridColumns(const DrawContext& context) { return PixelsOf(GridLinesX(context)); }

std::vector<std::int32_t> GridRows(const DrawContext& context) { return PixelsOf(GridLinesY(context)); }

// The grid comes after the axes and letters, so its dots lie over them.
void DrawAxes(QImage& image, const DrawContext& context, AxisLabels labels) {
  const std::vector<GridLine> columns = GridLinesX(context);
  const std::vector<GridLine> rows = GridLinesY(context);
  CrossLayout cross;
  {
    QPainter canvas(&image);
    SetUpCanvas(canvas, context);
    cross = LayOutCross(context, canvas.fontMetrics());
    DrawCross(canvas, context, cross);
    if (context.Scale != 1) PaintGridLines(canvas, context, columns, rows);
  }
  if (context.Scale == 1) DrawGridDots(image, columns, rows);
  if (labels == AxisLabels::On) {
    QPainter canvas(&image);
    DrawLabels(canvas, context, cross.Taken);
  }
}

void PaintAxes(QPainter& canvas, const DrawContext& context) {
  canvas.save();
  SetUpCanvas(canvas, context);
  DrawCross(canvas, context, LayOutCross(context, canvas.fontMetrics()));
  PaintGridLines(canvas, context, GridLinesX(context), GridLinesY(context));
  canvas.restore();
}

void PaintAxisLabels(QPainter& canvas, const DrawContext& context) {
  canvas.save();
  SetUpCanvas(canvas, context);
  const std::vector<QRect> taken = LayOutCross(context, canvas.fontMetrics()).Taken;
  DrawLabels(canvas, context, taken);
  canvas.restore();
}

void DrawArrow(QPainter& canvas, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
               long double side) {
  LineTo(canvas, {x1, y1}, {x2, y2});
  if (x1 == x2 && y1 == y2) return;
  constexpr long double pi = std::numbers::pi_v<long double>;
  const double theta =
      x2 != x1 ? pi - std::atan((static_cast<long double>(y2) - y1) / (static_cast<long double>(x2) - x1))
               : (y2 < y1 ? -pi / 2 : pi / 2);
  QPolygon head;
  for (const double a : {theta - ArrowHalfAngle, theta + ArrowHalfAngle}) {
    std::int32_t dx = RoundToInt32(side * std::cos(static_cast<long double>(a)));
    std::int32_t dy = RoundToInt32(side * std::sin(static_cast<long double>(a)));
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
