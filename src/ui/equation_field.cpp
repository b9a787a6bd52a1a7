/*
 * Reacts to each change of the equation's text. The first failure found in reading it becomes a
 * tooltip and a red frame; typing also looks for a correction to offer, which is withdrawn once
 * the program puts in a different text. Word completion is left to a helper that watches the field
 * itself and is called from here only for Ctrl+Space.
 */
#include "ui/equation_field.h"

#include <QKeyEvent>
#include <QPainter>
#include <QToolTip>

#include "help/corrections.h"
#include "plot/equation_reading.h"
#include "ui/correction_offer.h"
#include "ui/function_completion.h"
#include "ui/text_input.h"

namespace orvana {

namespace {

const QColor HintRed(0xD0, 0, 0);

}  // namespace

EquationField::EquationField(QWidget* parent) : CapitalsField(parent) {
  completion_ = new FunctionCompletion(this);
  connect(this, &QLineEdit::textChanged, this, &EquationField::UpdateHint);
  connect(this, &QLineEdit::textEdited, this, &EquationField::UpdateOffer);
  connect(this, &QLineEdit::textChanged, this, &EquationField::ForgetOffer);
}

CorrectionOffer* EquationField::Offer() {
  if (offer_ == nullptr) {
    offer_ = new CorrectionOffer(this);
    connect(offer_, &CorrectionOffer::Taken, this, &EquationField::UpdateOffer);
  }
  return offer_;
}

void EquationField::UpdateOffer() {
  // Qt emits textEdited before textChanged, so the text is noted here before ForgetOffer compares
  // it; otherwise the offer made for a keystroke would be withdrawn at once.
  offeredFor_ = text();
  Offer()->Follow(OfferedCorrection(text().toStdString(), EquationReadingFailures));
}

// A text the program put there (a preset, an opened work) gets no offer.
void EquationField::ForgetOffer() {
  if (offer_ != nullptr && text() != offeredFor_) offer_->Follow(std::nullopt);
}

void EquationField::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Space && event->modifiers() == Qt::ControlModifier) {
    completion_->Offer(true);
    return;
  }
  CapitalsField::keyPressEvent(event);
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
  // A one-pixel outline reaches one pixel past the rectangle's width and height; without the -1, a
  // field 200 pixels wide would lose its right edge at x = 200.
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

}  // namespace orvana
