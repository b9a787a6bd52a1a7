// Completion of function names in the equation field: the names that start
// with the letters before the cursor, each with its signature, offered from
// the second letter on or with Ctrl+Space; taking one writes the name and
// its "(".
#pragma once

#include <QObject>

class QCompleter;
class QLineEdit;

namespace orvana {

class FunctionCompletion : public QObject {
  Q_OBJECT

 public:
  explicit FunctionCompletion(QLineEdit* field);

  // Shows the names that start with the word before the cursor; with
  // `always`, also for fewer than two letters.
  void Offer(bool always);
  QCompleter* Completer() const { return completer_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Take(const QString& name);
  // The letters and digits of a name that end at the cursor.
  QString WordBeforeCursor() const;

  QLineEdit* field_;
  QCompleter* completer_;
};

}  // namespace orvana
