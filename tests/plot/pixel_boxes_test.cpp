#include "plot/pixel_boxes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "plot_fixture.h"

namespace orvana {
namespace {

constexpr double Infinity = std::numeric_limits<double>::infinity();
constexpr double Max = std::numeric_limits<double>::max();

// A random 53-bit significand with an exponent in [lowExp, highExp] and a
// random sign.
double RandomDouble(std::mt19937_64& random, int lowExp, int highExp) {
  const double significand = 1.0 + static_cast<double>(random() >> 12) * 0x1p-52;
  const int exponent = std::uniform_int_distribution<int>(lowExp, highExp)(random);
  return std::ldexp(significand, exponent) * ((random() & 1) ? -1.0 : 1.0);
}

// The window's surface at a zoom; one surface serves every call.
CurveFamily FamilyAt(double zoom) {
  static test::ScriptedPlatform platform;
  static DrawContext context = test::MakeContext(platform);
  SetUpViewport(context, -6, 6, {.Zoom = zoom});
  CurveFamily family;
  family.Width = context.SurfaceWidth;
  family.Height = context.SurfaceHeight;
  family.Dx = static_cast<long double>(context.View.XRange) / family.Width;
  family.Dy = static_cast<long double>(context.View.YRange) / family.Height;
  family.XMin = context.View.XMin;
  family.YMax = context.View.YMax;
  return family;
}

// The exact square of sample (c, r) in long double, where a coordinate and
// half a pixel differ in exponent by a few bits only.
struct Square {
  long double x0, x1, y0, y1;
};

Square ExactSquare(const CurveFamily& family, int c, int r) {
  const long double hx = family.Dx / 2.0L;
  const long double hy = family.Dy / 2.0L;
  return {family.SampleX(c) - hx, family.SampleX(c) + hx, family.SampleY(r) - hy, family.SampleY(r) + hy};
}

// Within an ulp or so of the square centred on the stored sample; each
// box ends where its right and lower neighbours begin; a range spans from
// its first pixel's edges to its last's.
TEST(PixelBoxes, BoxesTileTheViewCloseToTheExactSquares) {
  std::mt19937_64 random(4711);
  for (int i = 0; i < 2000; ++i) {
    const double zoom = std::fabs(RandomDouble(random, -10, 10));
    const CurveFamily family = FamilyAt(zoom);
    const int c = std::uniform_int_distribution<int>(1, 754)(random);
    const int r = std::uniform_int_distribution<int>(1, 680)(random);
    SCOPED_TRACE("zoom " + std::to_string(zoom) + ", sample " + std::to_string(c) + ", " + std::to_string(r));
    const Square s = ExactSquare(family, c, r);
    const Box box = PixelBox(family, {c, c, r, r});
    const long double ulp = std::ldexp(1.0L, std::ilogb(std::max(-family.XMin, family.YMax)) - 52);
    EXPECT_NEAR(box.X.Lo, s.x0, 2 * ulp);
    EXPECT_NEAR(box.X.Hi, s.x1, 2 * ulp);
    EXPECT_NEAR(box.Q.Lo, s.y0, 2 * ulp);
    EXPECT_NEAR(box.Q.Hi, s.y1, 2 * ulp);
    EXPECT_EQ(box.X.Hi, PixelBox(family, {c + 1, c + 1, r, r}).X.Lo);
    EXPECT_EQ(box.Q.Lo, PixelBox(family, {c, c, r + 1, r + 1}).Q.Hi);
    const Box range = PixelBox(family, {1, c, r, 681});
    EXPECT_EQ(range.X.Lo, PixelBox(family, {1, 1, r, r}).X.Lo);
    EXPECT_EQ(range.X.Hi, box.X.Hi);
    EXPECT_EQ(range.Q.Hi, box.Q.Hi);
    EXPECT_EQ(range.Q.Lo, PixelBox(family, {c, c, 681, 681}).Q.Lo);
  }
}

// A view without finite coordinates excludes nothing.
TEST(PixelBoxes, ViewsWithoutFiniteCoordinates) {
  for (const double zoom : {1e308, Max}) {
    SCOPED_TRACE(zoom);
    const CurveFamily family = FamilyAt(zoom);
    const Box box = PixelBox(family, {10, 20, 10, 20});
    EXPECT_EQ(box.X.Lo, -Infinity);
    EXPECT_EQ(box.X.Hi, Infinity);
    EXPECT_EQ(box.Q.Lo, -Infinity);
    EXPECT_EQ(box.Q.Hi, Infinity);
  }
}

}  // namespace
}  // namespace orvana
