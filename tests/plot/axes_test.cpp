#include "plot/axes.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <algorithm>
#include <limits>

#include "plot/axis_labels.h"
#include "plot/drawing.h"
#include "plot_fixture.h"

namespace orvana {
namespace {

using test::MakeContext;
using test::Presses;

std::vector<std::int32_t> Sorted(std::vector<std::int32_t> v) {
  std::sort(v.begin(), v.end());
  return v;
}

TEST(Grid, LinesAtZoomOne) {
  HeadlessPlatform platform;
  const DrawContext context = MakeContext(platform);
  // x = 6 maps to column 755, which is not inside, so no line there.
  EXPECT_EQ(Sorted(GridColumns(context)),
            (std::vector<std::int32_t>{1, 63, 126, 189, 252, 315, 441, 504, 567, 630, 693}));
  EXPECT_EQ(Sorted(GridRows(context)),
            (std::vector<std::int32_t>{25, 88, 151, 214, 277, 403, 466, 529, 592, 655}));
}

TEST(Grid, TickSteps) {
  struct Row {
    int zoomIn, zoomOut;
    double xStep, yStep;
  };
  const Row rows[] = {
      {0, 0, 1, 1},
      {0, 10, 2, 2},
      {10, 0, 0.25, 0.25},
      {40, 0, 1.0 / 40, 1.0 / 40},
      // n follows the range, so these are not 1, 2 or 5 times a power of ten
      {0, 40, 28, 25},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "in " << row.zoomIn << " out " << row.zoomOut);
    HeadlessPlatform platform;
    const DrawContext context = MakeContext(platform, 755, 681, Presses(row.zoomIn, row.zoomOut));
    EXPECT_EQ(XTickStep(context).Value(), row.xStep);
    EXPECT_EQ(YTickStep(context).Value(), row.yStep);
  }
}

// Neighbouring lines are at most 80 pixels apart across and 75 down, and
// never so close that the search should have stopped one divisor earlier.
TEST(Grid, SpacingWithinLimitsAcrossZooms) {
  for (int presses = -60; presses <= 60; presses += 5) {
    SCOPED_TRACE(testing::Message() << "presses " << presses);
    HeadlessPlatform platform;
    const DrawContext context =
        MakeContext(platform, 755, 681, Presses(std::max(presses, 0), std::max(-presses, 0)));
    const std::pair<std::vector<std::int32_t>, int> axes[] = {
        {Sorted(GridColumns(context)), 80}, {Sorted(GridRows(context)), 75}};
    const std::int32_t origins[] = {context.OriginColumn, context.OriginRow};
    for (int axis = 0; axis < 2; ++axis) {
      const auto& [lines, limit] = axes[axis];
      ASSERT_GE(lines.size(), 8u);
      for (std::size_t i = 1; i < lines.size(); ++i) {
        // The axis stands where the line for 0 would be.
        const int steps = lines[i - 1] < origins[axis] && origins[axis] < lines[i] ? 2 : 1;
        const int gap = lines[i] - lines[i - 1];
        EXPECT_LE(gap, steps * limit + 1);  // two rounded ends may add a pixel
        EXPECT_GE(gap, steps * 20);
      }
    }
  }
}

// The divisor doubles past any int at deep zoom, and a scale that overflowed
// must not leave the grid loops running for ever.
TEST(Grid, ExtremeZoomsEnd) {
  const double zooms[] = {Presses(300, 0), Presses(500, 0), 1e-300, 1e300, 1e-310, 0.0,
                          std::numeric_limits<double>::infinity()};
  for (const double zoom : zooms) {
    SCOPED_TRACE(testing::Message() << "zoom " << zoom);
    HeadlessPlatform platform;
    const DrawContext context = MakeContext(platform, 755, 681, zoom);
    EXPECT_LE(GridColumns(context).size(), 40u);
    EXPECT_LE(GridRows(context).size(), 40u);
  }
  HeadlessPlatform platform;
  const DrawContext context = MakeContext(platform, 755, 681, Presses(500, 0));
  const TickStep tick = XTickStep(context);
  EXPECT_GT(tick.D, static_cast<double>(std::numeric_limits<std::int64_t>::max()));
  const std::int32_t gap = WorldToPixelX(context, tick.Value()) - context.OriginColumn;
  EXPECT_GT(gap, 30);
  EXPECT_LE(gap, 80);
}

class Canvas : public testing::Test {
 protected:
  Canvas() : image_(100, 100, QImage::Format_RGB32) { image_.fill(Qt::white); }
  bool Black(int x, int y) const { return (image_.pixel(x, y) & 0xFFFFFF) == 0; }

