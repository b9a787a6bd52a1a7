/*
 * Checks the drawing export to PNG, SVG and PDF, and the rectangles and thickened squares made
 * from the marked pixels of an image. Most export tests run a drawing on a headless platform,
 * reduce the result to the set of pixels in the curve's colour and compare it with a second set:
 * large picture against small, SVG against PNG. The global DrawingIdle is shared by all drawings
 * here, so the two helpers that draw set it to 0 before the run and back to 1 after it. The PDF
 * test also starts the external program pdftoppm.
 */
#include "export/export.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>
#include <set>
#include <string>
#include <utility>

#include "export/marked_runs.h"
#include "plot/curve_family.h"
#include "plot/verified_tracer.h"

namespace orvana {
namespace {

constexpr QSize Window{755, 681};

// The mask drops the alpha byte, so only red, green and blue decide.
bool Blue(QRgb pixel) { return (pixel & 0xFFFFFF) == (CurveColour & 0xFFFFFF); }

// Each export starts from an idle program with a fresh interpreter.
Exported ExportOf(const FieldValues& fields, const DrawingRequest& picture, ExportFormat format,
                  ExportResolution resolution) {
  HeadlessPlatform platform(fields);
  InterpreterGlobals g;
  DrawingIdle = 0;
  Exported exported = ExportDrawing(platform, g, picture, format, resolution);
  DrawingIdle = 1;
  return exported;
}

// The reference for the exports: the same set-up as ExportOf, but the image is taken straight from
// the drawing, before any encoding.
QImage WindowPicture(const FieldValues& fields, const DrawingRequest& picture) {
  HeadlessPlatform platform(fields);
  InterpreterGlobals g;
  DrawingIdle = 0;
  const QImage image = RunDrawing(platform, g, picture).Image;
  DrawingIdle = 1;
  return image;
}

// A failed load is only recorded, since gtest's fatal assertions need a void function; the caller
// then goes on with a null image. Both sides of a comparison are brought to RGB32 because QImage's
// equality also compares the formats.
QImage PngImage(const std::string& bytes) {
  QImage image;
  EXPECT_TRUE(image.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size()), "PNG"));
  return image.convertToFormat(QImage::Format_RGB32);
}

std::set<std::pair<int, int>> BluePixels(const QImage& image) {
  std::set<std::pair<int, int>> pixels;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (Blue(image.pixel(x, y))) pixels.emplace(x, y);
  return pixels;
}

// Zero on the circle of radius 2 about the origin.
const FieldValues Circle{"X*X+Y*Y-4", "1", "4", "1", false};
// The equation contains P, so one picture can hold a curve for each of several values of it.
const FieldValues Folia{"X^3+Y^3-3*P*X*Y", "1", "3", "1", true};

// The marked pixels of an SVG: its rectangles filled in the curve's colour,
// which the picture paints untransformed.
std::set<std::pair<int, int>> SvgBluePixels(const std::string& svg, std::size_t* covered, QString* viewBox) {
  QXmlStreamReader xml(QByteArray::fromStdString(svg));
  // The g elements open at this point, innermost last. A rectangle is judged by the innermost one
  // alone, so its fill and transform must stand there.
  std::vector<std::pair<QString, QString>> groups;  // fill, transform
  *covered = 0;
  std::set<std::pair<int, int>> pixels;
  while (!xml.atEnd()) {
    xml.readNext();
    // The reader reports an empty g element as a start and an end as well, so pushes and pops stay
    // in balance.
    if (xml.isEndElement() && xml.name() == u"g") groups.pop_back();
    if (!xml.isStartElement()) continue;
    const QXmlStreamAttributes attributes = xml.attributes();
    if (xml.name() == u"svg") *viewBox = attributes.value("viewBox").toString();
    if (xml.name() == u"g")
      groups.emplace_back(attributes.value("fill").toString(), attributes.value("transform").toString());
    // Rectangles outside a group or in another fill are not part of the curve and are passed over.
    if (xml.name() != u"rect" || groups.empty() || groups.back().first != "#0000ff") continue;
    // The numbers below are taken as pixels directly, which is right only under the identity
    // matrix.
    EXPECT_EQ(groups.back().second, "matrix(1,0,0,1,0,0)");
    // toInt reads a fractional number as 0, so this counts properly only for rectangles on whole
    // pixels.
    const int x = attributes.value("x").toInt();
    const int y = attributes.value("y").toInt();
    const int w = attributes.value("width").toInt();
    const int h = attributes.value("height").toInt();
    for (int j = y; j < y + h; ++j)
      for (int i = x; i < x + w; ++i) pixels.emplace(i, j);
    *covered += static_cast<std::size_t>(w) * h;
  }
  // The loop ends on malformed XML just as it does at the end of the document; this check tells
  // the two apart.
  EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
  return pixels;
}

