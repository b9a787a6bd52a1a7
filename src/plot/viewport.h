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

// The world x of the surface's left and right edge at zoom 1, before the
// centre is added: [-6, 6] for the described surface, and for any surface
// drawn by `orvana-cli render --size`.
struct ViewSpan {
  double Low = -6;
  double High = 6;

  bool operator==(const ViewSpan&) const = default;
};

// The span of a surface `pixels` wide, at `ratio` of them to a window
// pixel, that shows the plane at the described surface's scale (755 window
// pixels for 12 units at zoom 1): a larger window shows more of the plane,
// not a larger picture of it. Exactly [-6, 6] for the described surface
// at any whole ratio.
ViewSpan SpanAtDescribedScale(std::int32_t pixels, double ratio);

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
ViewSetting Panned(const ViewSetting& setting, QSize size, QPoint shift, ViewSpan span = {});
// The point under `pixel` stays where it is.
ViewSetting ZoomedAbout(const ViewSetting& setting, QSize size, QPoint pixel, double zoom, ViewSpan span = {});
// The rectangle of pixels fills the surface in its longer direction.
ViewSetting FittedTo(const ViewSetting& setting, QSize size, QRect pixels, ViewSpan span = {});

// Whether a view moved off the origin still has coordinates to draw with:
// finite edges and neighbouring samples several doubles apart. Near the
// origin the doubles are dense enough for any zoom the buttons reach.
bool HasResolution(const ViewSetting& setting, QSize size, ViewSpan span = {});

}  // namespace orvana
