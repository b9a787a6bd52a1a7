// Checks a screenshot of the window after its first drawing: the circle of
// radius 2 in blue, the axes crossing at (378, 340) and the right panel
// from x = 755. Exit status 0 when all hold; the failures go to stderr.
#include <QImage>
#include <QRect>
#include <cstdio>
#include <string>

namespace {

constexpr QRgb Blue = qRgb(0, 0, 255);
constexpr QRgb Black = qRgb(0, 0, 0);
constexpr QRgb PanelGrey = qRgb(0xF0, 0xF0, 0xF0);
constexpr int SurfaceWidth = 755;

int failures = 0;

void Expect(bool condition, const std::string& what) {
  if (condition) return;
  std::fprintf(stderr, "screenshot: %s\n", what.c_str());
  ++failures;
}

// Opaque whatever the file's format, to compare with qRgb values.
QRgb Pixel(const QImage& image, int x, int y) {
  const QRgb p = image.pixel(x, y);
  return qRgb(qRed(p), qGreen(p), qBlue(p));
}

QRect BlueBox(const QImage& image) {
  QRect box;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < SurfaceWidth; ++x)
      if (Pixel(image, x, y) == Blue) box |= QRect(x, y, 1, 1);
  return box;
}

void CheckCircle(const QImage& image) {
  const QRect box = BlueBox(image);
  const QRect expected(QPoint(251, 214), QPoint(503, 466));
  Expect(box == expected, "blue marks span (" + std::to_string(box.left()) + "," + std::to_string(box.top()) +
                              ")-(" + std::to_string(box.right()) + "," + std::to_string(box.bottom()) +
                              "), expected (251,214)-(503,466)");
}

void CheckAxes(const QImage& image) {
  for (const QPoint p : {QPoint(378, 340), QPoint(378, 300), QPoint(378, 380), QPoint(300, 340), QPoint(450, 340)})
    Expect(Pixel(image, p.x(), p.y()) == Black,
           "axis pixel (" + std::to_string(p.x()) + "," + std::to_string(p.y()) + ") is not black");
  Expect(Pixel(image, 377, 300) != Black && Pixel(image, 379, 300) != Black, "the Y axis is not one pixel wide");
  Expect(Pixel(image, 300, 339) != Black && Pixel(image, 300, 341) != Black, "the X axis is not one pixel wide");
}

// The panel's margin runs down its whole left edge; the surface's last
// column is mostly white.
void CheckPanelEdge(const QImage& image) {
  int grey = 0;
  int surfaceGrey = 0;
  int white = 0;
  for (int y = 0; y < image.height(); ++y) {
    grey += Pixel(image, SurfaceWidth, y) == PanelGrey;
    surfaceGrey += Pixel(image, SurfaceWidth - 1, y) == PanelGrey;
    white += Pixel(image, SurfaceWidth - 1, y) == qRgb(255, 255, 255);
  }
  Expect(grey == image.height(), std::to_string(image.height() - grey) + " pixels of column 755 not panel grey");
  Expect(surfaceGrey == 0, std::to_string(surfaceGrey) + " pixels of column 754 are panel grey");
  Expect(white > image.height() / 2, "column 754 is not mostly white");
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s SCREENSHOT.png\n", argv[0]);
    return 2;
  }
  const QImage image(argv[1]);
  Expect(image.size() == QSize(1004, 681), "the window is not 1004 x 681");
  if (failures != 0) return 1;
  CheckCircle(image);
  CheckAxes(image);
  CheckPanelEdge(image);
  return failures == 0 ? 0 : 1;
}
