// A drawing on a printed page.
#pragma once

#include <QPagedPaintDevice>
#include <QString>

#include "interp/fktint.h"
#include "plot/drawing.h"
#include "plot/platform.h"

namespace orvana {

// A pen's line as technical drawings use it: thick enough to see on paper,
// thin enough to keep the curves of a family apart.
inline constexpr double MarkMillimetres = 0.35;
// Beyond this the picture is traced at 600 dots per inch and drawn larger:
// finer steps show on no paper, and would cost the square of the resolution.
inline constexpr int MostTracedDotsPerInch = 600;

struct PrintedPage {
  QString Heading;  // one line above the picture: the equation and P
  DrawingRequest Picture;
};

// Paints the page on `device` (a printer, a PDF writer): the heading at the
// top, below it the picture fitted to the rest of the page with its aspect,
// traced anew at the device's resolution, each marked pixel grown to a
// square MarkMillimetres wide. The caller sets DrawingIdle around it as
// for RunDrawing. A refused or stopped drawing leaves the page with the
// heading alone.
Drawing PrintDrawing(QPagedPaintDevice& device, Platform& window, InterpreterGlobals& g, const PrintedPage& page);

}  // namespace orvana
