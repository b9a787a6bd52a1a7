// The visible world rectangle and the mapping from world to pixel.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <cstdint>

#include "plot/draw_context.h"

namespace orvana {

// What a person chose to see; the window keeps it between drawings. The
// centre (0, 0) is the described view: every value derived from it is the
// one a view without a centre has.
struct ViewSetting {
  double Zoom = 1.0;  // never zero or negative
  double CenterX = 0;
  double CenterY = 0;

  bool operator==(const ViewSetting&) const = default;
};

// One press of the zoom buttons. The factor 1.1 is an extended constant, so
// the quotient is rounded once, from long double.
double ZoomedIn(double zoom);
double ZoomedOut(double zoom);

// Nearest integer, ties to even, clamped to the int32 range; NaN has no
// pixel and gives 0, which keeps later integer arithmetic in range.
std::int32_t RoundToInt32(long double value);

// The world rectangle a surface of w × h pixels shows for [xLow, xHigh]
// times the zoom, moved by the centre; each value rounded once.
WorldView ViewOfSetting(double xLow, double xHigh, const ViewSetting& setting, std::int32_t w, std::int32_t h);

// Stores the view of [xLow, xHigh] times the zoom into the context, with
// the surface size read from the context's image.
void SetUpViewport(DrawContext& context, double xLow, double xHigh, const ViewSetting& setting);
std::int32_t WorldToPixelX(const DrawContext& context, double x);
std::int32_t WorldToPixelY(const DrawContext& context, double y);

// The world point of sample (c, r), counted from 1 as the tracer counts:
// what pixel (c - 1, r - 1) shows.
struct WorldPoint {
  double X = 0;
  double Y = 0;
};
WorldPoint SamplePoint(const WorldView& view, QSize size, QPoint pixel);

// The view changes a person makes with the pointer, on a surface of `size`
// showing `setting`. Each new value is rounded once from long double.
// Dragging by `shift` pixels moves the picture with the pointer.
ViewSetting Panned(const ViewSetting& setting, QSize size, QPoint shift);
// The point under `pixel` stays where it is.
ViewSetting ZoomedAbout(const ViewSetting& setting, QSize size, QPoint pixel, double zoom);
// The rectangle of pixels fills the surface in its longer direction.
ViewSetting FittedTo(const ViewSetting& setting, QSize size, QRect pixels);

// Whether a view moved off the origin still has coordinates to draw with:
// finite edges and neighbouring samples several doubles apart. Near the
// origin the doubles are dense enough for any zoom the buttons reach.
bool HasResolution(const ViewSetting& setting, QSize size);

}  // namespace orvana
