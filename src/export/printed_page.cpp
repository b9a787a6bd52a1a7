#include "export/printed_page.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "export/export.h"
#include "export/marked_runs.h"
#include "export/picture_layers.h"
#include "plot/curve_family.h"
#include "plot/verified_tracer.h"
#include "plot/viewport.h"

namespace orvana {

namespace {

constexpr int HeadingPoints = 10;
constexpr double MillimetresPerInch = 25.4;

// The largest rectangle of the picture's aspect inside `area`, at its top,
// centred across.
QRect Fitted(QSize picture, QRect area) {
  const QSize size = picture.scaled(area.size(), Qt::KeepAspectRatio);
  return {area.left() + (area.width() - size.width()) / 2, area.top(), size.width(), size.height()};
}

// Both marking colours grown alike; where they meet, the undecided on top,
// as the verified drawing paints it.
QImage ThickMarks(const QImage& marks, int side) {
  QImage thick = Thickened(marks, CurveColour, side);
  const QImage undecided = Thickened(marks, UndecidedColour, side);
  for (int y = 0; y < thick.height(); ++y) {
    const auto* from = reinterpret_cast<const QRgb*>(undecided.constScanLine(y));
    auto* to = reinterpret_cast<QRgb*>(thick.scanLine(y));
    for (int x = 0; x < thick.width(); ++x)
      if (((from[x] ^ UndecidedColour) & 0xFFFFFF) == 0) to[x] = from[x];
  }
  return thick;
}

}  // namespace

Drawing PrintDrawing(QPagedPaintDevice& device, Platform& window, InterpreterGlobals& g, const PrintedPage& page) {
  QPainter canvas(&device);
  QFont font = canvas.font();
  font.setPointSize(HeadingPoints);
  canvas.setFont(font);
  const QFontMetrics metrics = canvas.fontMetrics();
  const QRect paper(0, 0, device.width(), device.height());
  canvas.drawText(QRect(paper.left(), paper.top(), paper.width(), metrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                  metrics.elidedText(page.Heading, Qt::ElideRight, paper.width()));
  const int below = metrics.height() * 3 / 2;
  const QRect target = Fitted(page.Picture.Size, paper.adjusted(0, below, 0, 0));

  const int dotsPerInch = std::max(1, device.logicalDpiX());
  const int tracedWidth = std::min(
      {target.width(), static_cast<int>(std::lround(target.width() * double{MostTracedDotsPerInch} / dotsPerInch)),
       MaxExportSide});
  DrawingRequest traced = page.Picture;
  traced.Size = ExportedSize(page.Picture.Size, {.Width = std::max(1, tracedWidth)});
  traced.Axes = false;
  Drawing drawing = RunDrawing(window, g, traced);
  if (drawing.Trace.Stopped || !drawing.Trace.Unverifiable.empty() || drawing.Image.isNull()) return drawing;

  const double millimetresPerPixel = target.width() * MillimetresPerInch / dotsPerInch / traced.Size.width();
  const int side = std::max(1, static_cast<int>(std::lround(MarkMillimetres / millimetresPerPixel)));
  DrawContext context{.Window = window, .Interpreter = g};
  context.OffscreenImage = QImage(traced.Size, QImage::Format_Mono);
  context.Scale = static_cast<double>(traced.Size.width()) / page.Picture.Size.width();
  SetUpViewport(context, -6, 6, page.Picture.View);
  canvas.setViewport(target);
  canvas.setWindow(0, 0, traced.Size.width(), traced.Size.height());
  PaintPicture(canvas, context, ThickMarks(drawing.Image, side), page.Picture.Labels);
  return drawing;
}

}  // namespace orvana
