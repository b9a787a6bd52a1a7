// The offer under the equation field to mend a common slip: what the text
// reads as, and "Übernehmen", which puts the corrected text into the field
// as one step that Ctrl+Z undoes. It appears while typing only, never for
// a text the program put there, and changes nothing by itself.
#pragma once

#include <QFrame>

#include "help/corrections.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace orvana {

class CorrectionOffer : public QFrame {
  Q_OBJECT

 public:
  // A child of the field's window, laid over the controls below the field.
  explicit CorrectionOffer(QLineEdit* field);

  // What the person typed now; hides the offer when there is none.
  void Follow(const std::optional<Correction>& correction);
  void Take();
  QString Explanation() const;
  bool CanTake() const { return !corrected_.isEmpty(); }

 signals:
  void Taken();

 private:
  void Place();
  void Dismiss();

  QLineEdit* field_;
  QLabel* text_;
  QPushButton* take_;
  QString explanation_;
  QString corrected_;
  QString dismissed_;  // the explanation closed with "×", until it changes
};

}  // namespace orvana
