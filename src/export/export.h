// A drawing written to a file: PNG at a resolution of its own, PDF or SVG.
#pragma once

#include <QSize>
#include <optional>
#include <string>
#include <string_view>

#include "interp/fktint.h"
#include "plot/drawing.h"
#include "plot/platform.h"

namespace orvana {

enum class ExportFormat { Png, Pdf, Svg };

// By the name's extension, in any case: ".png", ".pdf", ".svg".
std::optional<ExportFormat> FormatOfPath(std::string_view path);

// A factor on the picture's size (1, 2, 4, ...), or a width in pixels, the
// height then in proportion.
struct ExportResolution {
  int Factor = 1;
  int Width = 0;  // wins when positive
};

// The longest side an exported picture may have: 256 MB of image.
inline constexpr int MaxExportSide = 8192;

// The exported picture's size; empty where a side would fall outside 1 to
// MaxExportSide.
QSize ExportedSize(QSize picture, ExportResolution resolution);

struct Exported {
  std::string Bytes;  // the file's contents; empty when nothing was made
  // The drawing at the exported resolution: its summary tells a refused
  // or stopped drawing, after which nothing is made.
  Drawing Traced;
};

// Traces `picture` anew at the resolution (the same world rectangle, more
// pixels) and writes it in the format: the axes, grid, arrowheads and
// numbers grow with the resolution, so the picture looks as it does at its
// own size. In PDF and SVG the marked pixels are filled rectangles, merged
// into runs, and everything else is vectors; the SVG's units are the
// exported picture's pixels, and PDF and SVG have the physical size of the
// picture at 96 dots per inch, as the PNG says it has. The caller sets
// DrawingIdle around it as for RunDrawing; the fields are read, and P is
// left, in g.
Exported ExportDrawing(Platform& window, InterpreterGlobals& g, const DrawingRequest& picture, ExportFormat format,
                       ExportResolution resolution);

}  // namespace orvana
