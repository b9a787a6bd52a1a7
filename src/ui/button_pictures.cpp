#include "ui/button_pictures.h"

#include <QPainter>
#include <QPolygon>
#include <array>

namespace orvana {

namespace {

const QColor DarkBlue(0, 0, 128);

QPixmap Transparent(int size) {
  QPixmap picture(size, size);
  picture.fill(Qt::transparent);
  return picture;
}

// A filled arrowhead with its tip at `tip`, pointing along the diagonal
// (dx, dy), whose legs run back along the two axes.
void DiagonalHead(QPainter& painter, QPoint tip, int dx, int dy) {
  constexpr int Leg = 5;
  painter.drawPolygon(QPolygon{tip, tip - QPoint(dx * Leg, 0), tip - QPoint(0, dy * Leg)});
}

QPixmap FourArrows(bool outward) {
  constexpr int Size = 20;
  constexpr QPoint Centre(Size / 2, Size / 2);
  constexpr int Near = 2;   // the arrows keep clear of the centre
  constexpr int Far = 8;
  QPixmap picture = Transparent(Size);
  QPainter painter(&picture);
  painter.setPen(Qt::black);
  painter.setBrush(Qt::black);
  constexpr std::array<QPoint, 4> Directions{{{-1, -1}, {1, -1}, {-1, 1}, {1, 1}}};
  for (const QPoint d : Directions) {
    const QPoint inner = Centre + d * Near - QPoint(d.x() < 0, d.y() < 0);
    const QPoint outer = Centre + d * Far - QPoint(d.x() < 0, d.y() < 0);
    painter.drawLine(inner, outer);
    if (outward) {
      DiagonalHead(painter, outer, d.x(), d.y());
    } else {
      DiagonalHead(painter, inner, -d.x(), -d.y());
    }
  }
  return picture;
}

}  // namespace

QPixmap ZoomInPicture() { return FourArrows(true); }

QPixmap ZoomOutPicture() { return FourArrows(false); }

QPixmap ResetPicture() {
  QPixmap picture = Transparent(16);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(DarkBlue, 2));
  // Three quarters of a circle, open at the top right, running clockwise
  // from three o'clock round to twelve, where the head points on.
  painter.drawArc(QRectF(2, 2, 12, 12), 90 * 16, 270 * 16);
  painter.setPen(Qt::NoPen);
  painter.setBrush(DarkBlue);
  painter.drawPolygon(QPolygonF{QPointF(8, 0), QPointF(12, 3), QPointF(8, 6)});
  return picture;
}

}  // namespace orvana
