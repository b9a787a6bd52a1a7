// The image a drawing is made in.
#pragma once

#include <QImage>
#include <QSize>
#include <string>

namespace orvana {

// An RGB32 image of `size`, uninitialised; null where Qt makes none of that
// size. Images of a megabyte and more ask the system for large pages: the
// window's 2 MB surface would otherwise cost about 500 page faults when first
// written, more than a whole drawing of a simple curve.
QImage NewSurfaceImage(QSize size);

// A white surface image of `size`: the one made ready for it, if any, or a
// new one. Null where Qt makes none of that size.
QImage WhiteSurfaceImage(QSize size);
// Makes the next white image of `size` ahead, with its pages touched, so
// that the drawing which asks for it takes no page faults.
void MakeWhiteSurfaceReady(QSize size);

// The image's PNG bytes, same pixels and resolution; empty where it cannot
// be encoded.
std::string PngBytes(const QImage& image);

}  // namespace orvana