  QImage image_;
};

TEST_F(Canvas, ArrowheadCorners) {
  struct Row {
    const char* name;
    QPoint from, tip, corner1, corner2;
  };
  const Row rows[] = {
      {"up", {50, 90}, {50, 10}, {46, 24}, {54, 24}},
      {"right", {10, 50}, {90, 50}, {76, 46}, {76, 54}},
      {"left", {90, 50}, {10, 50}, {24, 54}, {24, 46}},
      {"down", {50, 10}, {50, 90}, {54, 76}, {46, 76}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    image_.fill(Qt::white);
    {
      QPainter canvas(&image_);
      canvas.setPen(QPen(Qt::black, 1));
      DrawArrow(canvas, row.from.x(), row.from.y(), row.tip.x(), row.tip.y());
    }
    for (const QPoint& p : {row.tip, row.corner1, row.corner2}) {
      EXPECT_TRUE(Black(p.x(), p.y())) << p.x() << "," << p.y();
    }
    // Just outside the corners, beyond the tip and beside the shaft's start.
    const QPoint outward = (row.corner1 - row.corner2) / 8;
    EXPECT_FALSE(Black(row.corner1.x() + outward.x(), row.corner1.y() + outward.y()));
    EXPECT_FALSE(Black(row.corner2.x() - outward.x(), row.corner2.y() - outward.y()));
    const QPoint beyond = (row.tip - row.from) / 80;
    EXPECT_FALSE(Black(row.tip.x() + beyond.x(), row.tip.y() + beyond.y()));
    EXPECT_TRUE(Black(row.from.x(), row.from.y()));
  }
}

TEST_F(Canvas, LineLeavesItsEndPointUnset) {
  {
    QPainter canvas(&image_);
    canvas.setPen(QPen(Qt::black, 1));
    LineTo(canvas, {10, 5}, {20, 5});
    LineTo(canvas, {30, 30}, {30, 20});
    LineTo(canvas, {40, 40}, {40, 40});
    LineTo(canvas, {60, 60}, {61, 60});
  }
  EXPECT_TRUE(Black(10, 5));
  EXPECT_TRUE(Black(19, 5));
  EXPECT_FALSE(Black(20, 5));
  EXPECT_TRUE(Black(30, 30));
  EXPECT_TRUE(Black(30, 21));
  EXPECT_FALSE(Black(30, 20));
  EXPECT_FALSE(Black(40, 40));
  EXPECT_TRUE(Black(60, 60));
  EXPECT_FALSE(Black(61, 60));
}

// Far from the origin the grid starts near the view rather than stepping
// there from the origin, and keeps its spacing.
TEST(Grid, ViewsFarFromTheOrigin) {
  const struct {
    double zoom, x, y;
    std::size_t atLeast;
  } rows[] = {
      {1, 1e9, -1e9, 11},
      {1e-6, 1e6, 3, 9},
      {1, 1e300, 0, 0},  // no resolution left: ends, whatever it draws
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::Message() << row.zoom << " at " << row.x << "," << row.y);
    HeadlessPlatform platform;
    DrawContext context{.Window = platform, .Interpreter = Globals()};
    context.OffscreenImage = QImage(755, 681, QImage::Format_RGB32);
    SetUpViewport(context, -6, 6, {.Zoom = row.zoom, .CenterX = row.x, .CenterY = row.y});
    const std::vector<std::int32_t> columns = Sorted(GridColumns(context));
    EXPECT_GE(columns.size(), row.atLeast);
    EXPECT_LE(columns.size(), 40u);
    for (std::size_t i = 1; i < columns.size(); ++i) {
      EXPECT_GE(columns[i] - columns[i - 1], 20);
      EXPECT_LE(columns[i] - columns[i - 1], 81);
    }
    EXPECT_LE(GridRows(context).size(), 40u);
  }
}

// The shortest decimal within the tolerance (half a pixel, when drawn).
TEST(Grid, GridValueTexts) {
  const struct {
    double value, tolerance;
    const char* text;
  } rows[] = {
      {3, 0.008, "3"},
      {-3, 0.008, "-3"},
      {0.25, 0.003, "0,25"},
      {0.30000000000000004, 0.008, "0,3"},  // three additions of 0.1
      {0.07500000000000001, 0.0002, "0,075"},
      {-0.0000000000000001, 0.008, "0"},
      {28, 0.36, "28"},  // never rounded to a shorter "30"
      {1000000.5, 0.004, "1000000,5"},
      {2e15, 1e12, "2e+15"},
      {4.76837158203125e-09, 2.9e-11, "4,77e-09"},
      {-9.5367431640625e-06, 2.9e-08, "-9,54e-06"},
      {0.0000476837158203125, 7.6e-08, "0,0000477"},
      {100000.00000000001, 7.9e-12, "100000,00000000001"},
      {0.1, 0, "0,1"},  // no tolerance: the shortest text that reads back
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(GridValueText(row.value, row.tolerance), row.text);
  }
}

// At deep zoom, far from the origin and at the default view the numbers
// keep clear of each other, of the letters and the arrowheads, and stay
// inside the picture; the numbers left out are those that would collide.
TEST(Axes, LabelsNeverOverlapAndStayInside) {
  const struct {
    int width, height;
    ViewSetting view;
    double scale;
  } rows[] = {
      {755, 681, {.Zoom = 1}, 1},
      {755, 681, {.Zoom = 0.00001}, 1},
      {755, 681, {.Zoom = 1e-9, .CenterX = 100000, .CenterY = 0}, 1},
      {755, 681, {.Zoom = 1, .CenterX = 40, .CenterY = 30}, 1},
      {1510, 1362, {.Zoom = 0.00001}, 2},
      {120, 90, {.Zoom = 1e-12, .CenterX = 3, .CenterY = -7}, 1},
  };
  HeadlessPlatform platform;
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::Message() << row.view.Zoom << " at " << row.view.CenterX << " scale " << row.scale);
    DrawContext context = MakeContext(platform, row.width, row.height);
    context.Scale = row.scale;
    SetUpViewport(context, -6, 6, row.view);
    QImage image(row.width, row.height, QImage::Format_RGB32);
    QPainter canvas(&image);
    QFont font(QStringList{"Verdana", "DejaVu Sans"});
    font.setPixelSize(static_cast<int>(12 * row.scale));
    canvas.setFont(font);
    const std::vector<GridLine> columns = GridLinesX(context);
    const std::vector<GridLine> rowsY = GridLinesY(context);
    const QRect letters(row.width / 2 - 30, 0, 30, 30);  // a box taken by letters
    const std::vector<AxisLabel> labels = LayOutAxisLabels(context, canvas.fontMetrics(), columns, rowsY, {letters});
    EXPECT_FALSE(labels.empty());
    EXPECT_LE(labels.size(), columns.size() + rowsY.size());
    const QRect picture(0, 0, row.width, row.height);
    for (std::size_t i = 0; i < labels.size(); ++i) {
      EXPECT_TRUE(picture.contains(labels[i].Ground)) << labels[i].Text.toStdString();
      EXPECT_FALSE(labels[i].Ground.intersects(letters)) << labels[i].Text.toStdString();
      EXPECT_LE(labels[i].Text.size(), 24);
      for (std::size_t j = 0; j < i; ++j)
        EXPECT_FALSE(labels[i].Ground.intersects(labels[j].Ground))
            << labels[i].Text.toStdString() << " and " << labels[j].Text.toStdString();
    }
  }
}

