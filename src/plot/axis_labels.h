// The numbers at the grid lines: how each is written and where it stands.
#pragma once

#include <QFontMetrics>
#include <QPoint>
#include <QRect>
#include <QString>
#include <string>
#include <vector>

#include "plot/axes.h"
#include "plot/draw_context.h"

namespace orvana {

// The shortest decimal within `tolerance` of `value`, German comma, an
// exponent from 1e15 up and below 1e-5 ("4,77e-09"). Given half a pixel,
// the text names its grid line without the binary digits of the step.
std::string GridValueText(double value, double tolerance);

// One number at a grid line: its text, the box of its white ground (inside
// the picture) and where its baseline starts.
struct AxisLabel {
  QString Text;
  QRect Ground;
  QPoint Baseline;
};

// Below the X axis and left of the Y axis; an axis outside the view leaves
// its numbers at the nearest edge. A number whose ground would meet one
// placed before it, or a box of `taken` (letters, arrowheads), is left out,
// so none overlaps another; the lines nearest the axes come first.
std::vector<AxisLabel> LayOutAxisLabels(const DrawContext& context, const QFontMetrics& metrics,
                                        const std::vector<GridLine>& columns, const std::vector<GridLine>& rows,
                                        std::vector<QRect> taken);

}  // namespace orvana
