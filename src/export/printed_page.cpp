/*
 * Prints a drawing on one page: a heading line, and below it the picture as large as the paper
 * allows. LayOutPage fixes the rectangles in device dots and the size to trace at, TracePage runs
 * the drawing at that size, and PaintPage draws the heading and scales the traced pixels into the
 * picture's rectangle. All three must share one layout, since the painter's window and the mark
 * thickness are derived from the traced size.
 */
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
  // An 800 by 600 picture in an area of 10000 by 6000 becomes 8000 by 6000, set 1000 from the
  // left.
  const QSize size = picture.scaled(area.size(), Qt::KeepAspectRatio);
  return {area.left() + (area.width() - size.width()) / 2, area.top(), size.width(), size.height()};
}

// Both marking colours grown alike; where they meet, the undecided on top,
// as the verified drawing paints it.
QImage ThickMarks(const QImage& marks, int side) {
  // Thickened turns every other colour white, so each colour is grown from the original marks and
  // the two results are merged below.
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

PageLayout LayOutPage(QPagedPaintDevice& device, QSize picture) {
  QFont font;
  font.setPointSize(HeadingPoints);
  // Measured against the device, so that the heading's height comes out in its dots, not the
  // screen's.
  const QFontMetrics metrics(font, &device);
  const QRect paper(0, 0, device.width(), device.height());
  PageLayout layout;
  layout.Heading = QRect(paper.left(), paper.top(), paper.width(), metrics.height());
  layout.Picture = Fitted(picture, paper.adjusted(0, metrics.height() * 3 / 2, 0, 0));
  const int dotsPerInch = std::max(1, device.logicalDpiX());
  // Never more pixels than the device has dots across the picture, nor more than
  // MostTracedDotsPerInch or MaxExportSide allow.
  const long tracedWidth = std::min<long>(
      {layout.Picture.width(), std::lround(layout.Picture.width() * double{MostTracedDotsPerInch} / dotsPerInch),
       MaxExportSide});
  layout.Traced = ExportedSize(picture, {.Width = static_cast<int>(std::max(1L, tracedWidth))});
  // A picture far taller than wide can pass MaxExportSide in height even so; Traced is then empty,
  // and its width would be a zero divisor below.
  if (layout.Traced.isEmpty()) return layout;
  // 9600 dots at 1200 per inch are 203.2 mm; traced 2400 pixels wide, each pixel covers about
  // 0.085 mm.
  const double millimetresPerPixel =
      layout.Picture.width() * MillimetresPerInch / dotsPerInch / layout.Traced.width();
  layout.MarkSide = std::max(1, static_cast<int>(std::lround(MarkMillimetres / millimetresPerPixel)));
  return layout;
}

Drawing TracePage(Platform& window, InterpreterGlobals& g, const PrintedPage& page, const PageLayout& layout) {
  DrawingRequest traced = page.Picture;
  traced.Size = layout.Traced;
  traced.Axes = false;
  return RunDrawing(window, g, traced);
}

void PaintPage(QPagedPaintDevice& device, const PrintedPage& page, const PageLayout& layout, const Drawing& traced) {
  QPainter canvas(&device);
  QFont font;
  font.setPointSize(HeadingPoints);
  canvas.setFont(font);
  canvas.drawText(layout.Heading, Qt::AlignLeft | Qt::AlignVCenter,
                  canvas.fontMetrics().elidedText(page.Heading, Qt::ElideRight, layout.Heading.width()));
  // A stopped or refused drawing still prints its heading.
  if (traced.Trace.Stopped || !traced.Trace.Unverifiable.empty() || traced.Image.isNull()) return;
  // The context needs references to both, but the curves are already traced, so these merely fill
  // the places and must outlive it.
  HeadlessPlatform nowhere;
  InterpreterGlobals unused;
  DrawContext context{.Window = nowhere, .Interpreter = unused};
  context.OffscreenImage = QImage(layout.Traced, QImage::Format_Mono);
  context.Scale = page.Picture.DeviceRatio * layout.Traced.width() / page.Picture.Size.width();
  SetUpViewport(context, page.Picture.Span.Low, page.Picture.Span.High, page.Picture.View);
  // Set only after the heading, which is placed in device dots; from here on, coordinates are
  // traced pixels.
  canvas.setViewport(layout.Picture);
  canvas.setWindow(0, 0, layout.Traced.width(), layout.Traced.height());
  PaintPicture(canvas, context, ThickMarks(traced.Image, layout.MarkSide), page.Picture.Labels);
}

Drawing PrintDrawing(QPagedPaintDevice& device, Platform& window, InterpreterGlobals& g, const PrintedPage& page) {
  const PageLayout layout = LayOutPage(device, page.Picture.Size);
  const Drawing traced = TracePage(window, g, page, layout);
  PaintPage(device, page, layout, traced);
  return traced;
}

}  // namespace orvana
