// A drawing on a printed page.
#pragma once

#include <QPagedPaintDevice>
#include <QRect>
#include <QSize>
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

// Where the heading and the picture stand on a page of `device`, and the
// resolution the picture is traced at there.
struct PageLayout {
  QRect Heading;
  QRect Picture;      // in the device's pixels, the picture's aspect
  QSize Traced;       // the device's resolution, or 600 dots per inch
  int MarkSide = 1;   // in traced pixels: MarkMillimetres on paper
};
PageLayout LayOutPage(QPagedPaintDevice& device, QSize picture);

// The drawing traced at the layout's resolution, for PaintPage. The caller
// sets DrawingIdle around it as for RunDrawing; it may run on any thread.
Drawing TracePage(Platform& window, InterpreterGlobals& g, const PrintedPage& page, const PageLayout& layout);

// The heading, and the traced picture with each marked pixel grown to a
// square MarkSide wide; a refused or stopped drawing leaves the heading
// alone.
void PaintPage(QPagedPaintDevice& device, const PrintedPage& page, const PageLayout& layout, const Drawing& traced);

// All three in turn: the page of a printer, a PDF writer.
Drawing PrintDrawing(QPagedPaintDevice& device, Platform& window, InterpreterGlobals& g, const PrintedPage& page);

}  // namespace orvana
