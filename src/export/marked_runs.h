// The pixels a tracer marked, as rectangles for a vector file.
#pragma once

#include <QImage>
#include <QRect>
#include <vector>

namespace orvana {

// The pixels of `colour` (alpha ignored) as rectangles that cover exactly
// them, none overlapping another: each row's runs, a run continued
// downwards while the rows below have the same run.
std::vector<QRect> MarkedRuns(const QImage& image, QRgb colour);

// The image with every pixel of `colour` grown to a square of `side`
// pixels about it (a side of 1 or less changes nothing); other pixels of
// the result are white. For marks thick enough to see on paper.
QImage Thickened(const QImage& image, QRgb colour, int side);

}  // namespace orvana