// The label at the left edge ("-6" at the default view) is whole: its ground
// begins inside the picture, and the minus is drawn.
TEST(Axes, LeftmostLabelIsWhole) {
  HeadlessPlatform platform;
  DrawContext context = MakeContext(platform);
  DrawAxes(context.OffscreenImage, context, AxisLabels::On);
  QImage image(755, 681, QImage::Format_RGB32);
  QPainter canvas(&image);
  QFont font(QStringList{"Verdana", "DejaVu Sans"});
  font.setPixelSize(12);
  canvas.setFont(font);
  const std::vector<AxisLabel> labels =
      LayOutAxisLabels(context, canvas.fontMetrics(), GridLinesX(context), GridLinesY(context), {});
  const auto leftmost = std::find_if(labels.begin(), labels.end(), [](const AxisLabel& l) { return l.Text == "-6"; });
  ASSERT_NE(leftmost, labels.end());
  EXPECT_GE(leftmost->Ground.left(), 1);
  bool ink = false;
  for (int y = leftmost->Ground.top(); y <= leftmost->Ground.bottom(); ++y)
    ink |= (context.OffscreenImage.pixel(leftmost->Baseline.x() + 1, y) & 0xFFFFFF) == 0;
  EXPECT_TRUE(ink);
}

// A curve drawn over the labels' place is covered by their grounds in the
// finished picture.
TEST(Axes, CurvesDoNotRunThroughLabels) {
  HeadlessPlatform platform({"Y+0.22", "1", "4", "1", false});  // just under the X axis
  InterpreterGlobals g;
  DrawingIdle = 0;
  const QImage labelled = RunDrawing(platform, g, {.Size = {755, 681}, .Labels = AxisLabels::On}).Image;
  const QImage plain = RunDrawing(platform, g, {.Size = {755, 681}}).Image;
  DrawingIdle = 1;
  DrawContext context = MakeContext(platform);
  QPainter canvas(&context.OffscreenImage);
  QFont font(QStringList{"Verdana", "DejaVu Sans"});
  font.setPixelSize(12);
  canvas.setFont(font);
  int crossed = 0;
  for (const AxisLabel& label : LayOutAxisLabels(context, canvas.fontMetrics(), GridLinesX(context), {}, {})) {
    for (int y = label.Ground.top(); y <= label.Ground.bottom(); ++y) {
      for (int x = label.Ground.left(); x <= label.Ground.right(); ++x) {
        crossed += (plain.pixel(x, y) & 0xFFFFFF) == 0x0000FF;
        ASSERT_NE(labelled.pixel(x, y) & 0xFFFFFF, 0x0000FFu) << x << "," << y;
      }
    }
  }
  EXPECT_GT(crossed, 50);
}

