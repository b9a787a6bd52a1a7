#include "export/picture_layers.h"

#include <array>

#include "export/marked_runs.h"
#include "plot/curve_family.h"
#include "plot/verified_tracer.h"

namespace orvana {

namespace {

// Every colour a tracer marks pixels with, in the order they are painted.
constexpr std::array<QRgb, 2> MarkColours{CurveColour, UndecidedColour};

// Smoothed, so that a preview that shrinks the page keeps every mark as a
// shade instead of dropping the narrow ones.
void PaintMarks(QPainter& canvas, const QImage& marks) {
  canvas.save();
  canvas.setRenderHint(QPainter::Antialiasing, true);
  canvas.setPen(Qt::NoPen);
  for (const QRgb colour : MarkColours) {
    canvas.setBrush(QColor(colour));
    for (const QRect& rect : MarkedRuns(marks, colour)) canvas.drawRect(rect);
  }
  canvas.restore();
}

void CopyMarks(QImage& image, const QImage& marks) {
  for (int y = 0; y < image.height(); ++y) {
    const auto* from = reinterpret_cast<const QRgb*>(marks.constScanLine(y));
    auto* to = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      for (const QRgb colour : MarkColours) {
        if (((from[x] ^ colour) & 0xFFFFFF) == 0) to[x] = from[x];
      }
    }
  }
}

}  // namespace

// Layers from the bottom: ground, axes and grid, curves, numbers. A legend
// of several curves belongs on top of them all.
void PaintPicture(QPainter& canvas, const DrawContext& context, const QImage& marks, AxisLabels labels) {
  canvas.fillRect(QRect(0, 0, context.SurfaceWidth, context.SurfaceHeight), Qt::white);
  canvas.save();
  canvas.translate(0.5, 0.5);
  PaintAxes(canvas, context);
  canvas.restore();
  PaintMarks(canvas, marks);
  if (labels == AxisLabels::On) PaintAxisLabels(canvas, context);
}

QImage RasterPicture(const DrawContext& context, const QImage& marks, AxisLabels labels) {
  QImage image(context.SurfaceWidth, context.SurfaceHeight, QImage::Format_RGB32);
  image.fill(Qt::white);
  DrawAxes(image, context);
  CopyMarks(image, marks.convertToFormat(QImage::Format_RGB32));
  if (labels == AxisLabels::On) {
    QPainter canvas(&image);
    PaintAxisLabels(canvas, context);
  }
  return image;
}

}  // namespace orvana
