#include "ui/drawing_surface.h"

#include <QContextMenuEvent>
#include <QPainter>
#include <QWheelEvent>

namespace orvana {

namespace {

constexpr int NotchAngle = 120;  // a standard wheel notch in eighths of a degree

}  // namespace

DrawingSurface::DrawingSurface(QWidget* parent) : QWidget(parent) {}

void DrawingSurface::ShowImage(const QImage& image) {
  image_ = image;
  update();
}

void DrawingSurface::paintEvent(QPaintEvent*) {
  if (image_.isNull()) return;
  QPainter painter(this);
  painter.drawImage(0, 0, image_);
}

// Touchpads send small steps; they add up to notches like a wheel's.
void DrawingSurface::wheelEvent(QWheelEvent* event) {
  wheelAngle_ += event->angleDelta().y();
  while (wheelAngle_ >= NotchAngle) {
    wheelAngle_ -= NotchAngle;
    emit WheelTurned(1);
  }
  while (wheelAngle_ <= -NotchAngle) {
    wheelAngle_ += NotchAngle;
    emit WheelTurned(-1);
  }
  event->accept();
}

void DrawingSurface::contextMenuEvent(QContextMenuEvent* event) {
  emit MenuRequested(event->globalPos());
  event->accept();
}

}  // namespace orvana
