// Pixels as boxes of doubles for the verified tracer. Pixel (c - 1, r - 1)
// stands for the square of width dx and height dy centred on sample (c, r).
// Its edges lie half a step from the samples, (c ± 1/2) dx from the view's
// left edge and (r ± 1/2) dy below its top, and are rounded once to the
// nearest double: neighbours then share their edges exactly and the boxes
// tile the view without gap or overlap, each edge within about an ulp of
// the square centred on the stored sample. What the tracer proves, it
// proves for these boxes.
#pragma once

#include <cstdint>

#include "interp/interval.h"
#include "plot/curve_family.h"

namespace orvana {

struct Box {
  Interval X;
  Interval Q;  // world y, which the equation reads as Q
};

// Sample columns C0..C1 and rows R0..R1, counted from 1.
struct PixelRange {
  std::int32_t C0 = 0;
  std::int32_t C1 = 0;
  std::int32_t R0 = 0;
  std::int32_t R1 = 0;

  bool SinglePixel() const { return C0 == C1 && R0 == R1; }
};

// The union of the range's pixels. Where the view has no coordinates (a
// zoom beyond the doubles), an axis spans the whole line.
Box PixelBox(const CurveFamily& family, const PixelRange& range);

}  // namespace orvana
