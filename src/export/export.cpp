/*
 * Turns a drawing request into the bytes of a picture file, built in memory. ExportDrawing settles
 * the size, traces the curves anew without axes and, unless the trace stopped or was refused, sets
 * up a DrawContext of the same size and hands both to the writer of the format. The writers paint
 * axes and numbers around the traced marks, so the marks image and the context must agree pixel
 * for pixel.
 */
#include "export/export.h"

#include <QBuffer>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>
#include <algorithm>
#include <cctype>
#include <cmath>

#include "export/picture_layers.h"
#include "plot/surface_image.h"
#include "plot/viewport.h"

namespace orvana {

namespace {

constexpr int DotsPerInch = 96;
constexpr double DotsPerMeterAtOne = 3780;  // 96 dots per inch
constexpr int PdfResolution = 1200;        // device units per inch of the PDF painter
// 0.75: a picture 800 pixels wide makes a page 600 points wide.
constexpr double PointsPerPixel = 72.0 / DotsPerInch;

// Only the path's characters are lowered, so `extension` must be given in lower case.
bool EndsWith(std::string_view path, std::string_view extension) {
  if (path.size() < extension.size()) return false;
  return std::equal(extension.begin(), extension.end(), path.end() - extension.size(),
                    [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}

// The viewport of the exported size; the image only tells SetUpViewport
// the size. Vector files need none of its pixels, so it is a bitmap.
DrawContext PictureContext(Platform& window, InterpreterGlobals& g, const DrawingRequest& picture, QSize size,
                           QImage::Format format) {
  DrawContext context{.Window = window, .Interpreter = g};
  context.OffscreenImage = QImage(size, format);
  // A picture 800 pixels wide exported at 1600 with a DeviceRatio of 1 gets Scale 2, which doubles
  // the sizes drawn from it.
  context.Scale = picture.DeviceRatio * size.width() / picture.Size.width();
  SetUpViewport(context, picture.Span.Low, picture.Span.High, picture.View);
  return context;
}

std::string PngFile(const DrawContext& context, const QImage& marks, AxisLabels labels) {
  QImage image = RasterPicture(context, marks, labels);
  // The density grows with the pixels, so the physical size stays: Scale 2 records 7560 dots per
  // metre.
  const int dotsPerMeter = static_cast<int>(std::lround(DotsPerMeterAtOne * context.Scale));
  image.setDotsPerMeterX(dotsPerMeter);
  image.setDotsPerMeterY(dotsPerMeter);
  return PngBytes(image);
}

std::string SvgFile(const DrawContext& context, const QImage& marks, AxisLabels labels) {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  const QSize size(context.SurfaceWidth, context.SurfaceHeight);
  QSvgGenerator svg;
  svg.setOutputDevice(&buffer);
  svg.setSize(size);
  svg.setViewBox(QRect(QPoint(0, 0), size));
  svg.setResolution(static_cast<int>(std::lround(DotsPerInch * context.Scale)));
  svg.setTitle("Orvana");
  {
    // The block ends the painter, which finishes the SVG, before the buffer is read.
    QPainter canvas(&svg);
    PaintPicture(canvas, context, marks, labels);
  }
  return buffer.data().toStdString();
}

// One page of the picture's size at 96 dots per inch; the painter's
// window is the exported picture in pixels.
std::string PdfFile(const DrawContext& context, QSize picture, const QImage& marks, AxisLabels labels) {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  QPdfWriter pdf(&buffer);
  pdf.setCreator("Orvana");
  pdf.setTitle("Orvana");
  pdf.setResolution(PdfResolution);
  pdf.setPageSize(QPageSize(QSizeF(picture) * PointsPerPixel, QPageSize::Point, QString(), QPageSize::ExactMatch));
  // A margin would shrink the area that the painter's window is stretched over, and the picture
  // with it.
  pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
  {
    QPainter canvas(&pdf);
    // Maps exported pixels to device units: a picture 800 pixels wide is 10000 units across at
    // 1200 per inch, whatever size it was traced at.
    canvas.setWindow(0, 0, context.SurfaceWidth, context.SurfaceHeight);
    PaintPicture(canvas, context, marks, labels);
  }
  return buffer.data().toStdString();
}

}  // namespace

std::optional<ExportFormat> FormatOfPath(std::string_view path) {
  if (EndsWith(path, ".png")) return ExportFormat::Png;
  if (EndsWith(path, ".pdf")) return ExportFormat::Pdf;
  if (EndsWith(path, ".svg")) return ExportFormat::Svg;
  return std::nullopt;
}

QSize ExportedSize(QSize picture, ExportResolution resolution) {
  // Also keeps the division by the picture's width below from meeting zero.
  if (picture.isEmpty()) return {};
  // Worked out in long long, so that a large factor is caught by the range check instead of
  // overflowing int. A width of 1000 for an 800 by 600 picture gives a height of 750.
  const long long width = resolution.Width > 0 ? resolution.Width : static_cast<long long>(picture.width()) * resolution.Factor;
  const long long height = resolution.Width > 0
                               ? std::llround(static_cast<double>(resolution.Width) * picture.height() / picture.width())
                               : static_cast<long long>(picture.height()) * resolution.Factor;
  if (width < 1 || height < 1 || width > MaxExportSide || height > MaxExportSide) return {};
  return {static_cast<int>(width), static_cast<int>(height)};
}

Exported ExportDrawing(Platform& window, InterpreterGlobals& g, const DrawingRequest& picture, ExportFormat format,
                       ExportResolution resolution) {
  const QSize size = ExportedSize(picture.Size, resolution);
  if (size.isEmpty()) throw std::invalid_argument("no picture of that resolution");
  // A copy, because `picture` must keep its own size: PictureContext divides by its width to find
  // the scale.
  DrawingRequest traced = picture;
  traced.Size = size;
  // The writers paint the axes themselves, as vectors in PDF and SVG; the traced image may hold
  // the marks only.
  traced.Axes = false;
  Exported exported;
  exported.Traced = RunDrawing(window, g, traced);
  const TraceSummary& trace = exported.Traced.Trace;
  // Bytes stays empty, and the caller finds the reason in Traced.
  if (trace.Stopped || !trace.Unverifiable.empty()) return exported;
  const QImage& marks = exported.Traced.Image;
  switch (format) {
    case ExportFormat::Png:
      exported.Bytes = PngFile(PictureContext(window, g, picture, size, QImage::Format_RGB32), marks, picture.Labels);
      break;
    case ExportFormat::Svg:
      exported.Bytes = SvgFile(PictureContext(window, g, picture, size, QImage::Format_Mono), marks, picture.Labels);
      break;
    case ExportFormat::Pdf:
      exported.Bytes =
          PdfFile(PictureContext(window, g, picture, size, QImage::Format_Mono), picture.Size, marks, picture.Labels);
      break;
  }
  return exported;
}

}  // namespace orvana
