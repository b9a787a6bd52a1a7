// Edit1, the equation field: upper case as typed, and a thin red frame with
// a hint when the text itself cannot be read. The hint never stops anything:
// the drawing reads the text as it is. While typing, function names are
// completed and a common slip gets an offer to mend it.
#pragma once

#include "ui/text_input.h"

namespace orvana {

class CorrectionOffer;
class FunctionCompletion;

class EquationField : public CapitalsField {
  Q_OBJECT

 public:
  explicit EquationField(QWidget* parent);

  // The first failure of reading in German, empty when there is none.
  const QString& ReadingHint() const { return hint_; }
  // Made when the field first needs it, as a child of the field's window.
  CorrectionOffer* Offer();
  FunctionCompletion* Completion() const { return completion_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void UpdateHint();
  void UpdateOffer();
  void ForgetOffer();

  QString hint_;
  QString offeredFor_;  // the text the offer shown was made for
  CorrectionOffer* offer_ = nullptr;
  FunctionCompletion* completion_ = nullptr;
};

}  // namespace orvana
