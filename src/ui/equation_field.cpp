#include "ui/equation_field.h"

#include <QPainter>
#include <QToolTip>

#include "plot/equation_reading.h"
#include "ui/text_input.h"

namespace orvana {

namespace {

const QColor HintRed(0xD0, 0, 0);

}  // namespace

EquationField::EquationField(QWidget* parent) : CapitalsField(parent) {
  connect(this, &QLineEdit::textChanged, this, &EquationField::UpdateHint);
}

// A tooltip already showing follows the text as it is typed.
void EquationField::UpdateHint() {
  const std::vector<ReadingFailure> failures = EquationReadingFailures(ToWindows1252(text()));
  const QString hint =
      failures.empty() ? QString() : QString::fromStdString(DescribeReadingFailure(failures.front(), text().toStdString()));
  if (hint == hint_) return;
  hint_ = hint;
  setToolTip(hint_);
  if (QToolTip::isVisible() && underMouse()) {
    if (hint_.isEmpty()) {
      QToolTip::hideText();
    } else {
      QToolTip::showText(QCursor::pos(), hint_, this);
    }
  }
  update();
}

void EquationField::paintEvent(QPaintEvent* event) {
  QLineEdit::paintEvent(event);
  if (hint_.isEmpty()) return;
  QPainter painter(this);
  painter.setPen(HintRed);
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

}  // namespace orvana