TEST(Export, FormatsAndSizes) {
  EXPECT_EQ(FormatOfPath("a.png"), ExportFormat::Png);
  EXPECT_EQ(FormatOfPath("/x/Kreis.PDF"), ExportFormat::Pdf);
  EXPECT_EQ(FormatOfPath("b.Svg"), ExportFormat::Svg);
  EXPECT_EQ(FormatOfPath("c.jpg"), std::nullopt);
  // Without a dot the word is a file name, not an ending.
  EXPECT_EQ(FormatOfPath("svg"), std::nullopt);
  // A width of 1000 gives the height 681 * 1000 / 755 = 901.99, hence 902; a width of 1 gives 0.9,
  // hence 1. Factors 0 and 11 and the width 9000 are answered with a default QSize, which is
  // invalid.
  const struct {
    ExportResolution resolution;
    QSize size;
  } rows[] = {
      {{.Factor = 1}, {755, 681}},   {{.Factor = 2}, {1510, 1362}}, {{.Factor = 4}, {3020, 2724}},
      {{.Width = 1000}, {1000, 902}}, {{.Width = 1}, {1, 1}},        {{.Factor = 11}, {}},
      {{.Width = 9000}, {}},          {{.Factor = 0}, {}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::Message() << row.resolution.Factor << " " << row.resolution.Width);
    EXPECT_EQ(ExportedSize(Window, row.resolution), row.size);
  }
}

// At its own size the exported PNG is the window's picture, pixel for pixel,
// with numbers or without, for a family too.
TEST(Export, PngAtOneIsTheWindowsPicture) {
  // The view is 12 * Zoom wide, so the zoom 0.00001 shows X from -0.00006 to 0.00006, far inside
  // the circle. That row compares axes and numbers with no curve in sight.
  const struct {
    FieldValues fields;
    DrawingRequest picture;
  } rows[] = {
      {Circle, {.Size = Window}},
      {Circle, {.Size = Window, .View = {.Zoom = 0.00001}, .Labels = AxisLabels::On}},
      {Folia, {.Size = {301, 197}, .View = {.Zoom = 0.6, .CenterX = 1, .CenterY = 1}, .Labels = AxisLabels::On}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.fields.Equation);
    const Exported exported = ExportOf(row.fields, row.picture, ExportFormat::Png, {.Factor = 1});
    EXPECT_EQ(PngImage(exported.Bytes), WindowPicture(row.fields, row.picture).convertToFormat(QImage::Format_RGB32));
  }
}

