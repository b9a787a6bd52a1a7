/*
 * Produces finished pictures, each from a DrawContext of its own that is filled in a fixed order:
 * image and scale, viewport, axes, then the curves. RunDrawing goes the whole way and paints the
 * numbers again at the end; EmptyAxes stops after the axes and needs no real window or equation.
 * The two preparing functions do work ahead of the first drawing and return nothing.
 */
#include "plot/drawing.h"

#include <QPainter>
#include <cmath>
#include <stdexcept>

#include "plot/axes.h"
#include "plot/surface_image.h"
#include "plot/verified_tracer.h"

namespace orvana {

namespace {

// 96 dots per inch whatever the screen says, so 9 points are 12 pixels.
constexpr int DotsPerMeter = 3780;

// The axes' letters are given in points: at a device ratio of 2 the image
// counts twice the dots per metre, so 9 points are 24 of its pixels.
QImage WhiteImage(QSize size, double deviceRatio) {
  QImage image = WhiteSurfaceImage(size);
  if (image.isNull()) throw std::invalid_argument("cannot make an image of that size");
  // Rounded because QImage takes whole dots per metre: a ratio of 1.5 gives 5670, at which 9
  // points are 18 pixels.
  const int dots = static_cast<int>(std::lround(DotsPerMeter * deviceRatio));
  image.setDotsPerMeterX(dots);
  image.setDotsPerMeterY(dots);
  return image;
}

}  // namespace

void PrepareDrawings(QSize size) {
  PrepareTracing(size.width(), size.height());
  MakeWhiteSurfaceReady(size);
}

// Draws the axes once into a small image that is thrown away, with the numbers on so that their
// text is laid out too.
void LoadAxesFont() {
  HeadlessPlatform platform;
  InterpreterGlobals g;
  DrawContext context{.Window = platform, .Interpreter = g};
  context.OffscreenImage = QImage(64, 64, QImage::Format_RGB32);
  SetUpViewport(context, -6, 6, {});
  DrawAxes(context.OffscreenImage, context, AxisLabels::On);
}

QImage EmptyAxes(const DrawingRequest& request) {
  HeadlessPlatform nowhere;
  InterpreterGlobals unused;
  DrawContext context{.Window = nowhere, .Interpreter = unused};
  context.OffscreenImage = WhiteImage(request.Size, request.DeviceRatio);
  context.Scale = request.DeviceRatio;
  SetUpViewport(context, request.Span.Low, request.Span.High, request.View);
  DrawAxes(context.OffscreenImage, context, request.Labels);
  return context.OffscreenImage;
}

Drawing RunDrawing(Platform& window, InterpreterGlobals& g, const DrawingRequest& request) {
  const TraceOptions& options = request.Options;
  if (options.Verified) {
    // Refused before an image is made or the axes are drawn: the result then carries the reason in
    // Trace.Unverifiable, and callers must look there first.
    Drawing refused;
    refused.Trace.Unverifiable = Unverifiable(window.FieldText(InputField::Equation), g);
    if (!refused.Trace.Unverifiable.empty()) return refused;
  }
  DrawContext context{.Window = window, .Interpreter = g};
  context.RefreshInterval = window.CounterFrequency() / 2;
  context.OffscreenImage = WhiteImage(request.Size, request.DeviceRatio);
  context.Scale = request.DeviceRatio;
  SetUpViewport(context, request.Span.Low, request.Span.High, request.View);
  if (request.Axes) DrawAxes(context.OffscreenImage, context, request.Labels);
  // Set right before tracing, so the first refresh comes half a second into the trace; left at 0,
  // it could fall due after the first line.
  context.LastRefresh = window.ReadCounter();
  Drawing drawing;
  drawing.Trace = options.Verified ? TraceVerified(context, options.Threads) : TraceCurves(context, options);
  // The curves are traced over the axes, so the numbers are painted once more to lie on top. The
  // block ends the painter before the image is presented and copied.
  if (request.Axes && request.Labels == AxisLabels::On) {
    QPainter canvas(&context.OffscreenImage);
    PaintAxisLabels(canvas, context);
  }
  window.PresentImage(context.OffscreenImage);
  drawing.Image = context.OffscreenImage;
  drawing.View = context.View;
  return drawing;
}

}  // namespace orvana
