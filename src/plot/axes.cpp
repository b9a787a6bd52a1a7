#include "plot/axes.h"

#include <QFont>
#include <algorithm>
#include <cmath>
#include <cstdio>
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
// Pixels from the surface beyond which the origin's "0" is not drawn.
constexpr std::int64_t NearSurface = 1 << 20;
constexpr std::int32_t LabelMargin = 2;
constexpr std::int32_t LetterCorner = 30;
// Doubles hold 15 significant digits safely; steps of more decimals than
// that are written with an exponent.
constexpr int SignificantDigits = 15;
constexpr int MaxDecimals = 15;

using PixelOf = std::function<std::int32_t(double)>;

// A size given in window pixels, in the image's pixels: at a device ratio
// of 2 every length of the cross and grid doubles, so the picture looks as
// at 1, only sharper.
std::int32_t Scaled(const DrawContext& context, std::int32_t pixels) {
  return std::max(1, RoundToInt32(pixels * static_cast<long double>(context.DeviceRatio)));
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
// At a device ratio above 1 each dot is a square of `dot` pixels, every
// third dot's width.
void DrawGridDots(QImage& image, const std::vector<GridLine>& columns, const std::vector<GridLine>& rows,
                  std::int32_t dot) {
  const std::int32_t w = image.width();
  const std::int32_t h = image.height();
  const qsizetype perLine = image.bytesPerLine() / static_cast<qsizetype>(sizeof(QRgb));
  auto* pixels = reinterpret_cast<QRgb*>(image.bits());
  const auto square = [&](std::int32_t x, std::int32_t y) {
    for (std::int32_t dy = 0; dy < dot && y + dy < h; ++dy)
      for (std::int32_t dx = 0; dx < dot && x + dx < w; ++dx) pixels[(y + dy) * perLine + x + dx] = GridColour;
  };
  for (const GridLine& line : columns) {
    if (line.Pixel < 0 || line.Pixel >= w) continue;
    for (std::int32_t y = 0; y < h; y += 3 * dot) square(line.Pixel, y);
  }
  for (const GridLine& line : rows) {
    if (line.Pixel < 0 || line.Pixel >= h) continue;
    for (std::int32_t x = 0; x < w; x += 3 * dot) square(x, line.Pixel);
  }
}

// DejaVu Sans stands in where Verdana is not installed.
QFont AxesFont() {
  QFont font(QStringList{"Verdana", "DejaVu Sans"});
  font.setPointSize(9);
  return font;
}

void SetUpCanvas(QPainter& canvas) {
  canvas.setRenderHint(QPainter::Antialiasing, false);
  canvas.setBackgroundMode(Qt::TransparentMode);
  canvas.setFont(AxesFont());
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
  const std::int32_t edge = Scaled(context, 10);
  const QPen pen(Qt::black, Scaled(context, 1));
  const double ratio = context.DeviceRatio;
  canvas.setPen(pen);
  if (static_cast<long double>(view.XMin) * view.XMax <= 0) {
    DrawArrow(canvas, context.OriginColumn, h - edge, context.OriginColumn, edge, ratio);
    canvas.setPen(pen);
    canvas.setBrush(Qt::NoBrush);
    DrawLetter(canvas, context.OriginColumn - edge - TextWidth(canvas, "Y"), edge, "Y");
  }
  if (static_cast<long double>(view.YMin) * view.YMax <= 0) {
    DrawArrow(canvas, edge, context.OriginRow, w - edge, context.OriginRow, ratio);
    canvas.setPen(pen);
    canvas.setBrush(Qt::NoBrush);
    DrawLetter(canvas, w - edge - TextWidth(canvas, "X"),
               context.OriginRow - Scaled(context, 5) - canvas.fontMetrics().height(), "X");
  }
}

// The "0" below and left of the origin, where the origin lies near enough
// to be seen at all.
void DrawOrigin(QPainter& canvas, const DrawContext& context) {
  const std::int32_t column = WorldToPixelX(context, 0);
  const std::int32_t row = context.OriginRow;
  if (std::abs(std::int64_t{column}) > NearSurface || std::abs(std::int64_t{row}) > NearSurface) return;
  DrawLetter(canvas, column - Scaled(context, 3) - TextWidth(canvas, "0"), row + Scaled(context, 6), "0");
}

std::int32_t Clamped(std::int64_t value, std::int32_t low, std::int32_t high) {
  return static_cast<std::int32_t>(std::max<std::int64_t>(low, std::min<std::int64_t>(value, std::max(low, high))));
}

// Below the X axis and left of the Y axis; an axis outside the view leaves
// its numbers at the nearest edge. The corners of the arrowheads and their
// letters stay free.
void DrawTickLabels(QPainter& canvas, const DrawContext& context, const std::vector<GridLine>& columns,
                    const std::vector<GridLine>& rows) {
  const std::int32_t w = context.SurfaceWidth;
  const std::int32_t h = context.SurfaceHeight;
  const std::int32_t height = canvas.fontMetrics().height();
  const double xStep = XTickStep(context).Value();
  const double yStep = YTickStep(context).Value();
  const std::int32_t top = Clamped(std::int64_t{WorldToPixelY(context, 0)} + 6, LabelMargin, h - height - LabelMargin);
  for (const GridLine& line : columns) {
    if (line.Pixel > w - LetterCorner) continue;
    const QString text = QString::fromStdString(TickLabel(line.Value, xStep));
    const std::int32_t width = TextWidth(canvas, text);
    DrawLetter(canvas, Clamped(std::int64_t{line.Pixel} - width / 2, LabelMargin, w - width - LabelMargin), top, text);
  }
  const std::int32_t right = Clamped(std::int64_t{WorldToPixelX(context, 0)} - 5, 0, w - LabelMargin);
  for (const GridLine& line : rows) {
    if (line.Pixel < LetterCorner) continue;
    const QString text = QString::fromStdString(TickLabel(line.Value, yStep));
    const std::int32_t width = TextWidth(canvas, text);
    DrawLetter(canvas, Clamped(std::int64_t{right} - width, LabelMargin, w), line.Pixel - height / 2, text);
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

std::string TickLabel(double value, double step) {
  int decimals = 0;
  const long double size = std::abs(static_cast<long double>(step));
  while (decimals < MaxDecimals) {
    const long double scaled = size * std::pow(10.0L, decimals);
    if (std::abs(scaled - std::nearbyint(scaled)) <= scaled * 1e-9L) break;
    ++decimals;
  }
  char text[64];
  const long double magnitude = std::abs(static_cast<long double>(value));
  if (magnitude >= 1e15L || (magnitude > 0 && decimals >= MaxDecimals)) {
    std::snprintf(text, sizeof text, "%.*Lg", SignificantDigits, static_cast<long double>(value));
  } else {
    std::snprintf(text, sizeof text, "%.*Lf", decimals, static_cast<long double>(value));
  }
  std::string label = text;
  std::replace(label.begin(), label.end(), '.', ',');
  if (label.starts_with("-0") && label.find_first_not_of("0,", 1) == std::string::npos)
    label.erase(0, 1);
  return label;
}

// The grid comes after the axes and letters, so its dots lie over them.
void DrawAxes(QImage& image, const DrawContext& context, AxisLabels labels) {
  {
    QPainter canvas(&image);
    SetUpCanvas(canvas);
    DrawCross(canvas, context);
    DrawOrigin(canvas, context);
  }
  const std::vector<GridLine> columns = GridLinesX(context);
  const std::vector<GridLine> rows = GridLinesY(context);
  DrawGridDots(image, columns, rows, Scaled(context, 1));
  if (labels == AxisLabels::On) {
    QPainter canvas(&image);
    SetUpCanvas(canvas);
    DrawTickLabels(canvas, context, columns, rows);
  }
}

void DrawArrow(QPainter& canvas, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, double scale) {
  LineTo(canvas, {x1, y1}, {x2, y2});
  if (x1 == x2 && y1 == y2) return;
  constexpr long double pi = std::numbers::pi_v<long double>;
  const double theta =
      x2 != x1 ? pi - std::atan((static_cast<long double>(y2) - y1) / (static_cast<long double>(x2) - x1))
               : (y2 < y1 ? -pi / 2 : pi / 2);
  QPolygon head;
  for (const double a : {theta - ArrowHalfAngle, theta + ArrowHalfAngle}) {
    std::int32_t dx = RoundToInt32(ArrowSide * scale * std::cos(static_cast<long double>(a)));
    std::int32_t dy = RoundToInt32(ArrowSide * scale * std::sin(static_cast<long double>(a)));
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
