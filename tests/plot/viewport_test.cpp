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


// Expected values from mpmath at 200 bits, rounded to double.
TEST(Viewport, CentreMovesTheView) {
  const WorldView view = ViewOfSetting(-6, 6, {.Zoom = 1, .CenterX = 1.5, .CenterY = -2}, 755, 681);
  EXPECT_EQ(view.XMin, -4.5);
  EXPECT_EQ(view.XMax, 7.5);
  EXPECT_EQ(view.YMax, 3.4119205298013244);
  EXPECT_EQ(view.YMin, -7.411920529801325);
  EXPECT_EQ(view.XRange, 12);
}

// A view far from the origin measures its pixels from its centre: the
// origin's pixel would leave the int range, and every grid line with it.
TEST(Viewport, FarViewMapsFromItsCentre) {
  HeadlessPlatform platform;
  DrawContext context{.Window = platform, .Interpreter = Globals()};
  context.OffscreenImage = QImage(755, 681, QImage::Format_RGB32);
  SetUpViewport(context, -6, 6, {.Zoom = 1, .CenterX = 1e12, .CenterY = -1e12});
  EXPECT_EQ(context.OriginColumn, std::numeric_limits<std::int32_t>::min());
  // 6 times the stored 755 / 12, which lies just below it: 377.4999...
  EXPECT_EQ(WorldToPixelX(context, 1e12), 377);
  EXPECT_EQ(WorldToPixelY(context, -1e12), 340);
  EXPECT_EQ(WorldToPixelX(context, 1e12 + 1) - WorldToPixelX(context, 1e12), 63);
}

TEST(Viewport, PointerGesturesMoveTheViewAsComputed) {
  const QSize size(755, 681);
  const ViewSetting start;
  const ViewSetting panned = Panned(start, size, {63, 10});
  EXPECT_DOUBLE_EQ(panned.CenterX, -1.0013245033112583);
  EXPECT_DOUBLE_EQ(panned.CenterY, 0.15894039735099338);
  EXPECT_EQ(panned.Zoom, 1);

  // The point under the pointer stays under it.
  const ViewSetting zoomed = ZoomedAbout(start, size, {100, 100}, ZoomedIn(1));
  EXPECT_EQ(zoomed.Zoom, 0.9090909090909091);
  EXPECT_DOUBLE_EQ(zoomed.CenterX, -0.39951836243226985);
  EXPECT_DOUBLE_EQ(zoomed.CenterY, 0.3460565924142085);
  const auto sample = [&](const ViewSetting& view) {
    return SamplePoint(ViewOfSetting(-6, 6, view, 755, 681), size, {100, 100});
  };
  EXPECT_DOUBLE_EQ(sample(zoomed).X, sample(start).X);
  EXPECT_DOUBLE_EQ(sample(zoomed).Y, sample(start).Y);

  // The upper left quarter fills the surface in its longer direction.
  const ViewSetting fitted = FittedTo(start, size, QRect(QPoint(0, 0), QPoint(377, 340)));
  EXPECT_DOUBLE_EQ(fitted.Zoom, 0.5007342143906021);
  EXPECT_DOUBLE_EQ(fitted.CenterX, -2.9880794701986755);
  EXPECT_DOUBLE_EQ(fitted.CenterY, 2.6940397350993384);
}

TEST(Viewport, ResolutionOfViewsOffTheOrigin) {
  const QSize size(755, 681);
  const struct {
    ViewSetting view;
    bool drawable;
  } rows[] = {
      {{.Zoom = 1, .CenterX = 5, .CenterY = 5}, true},
      {{.Zoom = 1e-12, .CenterX = 1, .CenterY = 0}, true},
      {{.Zoom = 1e-14, .CenterX = 1, .CenterY = 0}, false},  // 12e-14 / 755 is under 16 ulps of 1
      {{.Zoom = 1, .CenterX = 1e17, .CenterY = 0}, false},
      {{.Zoom = 1e308, .CenterX = 1, .CenterY = 0}, false},  // the edges overflow
      {{.Zoom = 0, .CenterX = 1, .CenterY = 0}, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::Message() << row.view.Zoom << " at " << row.view.CenterX);
    EXPECT_EQ(HasResolution(row.view, size), row.drawable);
  }
}

// A surface wider than the described one, or one of device pixels, shows
// the plane at the described scale: 755 / 12 window pixels a unit at zoom
// 1, about the same centre.
TEST(Viewport, SpanKeepsTheDescribedScale) {
  const struct {
    std::int32_t pixels;
    double ratio;
    double high;
  } rows[] = {
      {755, 1, 6},
      {1510, 2, 6},
      {2265, 3, 6},
      {1055, 1, static_cast<double>(6.0L * 1055 / 755)},
      {1920, 1, static_cast<double>(6.0L * 1920 / 755)},
      {1133, 1.5, static_cast<double>(6.0L * 1133 / (755 * 1.5L))},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.pixels);
    const ViewSpan span = SpanAtDescribedScale(row.pixels, row.ratio);
    EXPECT_EQ(span.High, row.high);
    EXPECT_EQ(span.Low, -row.high);
    const WorldView view = ViewOfSetting(span.Low, span.High, {.Zoom = 1, .CenterX = 2, .CenterY = -1}, row.pixels, 500);
    EXPECT_NEAR(row.pixels / view.XRange / row.ratio, 755.0 / 12, 1e-9);
    EXPECT_NEAR((view.XMin + view.XMax) / 2, 2, 1e-12);
  }
}

}  // namespace
}  // namespace orvana
