#include "plot/drawing.h"

#include <gtest/gtest.h>

#include <QRect>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "interp/fktint.h"
#include "plot/presets.h"
#include "plot/surface_image.h"
#include "plot_fixture.h"

namespace orvana {
namespace {

const std::filesystem::path GoldenDirectory = ORVANA_GOLDEN_DIR;

// Letters depend on the installed fonts, so the boxes where "X", "Y" and
// "0" may stand are left out of the comparison.
std::vector<QRect> LetterBoxes(QSize size, double zoom) {
  HeadlessPlatform platform;
  const DrawContext context = test::MakeContext(platform, size.width(), size.height(), zoom);
  const int oc = context.OriginColumn;
  const int orow = context.OriginRow;
  return {QRect(oc - 35, 10, 25, 20), QRect(size.width() - 35, orow - 25, 25, 20), QRect(oc - 28, orow + 6, 25, 20)};
}

struct GoldenRow {
  const char* file;
  FieldValues fields;
  int zoomIn, zoomOut;
};

class Golden : public test::DrawingTest, public testing::WithParamInterface<GoldenRow> {};

TEST_P(Golden, MatchesPixelForPixelOutsideLetters) {
  const GoldenRow& row = GetParam();
  const double zoom = test::Presses(row.zoomIn, row.zoomOut);
  HeadlessPlatform platform(row.fields);
  const QImage image = RunDrawing(platform, Globals(), {.Size = {755, 681}, .View = {.Zoom = zoom}}).Image;
  const QString path = QString::fromStdString((GoldenDirectory / row.file).string());
  if (std::getenv("ORVANA_UPDATE_GOLDEN")) {
    ASSERT_TRUE(image.save(path, "PNG"));
    GTEST_SKIP() << "wrote " << path.toStdString();
  }
  const QImage golden = QImage(path).convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(golden.size(), image.size()) << path.toStdString();
  const std::vector<QRect> letters = LetterBoxes(image.size(), zoom);
  int differences = 0;
  QPoint first;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const bool letter = std::any_of(letters.begin(), letters.end(), [&](const QRect& r) { return r.contains(x, y); });
      if (letter || (image.pixel(x, y) & 0xFFFFFF) == (golden.pixel(x, y) & 0xFFFFFF)) continue;
      if (differences++ == 0) first = {x, y};
    }
  }
  EXPECT_EQ(differences, 0) << "first at " << first.x() << "," << first.y();
}

// A circle (both passes, refinement on both sides), a family of folia with
// nearly vertical arcs for the row pass, curves with vertical asymptotes at a
// zoom with a grid step of 2, and a checkerboard whose every line crosses the
// curves dozens of times.
INSTANTIATE_TEST_SUITE_P(
    Drawings, Golden,
    testing::Values(GoldenRow{"circle.png", {"X*X+Y*Y-4", "1", "4", "1", false}, 0, 0},
                    GoldenRow{"folium_family.png", {"X^3+Y^3-3*P*X*Y", "1", "3", "1", true}, 3, 0},
                    GoldenRow{"lame_zoomed_out.png", {"|1/|Y|-1/|X||-0.2", "1", "4", "1", false}, 0, 10},
                    GoldenRow{"checkerboard.png", {"SIN(8*X)*SIN(8*Y)", "1", "4", "1", false}, 0, 0}),
    [](const testing::TestParamInfo<GoldenRow>& info) {
      std::string name = info.param.file;
      return name.substr(0, name.find('.'));
    });

TEST(Drawing, EveryPresetAtPOne) {
  for (const Preset& preset : Presets) {
    SCOPED_TRACE(std::string(preset.Name));
    InterpreterGlobals g;
    DrawingIdle = 0;
    HeadlessPlatform platform({std::string(preset.Equation), "1", "4", "1", false});
    const Drawing drawing = RunDrawing(platform, g, {.Size = {755, 681}});
    DrawingIdle = 1;
    EXPECT_EQ(drawing.Trace.Curves, 1);
    EXPECT_FALSE(drawing.Trace.Stopped);
    EXPECT_EQ(g.ParamP, 2);
  }
}

TEST(Drawing, NoImageOfThatSize) {
  HeadlessPlatform platform;
  InterpreterGlobals g;
  for (const QSize size : {QSize(0, 681), QSize(755, -1)}) {
    EXPECT_THROW(RunDrawing(platform, g, {.Size = size}), std::invalid_argument);
  }
}

// Small images come from Qt, large ones from memory of our own: both must be
// plain RGB32 images that copy on write and outlive the drawing.
TEST(SurfaceImage, BehavesAsAQtImageAtEverySize) {
  for (const QSize size : {QSize(1, 1), QSize(101, 91), QSize(755, 681), QSize(1920, 1200), QSize(3001, 2003)}) {
    SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height());
    QImage image = NewSurfaceImage(size);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), size);
    EXPECT_EQ(image.format(), QImage::Format_RGB32);
    image.fill(Qt::white);
    const QImage copy = image;
    image.setPixel(size.width() - 1, size.height() - 1, qRgb(0, 0, 255));
    EXPECT_EQ(copy.pixel(size.width() - 1, size.height() - 1), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(size.width() - 1, size.height() - 1), qRgb(0, 0, 255));
  }
  EXPECT_TRUE(NewSurfaceImage({0, 10}).isNull());
}

TEST(Presets, TableAndLookup) {
  EXPECT_EQ(Presets[23].Name, "Ellipse");
  EXPECT_EQ(Presets[23].Equation, "X^2/9+Y^2/4-1");
  EXPECT_EQ(Presets.front().Name, "Achsenparalleles Blatt");
  EXPECT_EQ(Presets.back().Equation, "Y*Y*(P-X)-X^3");
  ASSERT_TRUE(FindPreset("Dürer-Konchoide"));
  EXPECT_EQ(FindPreset("Dürer-Konchoide")->Equation, "(X*Y+1-Y*Y)^2-(X+Y-P)^2*(1-Y^2)");
  EXPECT_FALSE(FindPreset("kreis"));
}

}  // namespace
}  // namespace orvana
