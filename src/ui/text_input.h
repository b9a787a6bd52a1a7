// Field texts between Qt's Unicode and the interpreter's Windows-1252 bytes.
#pragma once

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

}  // namespace orvana
