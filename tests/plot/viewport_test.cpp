#include "plot/viewport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "plot_fixture.h"

namespace orvana {
namespace {

using test::MakeContext;

TEST(Viewport, DefaultSurfaceAtZoomOne) {
  HeadlessPlatform platform;
  const DrawContext context = MakeContext(platform);
  const WorldView& view = context.View;
  const double yMax = 6.0L * 681 / 755;
  EXPECT_EQ(view.XMin, -6);
  EXPECT_EQ(view.XMax, 6);
  EXPECT_EQ(view.YMax, yMax);
  EXPECT_EQ(view.YMin, -yMax);
  EXPECT_EQ(view.XRange, 12);
  EXPECT_NEAR(view.YMax, 5.4119205298, 1e-10);
  // The stored scale is the double nearest to 755 / 12, which lies below it.
  EXPECT_EQ(context.PixelsPerUnitX, static_cast<double>(755.0L / 12));
  EXPECT_LT(context.PixelsPerUnitX, 755.0L / 12);
  EXPECT_NEAR(context.PixelsPerUnitY, context.PixelsPerUnitX, 1e-12);
  EXPECT_EQ(context.SurfaceWidth, 755);
  EXPECT_EQ(context.SurfaceHeight, 681);
  EXPECT_EQ(context.OriginColumn, 378);  // Round(377.5)
  EXPECT_EQ(context.OriginRow, 340);     // Round(340.5), the tie to even
}

// Extended precision shows at the edges: in plain double arithmetic x = 6
// would land on column 756.
TEST(Viewport, EdgesOfTheDefaultView) {
  HeadlessPlatform platform;
  const DrawContext context = MakeContext(platform);
  EXPECT_EQ(WorldToPixelX(context, -6), 1);
  EXPECT_EQ(WorldToPixelX(context, 6), 755);
  EXPECT_EQ(WorldToPixelX(context, 0), 378);
  EXPECT_EQ(WorldToPixelY(context, 0), 340);
  EXPECT_EQ(WorldToPixelY(context, context.View.YMax), -1);
  EXPECT_EQ(WorldToPixelY(context, context.View.YMin), 681);
  EXPECT_LT(WorldToPixelY(context, 0.5), 340);
}

TEST(Viewport, ZoomButtons) {
  struct Row {
    int zoomIn, zoomOut;
    double xMax, pixelsPerUnit;
  };
  const Row rows[] = {
      {0, 1, 6.6, 57.2},
      {1, 0, 5.4545, 69.2},
      {3, 0, 6 / (1.1 * 1.1 * 1.1), 755 / 12.0 * 1.331},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "in " << row.zoomIn << " out " << row.zoomOut);
    HeadlessPlatform platform;
    const DrawContext context = MakeContext(platform, 755, 681, test::Presses(row.zoomIn, row.zoomOut));
    EXPECT_NEAR(context.View.XMax, row.xMax, 1e-4);
    EXPECT_EQ(context.View.XMin, -context.View.XMax);
    EXPECT_NEAR(context.PixelsPerUnitX, row.pixelsPerUnit, 0.05);
    EXPECT_EQ(WorldToPixelX(context, 0), context.OriginColumn);
  }
}

// The quotient is rounded once from long double, as the buttons' extended
// constant 1.1 gives it; a double 1.1 would give a different last bit.
TEST(Viewport, ZoomPressRoundsOnceFromLongDouble) {
  EXPECT_EQ(test::Presses(1, 0), static_cast<double>(1.0L / 1.1L));
  EXPECT_EQ(test::Presses(0, 1), static_cast<double>(1.1L));
}

TEST(Viewport, RoundToInt32) {
  using Limits = std::numeric_limits<std::int32_t>;
  struct Row {
    long double value;
    std::int32_t expected;
  };
  const Row rows[] = {
      {2.5L, 2},
      {3.5L, 4},
      {-2.5L, -2},
      {340.5L, 340},
      {377.5L, 378},
      {-0.4L, 0},
      {2147483647.4L, Limits::max()},
      {2147483648.0L, Limits::max()},
      {1e300L, Limits::max()},
      {-2147483648.6L, Limits::min()},
      {-1e300L, Limits::min()},
      {std::numeric_limits<long double>::infinity(), Limits::max()},
      {-std::numeric_limits<long double>::infinity(), Limits::min()},
      {std::numeric_limits<long double>::quiet_NaN(), 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "value " << static_cast<double>(row.value));
    EXPECT_EQ(RoundToInt32(row.value), row.expected);
  }
}

// A huge zoom puts world points far outside the int range: the mapping
// saturates instead of converting out of range.
TEST(Viewport, DeepZoomSaturates) {
  HeadlessPlatform platform;
  const DrawContext context = MakeContext(platform, 755, 681, 1e-12);
  EXPECT_EQ(context.OriginColumn, 378);
  EXPECT_EQ(WorldToPixelX(context, 1), std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(WorldToPixelY(context, 1), std::numeric_limits<std::int32_t>::min());
}

}  // namespace
}  // namespace orvana