// More pixels for the same world rectangle: every marked pixel lies at
// most a pixel from where the picture at its own size marks it.
TEST(Export, HigherResolutionsTraceTheSameWorld) {
  const DrawingRequest picture{.Size = Window, .View = {.Zoom = 0.8, .CenterX = 0.5}};
  const QImage once = PngImage(ExportOf(Circle, picture, ExportFormat::Png, {.Factor = 1}).Bytes);
  for (const ExportResolution resolution : {ExportResolution{.Factor = 2}, ExportResolution{.Factor = 4},
                                            ExportResolution{.Width = 1000}}) {
    SCOPED_TRACE(testing::Message() << resolution.Factor << " " << resolution.Width);
    const Exported exported = ExportOf(Circle, picture, ExportFormat::Png, resolution);
    const QImage image = PngImage(exported.Bytes);
    ASSERT_EQ(image.size(), ExportedSize(Window, resolution));
    const double scale = static_cast<double>(image.width()) / Window.width();
    // The left edge must be the same number at each resolution: -6 * 0.8 + 0.5 = -4.3.
    EXPECT_EQ(exported.Traced.View.XMin, -6 * 0.8 + 0.5);
    // The top edge follows the ratio of height to width, and the height is rounded to whole
    // pixels. The tolerance is therefore half a pixel of the window, 0.5 * 9.6 / 755 = 0.0064,
    // around 4.33.
    EXPECT_NEAR(exported.Traced.View.YMax, 6 * 0.8 * 681 / 755, 0.5 * 12 * 0.8 / 755);
    // 3780 dots per metre are 96 dots per inch. The density grows with the pixels, 7560 at factor
    // 2, so the picture keeps its physical size.
    EXPECT_EQ(image.dotsPerMeterX(), std::lround(3780 * scale));
    const std::set<std::pair<int, int>> marked = BluePixels(image);
    // Keeps the loop below from passing on an empty or broken curve. The radius 2 is 2 * 755 / 9.6
    // = 157 window pixels, a circumference of about 988, so 700 leaves room.
    ASSERT_GT(marked.size(), static_cast<std::size_t>(700 * scale));
    for (const auto& [x, y] : marked) {
      // The pixel is mapped back to the window and its 3 by 3 neighbourhood searched: at factor 4,
      // x = 1003 falls on column 250, and 249 to 251 are looked at. Clamping keeps the search
      // inside the picture.
      bool near = false;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
          near |= Blue(once.pixel(std::clamp(static_cast<int>(x / scale) + dx, 0, 754),
                                  std::clamp(static_cast<int>(y / scale) + dy, 0, 680)));
      ASSERT_TRUE(near) << x << "," << y;
    }
  }
}

// The SVG's curve rectangles cover exactly the pixels the PNG of the same
// resolution marks, each once; its units are those pixels.
TEST(Export, SvgRectanglesAreThePngsMarkedPixels) {
  const DrawingRequest picture{.Size = Window, .View = {.Zoom = 0.7}};
  for (const ExportResolution resolution : {ExportResolution{.Factor = 1}, ExportResolution{.Factor = 2},
                                            ExportResolution{.Width = 900}}) {
    for (const FieldValues& fields : {Circle, Folia}) {
      SCOPED_TRACE(testing::Message() << fields.Equation << " " << resolution.Factor << " " << resolution.Width);
      const QImage png = PngImage(ExportOf(fields, picture, ExportFormat::Png, resolution).Bytes);
      std::size_t covered = 0;
      QString viewBox;
      const auto svg =
          SvgBluePixels(ExportOf(fields, picture, ExportFormat::Svg, resolution).Bytes, &covered, &viewBox);
      EXPECT_EQ(viewBox, QString("0 0 %1 %2").arg(png.width()).arg(png.height()));
      EXPECT_EQ(svg, BluePixels(png));
      // The area counts a pixel once per rectangle, the set counts it once. Two rectangles of 2 by
      // 1 sharing a pixel would give 4 against 3.
      EXPECT_EQ(covered, svg.size());
    }
  }
}

