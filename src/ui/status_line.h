// The line under the drawing: where the pointer is and F there, or which
// curve a drawing is at and how far across the picture it got; at its
// right end, whether the drawing is verified.
#pragma once

#include <QFrame>
#include <QString>
#include <cstdint>

#include "plot/draw_context.h"

class QLabel;
class QProgressBar;

namespace orvana {

// German numbers: a decimal comma, no grouping. `decimals` < 0 gives up to
// 15 significant digits.
QString GermanNumber(double value, int decimals = -1);

// Decimals that tell neighbouring pixels `step` apart.
int DecimalsFor(double step);

// A coordinate of a pixel `step` wide, with the digits that tell it from its
// neighbours: fixed point while that is short and shows them, otherwise
// scientific ("1,2345E-21", "-3,5E+300"), so no digit that matters is lost.
QString CoordinateNumber(double value, double step);

class StatusLine : public QFrame {
  Q_OBJECT

 public:
  explicit StatusLine(QWidget* parent);

  // "X = 1,25   Y = -0,5   F = 0,3125 (Fehler 0)   P = 1", for a pixel
  // `step` wide. Narrower gaps, and then leaving out whole parts from the
  // end, make it fit the line; no number is ever cut. The whole text is the
  // line's tooltip.
  void ShowPointer(double x, double y, double step, double value, int error, double p);
  void ClearPointer();
  // "Kurve 7 von 391, P = 0,7"
  void ShowCurve(std::int64_t number, std::int64_t total, double p);
  void ShowProgress(Sweep kind, double share);
  void DrawingEnded();
  void ShowVerified(bool on);

  QString Text() const;
  // Empty while no progress is shown; otherwise the bar's text, "Zeilen 40 %".
  QString ProgressText() const;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void LayOut();
  void ShowFitting(const QStringList& parts);

  QLabel* text_;
  QProgressBar* progress_;
  QLabel* verified_;
  QStringList parts_;  // of the pointer's text, for a new width
};

}  // namespace orvana
