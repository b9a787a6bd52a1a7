#include "plot/pixel_boxes.h"

#include <cmath>
#include <limits>


namespace orvana {

namespace {

constexpr double Infinity = std::numeric_limits<double>::infinity();

// Right edge of column k and lower edge of row k, k counted as samples are;
// k = 0 gives the view's left and upper edge.
double ColumnEdge(const CurveFamily& family, std::int32_t k) { return (k + 0.5L) * family.Dx + family.XMin; }
double RowEdge(const CurveFamily& family, std::int32_t k) { return family.YMax - (k + 0.5L) * family.Dy; }

Interval Span(double lo, double hi) {
  if (std::isnan(lo) || std::isnan(hi)) return {-Infinity, Infinity};
  return {lo, hi};
}

}  // namespace

Box PixelBox(const CurveFamily& family, const PixelRange& range) {
  return {Span(ColumnEdge(family, range.C0 - 1), ColumnEdge(family, range.C1)),
          Span(RowEdge(family, range.R1), RowEdge(family, range.R0 - 1))};
}

}  // namespace orvana
