// One drawing painted from its parts: the ground, the axes and grid, the
// marked pixels of its curves, the numbers at the grid lines.
#pragma once

#include <QImage>
#include <QPainter>

#include "plot/axes.h"
#include "plot/draw_context.h"

namespace orvana {

// On a painter whose units are the context's image pixels: the marked
// pixels of `marks` (a drawing's image without axes) as filled rectangles,
// everything else as vectors. Lines and arrowheads are moved by half a
// pixel, so that they cover the pixels an image has them on.
void PaintPicture(QPainter& canvas, const DrawContext& context, const QImage& marks, AxisLabels labels);

// The same as an image of the context's size, pixel for pixel the image
// the drawing makes with its axes.
QImage RasterPicture(const DrawContext& context, const QImage& marks, AxisLabels labels);

}  // namespace orvana
