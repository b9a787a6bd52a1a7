// Edit1, the equation field: upper case as typed, and a thin red frame with
// a hint when the text itself cannot be read. The hint never stops anything:
// the drawing reads the text as it is.
#pragma once

#include "ui/text_input.h"

namespace orvana {

class EquationField : public CapitalsField {
  Q_OBJECT

 public:
  explicit EquationField(QWidget* parent);

  // The first failure of reading in German, empty when there is none.
  const QString& ReadingHint() const { return hint_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void UpdateHint();

  QString hint_;
};

}  // namespace orvana