// The PDF is one page of the picture's size at 96 dots per inch; poppler
// shows the curve where the PNG has it.
TEST(Export, PdfOpensWithPdftoppm) {
  const DrawingRequest picture{.Size = Window, .Labels = AxisLabels::On};
  QTemporaryDir folder;
  const QString pdf = folder.filePath("circle.pdf");
  const Exported exported = ExportOf(Circle, picture, ExportFormat::Pdf, {.Factor = 2});
  // Searching backwards from position 0 can match only at the start, so this tests the prefix.
  ASSERT_EQ(exported.Bytes.rfind("%PDF-", 0), 0u);
  QFile file(pdf);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(exported.Bytes.data(), static_cast<qint64>(exported.Bytes.size()));
  // Closing writes out what is still buffered; pdftoppm is another process and reads the file from
  // disk.
  file.close();
  // 192 is twice 96 dots per inch, matching factor 2, so page and PNG can be compared at equal
  // coordinates. With -singlefile the output is named page.png, without a page number.
  const std::string command =
      "pdftoppm -r 192 -png -singlefile '" + pdf.toStdString() + "' '" + folder.filePath("page").toStdString() + "'";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  const QImage page = QImage(folder.filePath("page.png")).convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(page.width(), 1510);
  ASSERT_NEAR(page.height(), 1362, 1);  // poppler rounds the page's 510.75 points up
  const QImage png = PngImage(ExportOf(Circle, picture, ExportFormat::Png, {.Factor = 2}).Bytes);
  std::size_t blue = 0;
  const std::set<std::pair<int, int>> marked = BluePixels(png);
  for (const auto& [x, y] : marked) blue += Blue(page.pixel(x, y));
  // Poppler may blend pixels at the edges, so nine tenths are enough. Only the PNG's marks are
  // looked up; blue elsewhere on the page is not counted.
  EXPECT_GT(blue, marked.size() * 9 / 10);
}

TEST(MarkedRuns, CoverExactlyTheMarkedPixelsInFewRectangles) {
  // Runs join downwards only when left and right ends agree in adjacent rows. "block" becomes one
  // rectangle, "runs differ" has columns 0-2, 1-2 and 1-3 and needs three, and the blank row in
  // "edges" keeps its corners apart.
  const struct {
    const char* name;
    std::vector<const char*> rows;
    std::size_t rectangles;
  } cases[] = {
      {"none", {"....", "...."}, 0},
      {"block", {".##.", ".##.", ".##."}, 1},
      {"runs differ", {"###.", ".##.", ".###"}, 3},
      {"two in a row", {"#.#", "#.#"}, 2},
      {"edges", {"#..#", "....", "#..#"}, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The first row sets the width, so the rows of a case must be equally long.
    QImage image(static_cast<int>(std::strlen(c.rows[0])), static_cast<int>(c.rows.size()), QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (c.rows[y][x] == '#') image.setPixel(x, y, CurveColour);
    const std::vector<QRect> rects = MarkedRuns(image, CurveColour);
    EXPECT_EQ(rects.size(), c.rectangles);
    std::set<std::pair<int, int>> covered;
    std::size_t area = 0;
    for (const QRect& r : rects) {
      area += static_cast<std::size_t>(r.width()) * r.height();
      // QRect's bottom and right are the last row and column inside it, hence the comparison with
      // <=.
      for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) covered.emplace(x, y);
    }
    EXPECT_EQ(covered, BluePixels(image));
    EXPECT_EQ(area, covered.size());
  }
}

TEST(MarkedRuns, ThickenedGrowsEachMarkToASquare) {
  QImage image(9, 7, QImage::Format_RGB32);
  image.fill(Qt::white);
  image.setPixel(4, 3, CurveColour);
  image.setPixel(0, 0, CurveColour);
  image.setPixel(8, 6, UndecidedColour);
  for (const int side : {1, 3, 4}) {
    SCOPED_TRACE(side);
    const QImage thick = Thickened(image, CurveColour, side);
    // An even side cannot be centred and reaches one pixel further right and down. Side 4 has 1
    // before and 2 after, so the mark at (4, 3) fills columns 3 to 6 and rows 2 to 5. The mark at
    // (0, 0) is cut off at the border.
    const int before = (side - 1) / 2;
    const int after = side - 1 - before;
    std::set<std::pair<int, int>> expected;
    for (const auto& [cx, cy] : {std::pair{4, 3}, std::pair{0, 0}})
      for (int y = std::max(0, cy - before); y <= cy + after; ++y)
        for (int x = std::max(0, cx - before); x <= cx + after; ++x) expected.emplace(x, y);
    EXPECT_EQ(BluePixels(thick), expected);
    // The mark in the other colour is neither grown nor carried over, and no square reaches this
    // corner, so it must be white.
    EXPECT_EQ(thick.pixel(8, 6) & 0xFFFFFF, 0xFFFFFFu);
  }
}

}  // namespace
}  // namespace orvana
