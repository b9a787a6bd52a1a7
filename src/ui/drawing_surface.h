// Paintbox1: shows the image the drawing presented last. Its own repaints
// never start a drawing; the window watches the window system's requests.
// The pointer's gestures on it are told to the window, which decides what
// they do to the view.
#pragma once

#include <QImage>
#include <QPoint>
#include <QWidget>

class QRubberBand;

namespace orvana {

class DrawingSurface : public QWidget {
  Q_OBJECT

 public:
  explicit DrawingSurface(QWidget* parent);

  // Shows the image where it belongs, ending the shift of a drag. An image
  // of device pixels (its device pixel ratio above 1) fills the same place.
  void ShowImage(const QImage& image);
  // How far the picture follows the pointer in a drag.
  QPoint Shift() const { return shift_; }
  // Null until the first drawing presents something.
  const QImage& Image() const { return image_; }

  // The next drag with the left button marks a rectangle, as Shift+drag does.
  void ArmRectangle() { rectangleArmed_ = true; }
  // Ends a drag or rectangle begun: the picture goes back where it was.
  void CancelGesture();

 signals:
  // One per notch of the wheel; positive when turned away from the user.
  void WheelTurned(int direction, QPoint at);
  void MenuRequested(QPoint globalPosition);
  void PointerMoved(QPoint at);
  void PointerLeft();
  // A drag or rectangle begins; the window may cancel it at once.
  void GestureBegun();
  // The picture was dragged by `shift` pixels and let go; it stays shifted
  // until the next image comes.
  void Dragged(QPoint shift);
  void RectangleChosen(QRect pixels);
  // With the focus on the picture: an arrow key moves the view by `shift`
  // pixels, as a drag would; "+" and "-" zoom in (1) and out (-1).
  void KeyPanned(QPoint shift);
  void KeyZoomed(int direction);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  enum class Gesture { None, Drag, Rectangle };

  QImage image_;
  int wheelAngle_ = 0;  // eighths of a degree not yet used for a notch
  Gesture gesture_ = Gesture::None;
  bool rectangleArmed_ = false;
  QPoint pressedAt_;
  QPoint shift_;  // of the shown image while dragging, and until the next one
  QRubberBand* band_ = nullptr;
};

}  // namespace orvana
