#include "ui/drawing_surface.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRubberBand>
#include <QWheelEvent>

namespace orvana {

namespace {

constexpr int NotchAngle = 120;  // a standard wheel notch in eighths of a degree
// A rectangle smaller than this either way is taken for a slip of the hand.
constexpr int SmallestRectangle = 4;
// An arrow key moves the picture by a tenth of its size, with Shift by one
// pixel.
constexpr int KeyPanShare = 10;

QPoint ArrowDirection(int key) {
  switch (key) {
    case Qt::Key_Left: return {-1, 0};
    case Qt::Key_Right: return {1, 0};
    case Qt::Key_Up: return {0, -1};
    case Qt::Key_Down: return {0, 1};
    default: return {};
  }
}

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

// The picture moves first, so that the pointer's place is read in the
// picture as it now stands.
void DrawingSurface::mouseMoveEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  if (gesture_ == Gesture::Drag) {
    shift_ = at - pressedAt_;
    update();
  } else if (gesture_ == Gesture::Rectangle && band_) {
    band_->setGeometry(QRect(pressedAt_, at).normalized());
  }
  emit PointerMoved(at);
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

// The arrows look further the arrow's way, as on a map: the picture moves
// the other way, as dragged. The menu key and Shift+F10 open the
// picture's menu at its middle.
void DrawingSurface::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
  const QPoint direction = ArrowDirection(key);
  if (!direction.isNull() && (modifiers == Qt::NoModifier || modifiers == Qt::ShiftModifier)) {
    const QPoint step = modifiers == Qt::ShiftModifier ? QPoint(1, 1) : QPoint(width() / KeyPanShare, height() / KeyPanShare);
    emit KeyPanned(QPoint(-direction.x() * step.x(), -direction.y() * step.y()));
  } else if (key == Qt::Key_Plus && (modifiers & ~Qt::ShiftModifier) == Qt::NoModifier) {
    emit KeyZoomed(1);
  } else if (key == Qt::Key_Minus && modifiers == Qt::NoModifier) {
    emit KeyZoomed(-1);
  } else if ((key == Qt::Key_Menu && modifiers == Qt::NoModifier) ||
             (key == Qt::Key_F10 && modifiers == Qt::ShiftModifier)) {
    emit MenuRequested(mapToGlobal(rect().center()));
  } else {
    return QWidget::keyPressEvent(event);
  }
  event->accept();
}

}  // namespace orvana
