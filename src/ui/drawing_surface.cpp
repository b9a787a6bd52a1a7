#include "ui/drawing_surface.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRubberBand>
#include <QWheelEvent>

namespace orvana {

namespace {

constexpr int NotchAngle = 120;  // a standard wheel notch in eighths of a degree
// A rectangle smaller than this either way is taken for a slip of the hand.
constexpr int SmallestRectangle = 4;

}  // namespace

DrawingSurface::DrawingSurface(QWidget* parent) : QWidget(parent) {
  setMouseTracking(true);
  // A click on the picture takes the focus from the fields, so that
  // Backspace then walks the view history; Tab still never stops here.
  setFocusPolicy(Qt::ClickFocus);
}

void DrawingSurface::ShowImage(const QImage& image) {
  image_ = image;
  if (gesture_ != Gesture::Drag) shift_ = {};
  update();
}

void DrawingSurface::CancelGesture() {
  gesture_ = Gesture::None;
  shift_ = {};
  if (band_) band_->hide();
  update();
}

// Where a drag has uncovered the surface, it shows white, the colour of a
// new drawing.
void DrawingSurface::paintEvent(QPaintEvent*) {
  if (image_.isNull()) return;
  QPainter painter(this);
  if (!shift_.isNull()) painter.fillRect(rect(), Qt::white);
  painter.drawImage(shift_, image_);
}

// Touchpads send small steps; they add up to notches like a wheel's.
void DrawingSurface::wheelEvent(QWheelEvent* event) {
  const QPoint at = event->position().toPoint();
  wheelAngle_ += event->angleDelta().y();
  while (wheelAngle_ >= NotchAngle) {
    wheelAngle_ -= NotchAngle;
    emit WheelTurned(1, at);
  }
  while (wheelAngle_ <= -NotchAngle) {
    wheelAngle_ += NotchAngle;
    emit WheelTurned(-1, at);
  }
  event->accept();
}

void DrawingSurface::contextMenuEvent(QContextMenuEvent* event) {
  emit MenuRequested(event->globalPos());
  event->accept();
}

void DrawingSurface::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || image_.isNull()) return QWidget::mousePressEvent(event);
  pressedAt_ = event->position().toPoint();
  const bool rectangle = rectangleArmed_ || event->modifiers().testFlag(Qt::ShiftModifier);
  rectangleArmed_ = false;
  gesture_ = rectangle ? Gesture::Rectangle : Gesture::Drag;
  shift_ = {};
  if (rectangle) {
    if (!band_) band_ = new QRubberBand(QRubberBand::Rectangle, this);
    band_->setGeometry(QRect(pressedAt_, QSize()));
    band_->show();
  }
  emit GestureBegun();
}

void DrawingSurface::mouseMoveEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  emit PointerMoved(at);
  if (gesture_ == Gesture::Drag) {
    shift_ = at - pressedAt_;
    update();
  } else if (gesture_ == Gesture::Rectangle && band_) {
    band_->setGeometry(QRect(pressedAt_, at).normalized());
  }
}

void DrawingSurface::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || gesture_ == Gesture::None) return QWidget::mouseReleaseEvent(event);
  const Gesture gesture = gesture_;
  gesture_ = Gesture::None;
  if (gesture == Gesture::Drag) {
    if (!shift_.isNull()) emit Dragged(shift_);
    return;
  }
  band_->hide();
  const QRect chosen = QRect(pressedAt_, event->position().toPoint()).normalized() & rect();
  if (chosen.width() >= SmallestRectangle && chosen.height() >= SmallestRectangle) emit RectangleChosen(chosen);
}

void DrawingSurface::leaveEvent(QEvent* event) {
  emit PointerLeft();
  QWidget::leaveEvent(event);
}

}  // namespace orvana
