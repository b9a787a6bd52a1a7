// The image a drawing is made in.
#pragma once

#include <QImage>
#include <QSize>

namespace orvana {

// An RGB32 image of `size`, uninitialised; null where Qt makes none of that
// size. Images of a megabyte and more ask the system for large pages: the
// window's 2 MB surface would otherwise cost about 500 page faults when first
// written, more than a whole drawing of a simple curve.
QImage NewSurfaceImage(QSize size);

}  // namespace orvana
