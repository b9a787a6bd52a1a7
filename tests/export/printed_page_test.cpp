#include "export/printed_page.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPrinter>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>
#include <algorithm>

#include "plot/curve_family.h"

namespace orvana {
namespace {

std::string CommandOutput(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  pclose(pipe);
  return out;
}

// The blue runs of a row, where the page is blue.
std::vector<int> BlueRuns(const QImage& page, int y) {
  std::vector<int> runs;
  int run = 0;
  for (int x = 0; x <= page.width(); ++x) {
    const QColor c = page.pixelColor(std::min(x, page.width() - 1), y);
    if (x < page.width() && c.blue() > 200 && c.red() < 80 && c.green() < 80) {
      ++run;
    } else if (run > 0) {
      runs.push_back(run);
      run = 0;
    }
  }
  return runs;
}

// The stroke's width across, where a curve runs up and down: the rows that
// cross it twice, at their narrowest.
int StrokeWidthAcross(const QImage& page) {
  int narrowest = page.width();
  for (int y = 0; y < page.height(); ++y) {
    const std::vector<int> runs = BlueRuns(page, y);
    if (runs.size() == 2) narrowest = std::min(narrowest, std::max(runs[0], runs[1]));
  }
  return narrowest;
}

// The layout fits the picture under the heading with its aspect, and traces
// at the printer's resolution up to 600 dots per inch.
TEST(PrintedPage, LayoutAtThePrintersResolution) {
  for (const int dpi : {300, 1200}) {
    SCOPED_TRACE(dpi);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setResolution(dpi);
    printer.setPageSize(QPageSize(QPageSize::A4));
    const PageLayout layout = LayOutPage(printer, {755, 681});
    EXPECT_GT(layout.Picture.top(), layout.Heading.bottom());
    EXPECT_LE(layout.Picture.right(), printer.width());
    EXPECT_LE(layout.Picture.bottom(), printer.height());
    EXPECT_NEAR(double(layout.Picture.height()) / layout.Picture.width(), 681.0 / 755, 0.002);
    EXPECT_EQ(layout.Picture.width(), printer.width());  // portrait A4: the width binds
    const int traced = dpi <= 600 ? layout.Picture.width() : layout.Picture.width() * 600 / dpi;
    EXPECT_NEAR(layout.Traced.width(), traced, 1);
    const double tracedDpi = std::min(dpi, 600);
    EXPECT_EQ(layout.MarkSide, std::lround(MarkMillimetres / 25.4 * tracedDpi));
  }
}

// Printed to a PDF printer: one page with the heading, and marks about
// 0.35 mm wide where the circle is.
TEST(PrintedPage, PrintsToAPdfPrinter) {
  QTemporaryDir folder;
  const QString file = folder.filePath("page.pdf");
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(file);
  printer.setResolution(300);
  printer.setPageSize(QPageSize(QPageSize::A4));
  HeadlessPlatform platform({"X*X+Y*Y-4", "1", "4", "1", false});
  InterpreterGlobals g;
  DrawingIdle = 0;
  const Drawing traced = PrintDrawing(printer, platform, g,
                                      {.Heading = "0 = X*X+Y*Y-4    P = 1",
                                       .Picture = {.Size = {755, 681}, .Labels = AxisLabels::On}});
  DrawingIdle = 1;
  EXPECT_FALSE(traced.Trace.Stopped);
  EXPECT_GT(traced.Image.width(), 2000);
  const std::string path = file.toStdString();
  EXPECT_NE(CommandOutput("pdfinfo '" + path + "' | tr -s ' '").find("Pages: 1\n"), std::string::npos);
  const std::string text = CommandOutput("pdftotext '" + path + "' - | tr -d ' \n'");
  EXPECT_NE(text.find("0=X*X+Y*Y-4P=1"), std::string::npos) << text;
  ASSERT_EQ(std::system(("pdftoppm -r 300 -png -singlefile '" + path + "' '" +
                         folder.filePath("page").toStdString() + "'").c_str()),
            0);
  const QImage page(folder.filePath("page.png"));
  ASSERT_FALSE(page.isNull());
  // 0.35 mm at 300 dots per inch is 4 dots.
  const int width = StrokeWidthAcross(page);
  EXPECT_GE(width, 4);
  EXPECT_LE(width, 6);
}

}  // namespace
}  // namespace orvana
