// Field texts between Qt's Unicode and the interpreter's Windows-1252 bytes.
#pragma once

#include <QClipboard>
#include <QLineEdit>
#include <QString>
#include <QValidator>
#include <string>

namespace orvana {

// A character without a Windows-1252 code becomes "?".
std::string ToWindows1252(const QString& text);
QString FromWindows1252(const std::string& text);

// Every letter in upper case, as far as Windows-1252 has the upper-case
// form: "é" gives "É" and "ÿ" gives "Ÿ", while "ß" and "µ" stay.
QString UpperCaseLetters(const QString& text);

// Keeps an edit field in upper case whatever is typed or pasted into it.
class UpperCaseValidator : public QValidator {
 public:
  using QValidator::QValidator;
  State validate(QString& input, int& position) const override;
};

// A field for texts of the language: what is typed, pasted or dropped
// arrives in upper case already, so that the validator, which stays as the
// guarantee, changes nothing; a validator that changes the text makes
// QLineEdit forget its undo history. A paste that the field's limit cuts
// says so.
class CapitalsField : public QLineEdit {
  Q_OBJECT

 public:
  explicit CapitalsField(QWidget* parent = nullptr);

  // The clipboard's text in capitals at the cursor, as one undo step.
  void PasteCapitals(QClipboard::Mode mode = QClipboard::Clipboard);

 signals:
  // A paste lost its end at the limit of maxLength() characters.
  void PasteCut(const QString& message);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
};

}  // namespace orvana