// Any painter gets the axes a drawing's image gets: on an image, the same
// pixels, at scale 1 and larger.
TEST(Axes, PaintedOnAnyPainterAsOnTheImage) {
  HeadlessPlatform platform;
  for (const double scale : {1.0, 2.0}) {
    SCOPED_TRACE(scale);
    DrawContext context = MakeContext(platform, static_cast<int>(755 * scale), static_cast<int>(681 * scale));
    context.Scale = scale;
    SetUpViewport(context, -6, 6, {.Zoom = 0.7, .CenterX = 1});
    DrawAxes(context.OffscreenImage, context);
    QImage painted(context.OffscreenImage.size(), QImage::Format_RGB32);
    painted.fill(Qt::white);
    {
      QPainter canvas(&painted);
      PaintAxes(canvas, context);
    }
    EXPECT_EQ(painted, context.OffscreenImage);
  }
}

// Numbers are drawn only when asked for; the grid and the cross stay.
TEST(Axes, LabelsOnlyOnRequest) {
  HeadlessPlatform platform;
  const auto drawn = [&](AxisLabels labels) {
    DrawContext context = MakeContext(platform);
    DrawAxes(context.OffscreenImage, context, labels);
    return context.OffscreenImage;
  };
  const QImage plain = drawn(AxisLabels::Off);
  const QImage labelled = drawn(AxisLabels::On);
  int changed = 0;
  for (int y = 0; y < plain.height(); ++y)
    for (int x = 0; x < plain.width(); ++x) changed += plain.pixel(x, y) != labelled.pixel(x, y);
  EXPECT_GT(changed, 100);
  // The label "1" stands under the X axis at column 441, none above it.
  const auto inked = [&](int x0, int y0, int x1, int y1) {
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x)
        if ((labelled.pixel(x, y) & 0xFFFFFF) == 0 && (plain.pixel(x, y) & 0xFFFFFF) != 0) return true;
    return false;
  };
  EXPECT_TRUE(inked(434, 346, 448, 362));
  EXPECT_FALSE(inked(434, 320, 448, 338));
}

