// One drawing as the draw button makes it: image, viewport, axes, curves.
#pragma once

#include <QImage>
#include <QSize>

#include "interp/fktint.h"
#include "plot/axes.h"
#include "plot/platform.h"
#include "plot/tracer.h"
#include "plot/viewport.h"

namespace orvana {

// What a drawing is asked for besides the window's fields.
struct DrawingRequest {
  QSize Size{};
  ViewSetting View{};
  // The world x of the edges at zoom 1; a window larger than the described
  // one widens it, so that the scale stays.
  ViewSpan Span{};
  // Image pixels to a window pixel: the axes, grid and letters are drawn as
  // large as at 1, at this resolution.
  double DeviceRatio = 1;
  TraceOptions Options{};
  AxisLabels Labels = AxisLabels::Off;
  // The axes and grid under the curves. Whoever only counts the curves'
  // pixels needs neither them nor their font, which takes longer to load
  // than a simple drawing.
  bool Axes = true;
};

struct Drawing {
  QImage Image;
  WorldView View;
  TraceSummary Trace;
};

// Draws into a new white image of the requested size with the tracer the
// options choose, and presents it when done (also after a stop, so the part
// drawn so far stays visible). The fields are read, and P is left, in g. The
// caller sets DrawingIdle to 0 before and back to 1 afterwards: a window
// must do both on its own thread so that no stop request is lost between
// them. Throws std::invalid_argument when no image of that size can be made.
// A verified drawing of an equation that cannot be verified makes no image
// and reads no field but the equation; its summary names what is refused.
Drawing RunDrawing(Platform& window, InterpreterGlobals& g, const DrawingRequest& request);

// The axes and grid of the request's view without any curve: what a
// refused drawing leaves under its message.
QImage EmptyAxes(const DrawingRequest& request);

// Starts the drawing threads and readies the records, buffers and image of
// a drawing of `size`, so that the first drawing finds them as the later
// ones do: made and first touched inside it, they cost more than a simple
// drawing. For a program's start; drawings work without it.
void PrepareDrawings(QSize size);

// Loads the axes' font and draws a small background once. The first use in
// a process reads the system's font configuration, renders the glyphs and
// pages in the drawing code, which takes longer than a whole drawing; a
// program that times one drawing calls this first.
void LoadAxesFont();

}  // namespace orvana
