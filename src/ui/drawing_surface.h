// Paintbox1: shows the image the drawing presented last. Its own repaints
// never start a drawing; the window watches the window system's requests.
#pragma once

#include <QImage>
#include <QWidget>

namespace orvana {

class DrawingSurface : public QWidget {
  Q_OBJECT

 public:
  explicit DrawingSurface(QWidget* parent);

  void ShowImage(const QImage& image);
  // Null until the first drawing presents something.
  const QImage& Image() const { return image_; }

 signals:
  // One per notch of the wheel; positive when turned away from the user.
  void WheelTurned(int direction);
  void MenuRequested(QPoint globalPosition);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  QImage image_;
  int wheelAngle_ = 0;  // eighths of a degree not yet used for a notch
};

}  // namespace orvana