TEST(Axes, CrossAndGridOnTheDefaultSurface) {
  HeadlessPlatform platform;
  DrawContext context = MakeContext(platform);
  DrawAxes(context.OffscreenImage, context);
  const QImage& image = context.OffscreenImage;
  const auto colour = [&](int x, int y) { return image.pixel(x, y) & 0xFFFFFF; };
  // The Y axis runs from row 671 up to its tip at row 10, the X axis from
  // column 10 to its tip at 745; the line end under each tip is the tip's.
  EXPECT_EQ(colour(378, 671), 0u);
  EXPECT_EQ(colour(378, 672), 0xFFFFFFu);
  EXPECT_EQ(colour(378, 10), 0u);
  EXPECT_EQ(colour(378, 9), 0xFFFFFFu);
  EXPECT_EQ(colour(374, 24), 0u);
  EXPECT_EQ(colour(382, 24), 0u);
  EXPECT_EQ(colour(10, 340), 0u);
  EXPECT_EQ(colour(9, 340), 0xFFFFFFu);
  EXPECT_EQ(colour(745, 340), 0u);
  EXPECT_EQ(colour(746, 340), 0xFFFFFFu);
  EXPECT_EQ(colour(731, 336), 0u);
  EXPECT_EQ(colour(731, 344), 0u);
  // A grid column holds only grey dots and white gaps, down to row 680.
  int dots = 0;
  for (int y = 0; y < 681; ++y) {
    const QRgb c = colour(63, y);
    if (c == 0xD0D0D0) {
      ++dots;
    } else if (y != 340) {
      EXPECT_EQ(c, 0xFFFFFFu) << "row " << y;
    }
  }
  EXPECT_GT(dots, 150);
  EXPECT_EQ(colour(63, 0), 0xD0D0D0u);
  // No line at column 755 - 1 for x = 6, and none on the axes' values.
  EXPECT_EQ(colour(754, 100), 0xFFFFFFu);
  EXPECT_EQ(colour(377, 100), 0xFFFFFFu);
}


// The grid's dots are those of Qt's one-pixel dotted pen along each grid
// line, over the cross too, and nowhere else; a line at the far edge lies
// outside the image. Centred views put grid values on that edge.
TEST(Axes, GridDotsAreTheDottedPens) {
  struct Row {
    int width, height;
    ViewSetting view;
  };
  const Row rows[] = {
      {755, 681, {.Zoom = 1}},
      {600, 600, {.Zoom = 1, .CenterX = -10, .CenterY = 10}},
      {600, 600, {.Zoom = 1, .CenterX = 10, .CenterY = -10}},
      {301, 97, {.Zoom = 0.37}},
      {1000, 50, {.Zoom = 23, .CenterX = 1e6, .CenterY = -3}},
  };
  HeadlessPlatform platform;
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.width << "x" << row.height << " centre " << row.view.CenterX);
    DrawContext context = MakeContext(platform, row.width, row.height);
    SetUpViewport(context, -6, 6, row.view);
    DrawAxes(context.OffscreenImage, context);
    QImage pen(row.width, row.height, QImage::Format_RGB32);
    pen.fill(Qt::white);
    {
      QPainter canvas(&pen);
      canvas.setPen(QPen(QColor(0xD0, 0xD0, 0xD0), 1, Qt::DotLine));
      for (const GridLine& line : GridLinesX(context)) LineTo(canvas, {line.Pixel, 0}, {line.Pixel, row.height});
      for (const GridLine& line : GridLinesY(context)) LineTo(canvas, {0, line.Pixel}, {row.width, line.Pixel});
    }
    int dots = 0;
    for (int y = 0; y < row.height; ++y) {
      for (int x = 0; x < row.width; ++x) {
        const bool grey = (context.OffscreenImage.pixel(x, y) & 0xFFFFFF) == 0xD0D0D0;
        ASSERT_EQ(grey, (pen.pixel(x, y) & 0xFFFFFF) == 0xD0D0D0) << x << ", " << y;
        dots += grey;
      }
    }
    EXPECT_GT(dots, 0);
  }
}

}  // namespace
}  // namespace orvana
