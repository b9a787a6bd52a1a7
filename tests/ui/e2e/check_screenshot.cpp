// Checks screenshots of the window (below the menu bar 1004 x 681 above the
// strip, the surface left of x = 755):
//   circle SHOT      the first drawing: the circle of radius 2 in blue, the
//                    axes crossing at (378, 340), the panel from x = 755
//   parabola SHOT    the curve y = x*x and no circle
//   hint SHOT        the equation field framed in red
//   grown SHOT MENU  a window larger than the least, MENU pixels of menu bar
//                    on top: the panel at the right edge, and the circle of
//                    radius 2 at the described scale about the surface's middle
//   same A B         the surfaces of A and B are equal pixel for pixel
//   differ A B       they are not
// Exit status 0 when all hold; the failures go to stderr.
#include <QImage>
#include <QRect>
#include <cmath>
#include <cstdio>
#include <cstdlib>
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

bool BlueNear(const QImage& image, QPoint p) {
  for (int dy = -2; dy <= 2; ++dy)
    for (int dx = -2; dx <= 2; ++dx)
      if (Pixel(image, p.x() + dx, p.y() + dy) == Blue) return true;
  return false;
}

// 755 / 12 pixels per unit, the origin at (378, 340).
QPoint WorldPixel(double x, double y) {
  const double scale = 755.0 / 12;
  return {static_cast<int>(std::lround(378 + x * scale)), static_cast<int>(std::lround(340 - y * scale))};
}

void CheckParabola(const QImage& image) {
  for (const double x : {-2.0, -1.0, -0.5, 0.0, 0.5, 1.0, 2.0})
    Expect(BlueNear(image, WorldPixel(x, x * x)), "no blue near the parabola at x = " + std::to_string(x));
  for (const QPoint p : {WorldPixel(2, 0), WorldPixel(-2, 0), WorldPixel(0, -2)})
    Expect(!BlueNear(image, p), "blue where the circle was");
}

// Edit1 sits at (804, 68), 184 x 22.
void CheckHintFrame(const QImage& image) {
  const QRgb red = qRgb(0xD0, 0, 0);
  for (const QPoint p : {QPoint(804, 79), QPoint(987, 79), QPoint(896, 68), QPoint(896, 89)})
    Expect(Pixel(image, p.x(), p.y()) == red,
           "equation field not framed red at (" + std::to_string(p.x()) + "," + std::to_string(p.y()) + ")");
}

bool SameSurface(const QImage& a, const QImage& b) {
  const QRect surface(0, 0, SurfaceWidth, a.height());
  return a.copy(surface).convertToFormat(QImage::Format_RGB32) == b.copy(surface).convertToFormat(QImage::Format_RGB32);
}

// The described window is the 1004 x 681 below the menu bar; the strip
// below it holds the status line and the P slider, whose texts follow the
// pointer.
constexpr int ClientHeight = 707;

QImage Load(const char* path) {
  const QImage image(path);
  Expect(image.width() == 1004 && image.height() > ClientHeight,
         std::string(path) + " is not the 1004 wide window with a menu bar");
  return image.copy(0, image.height() - ClientHeight, 1004, 681);
}

// The circle of radius 2 spans 253 pixels either way at 755 / 12 pixels a
// unit, about the surface's middle; the panel's grey margin is 249 pixels
// from the right edge.
void CheckGrown(const QImage& shot, int menu) {
  Expect(shot.width() > 1004 && shot.height() > menu + ClientHeight, "the window did not grow");
  const QImage surface = shot.copy(0, menu, shot.width() - 249, shot.height() - menu - 26);
  QRect box;
  for (int y = 0; y < surface.height(); ++y)
    for (int x = 0; x < surface.width(); ++x)
      if (Pixel(surface, x, y) == Blue) box |= QRect(x, y, 1, 1);
  // The samples may fall a pixel otherwise on the larger raster.
  const auto near253 = [](int span) { return std::abs(span - 253) <= 1; };
  Expect(near253(box.width()) && near253(box.height()),
         "the circle spans " + std::to_string(box.width()) + " x " + std::to_string(box.height()) + ", not 253 x 253");
  const QPoint middle(surface.width() / 2, surface.height() / 2);
  Expect((box.center() - middle).manhattanLength() <= 3, "the circle is not about the surface's middle");
  int grey = 0;
  for (int y = menu; y < shot.height() - 26; ++y) grey += Pixel(shot, shot.width() - 249, y) == PanelGrey;
  Expect(grey == shot.height() - 26 - menu, "the panel's margin is not at the right edge");
}

}  // namespace

int main(int argc, char* argv[]) {
  const std::string mode = argc >= 2 ? argv[1] : "";
  const bool pair = mode == "same" || mode == "differ";
  if (argc != (pair || mode == "grown" ? 4 : 3)) {
    std::fprintf(stderr, "usage: %s circle|parabola|hint SHOT.png | grown SHOT.png MENU | same|differ A.png B.png\n",
                 argv[0]);
    return 2;
  }
  if (mode == "grown") {
    CheckGrown(QImage(argv[2]), std::atoi(argv[3]));
    return failures == 0 ? 0 : 1;
  }
  const QImage image = Load(argv[2]);
  if (failures != 0) return 1;
  if (mode == "circle") {
    CheckCircle(image);
    CheckAxes(image);
    CheckPanelEdge(image);
  } else if (mode == "parabola") {
    CheckParabola(image);
  } else if (mode == "hint") {
    CheckHintFrame(image);
  } else if (pair) {
    const QImage other = Load(argv[3]);
    if (failures != 0) return 1;
    Expect(SameSurface(image, other) == (mode == "same"), "the surfaces are " + std::string(mode == "same" ? "not " : "") + "equal");
  } else {
    std::fprintf(stderr, "unknown mode %s\n", mode.c_str());
    return 2;
  }
  return failures == 0 ? 0 : 1;
}
