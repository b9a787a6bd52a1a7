#include "ui/text_input.h"

#include "interp/text_encoding.h"

namespace orvana {

std::string ToWindows1252(const QString& text) {
  return Utf8ToWindows1252(text.toUtf8().toStdString());
}

QString FromWindows1252(const std::string& text) {
  return QString::fromStdString(Windows1252ToUtf8(text));
}

namespace {

bool HasWindows1252Code(QChar ch) { return ch == u'?' || ToWindows1252(QString(ch)) != "?"; }

}  // namespace

QString UpperCaseLetters(const QString& text) {
  QString result = text;
  for (QChar& ch : result) {
    // The one-character mapping: QString::toUpper would turn "ß" into "SS".
    const QChar upper = ch.toUpper();
    if (upper != ch && HasWindows1252Code(upper)) ch = upper;
  }
  return result;
}

QValidator::State UpperCaseValidator::validate(QString& input, int&) const {
  input = UpperCaseLetters(input);
  return Acceptable;
}

}  // namespace orvana
