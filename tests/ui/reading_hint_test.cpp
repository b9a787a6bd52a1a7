// The equation field's word on what could not be read: a thin red frame
// and a German tooltip, while typing, never in the way of a drawing.
#include <QKeyEvent>

#include "ui/equation_field.h"
#include "ui/text_input.h"
#include "window_fixture.h"

namespace orvana::test {
namespace {

using ReadingHintTest = WindowTest;

bool FramedRed(QWidget* field) {
  const QImage look = field->grab().toImage();
  return look.pixelColor(0, look.height() / 2) == QColor(0xD0, 0, 0) &&
         look.pixelColor(look.width() - 1, look.height() / 2) == QColor(0xD0, 0, 0);
}

TEST_F(ReadingHintTest, TheFirstFailureOfTheTextIsNamedWithItsPlace) {
  const struct {
    const char* text;
    const char* hint;  // "": none
  } rows[] = {
      {"X*X+Y*Y-4", ""},  // Y is the tracer's Q, no unknown letter
      {"SQRT(X)-Y", ""},  // a failing value is no failure of the text
      {"SINN(X)-Y", "Unbekannte Funktion \u00bbSINN\u00ab an Stelle 1"},
      {"SIN(X)-Y \u2713", "Unbekanntes Zeichen \u00bb\u2713\u00ab an Stelle 10"},
      {"X*X+2Y", "Unerwartetes Zeichen \u00bbY\u00ab an Stelle 6"},
      {"(X+1))*Y", "Schlie\u00dfendes Zeichen \u00bb)\u00ab ohne Gegenst\u00fcck an Stelle 6, der Rest wird nicht gelesen"},
  };
  auto* field = Child<EquationField>("Edit1");
  for (const auto& row : rows) {
    SCOPED_TRACE(row.text);
    field->setText(QString::fromUtf8(row.text));
    EXPECT_EQ(field->toolTip(), QString::fromUtf8(row.hint));
    EXPECT_EQ(FramedRed(field), *row.hint != '\0');
  }
  field->setText(QString(300, '(') + "X" + QString(300, ')'));
  EXPECT_EQ(field->toolTip(), "Mehr als 256 verschachtelte Klammern, Betr\u00e4ge oder Aufrufe an Stelle 257");
}

// What typing sends: the character as text.
void Type(QWidget* widget, char ch) {
  QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(QChar(ch)));
  QApplication::sendEvent(widget, &press);
}

TEST_F(ReadingHintTest, FollowsTheTyping) {
  auto* field = Child<EquationField>("Edit1");
  field->clear();
  field->setFocus();
  const struct {
    char typed;
    const char* hint;
  } steps[] = {
      {'s', "Fehlende Klammer \u00bb(\u00ab nach \u00bbS\u00ab an Stelle 1"},
      {'i', "Fehlende Klammer \u00bb(\u00ab nach \u00bbSI\u00ab an Stelle 1"},
      {'n', "Fehlende Klammer \u00bb(\u00ab nach \u00bbSIN\u00ab an Stelle 1"},
      {'(', "Fehlender Operand am Ende des Textes, an Stelle 5"},
      {'x', ""},
      {')', ""},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.typed);
    Type(field, step.typed);
    EXPECT_EQ(field->ReadingHint(), QString::fromUtf8(step.hint));
  }
  EXPECT_EQ(field->text(), "SIN(X)");
}

// The drawing reads the text as the language does, hint or not.
TEST_F(ReadingHintTest, NeverStopsADrawing) {
  for (const char* text : {"SINN(X)-Y", "X*X+Y*Y-4 \u2713", "1+X*X+Y*Y-5)*9"}) {
    SCOPED_TRACE(text);
    Edit("Edit1")->setText(QString::fromUtf8(text));
    Button1()->click();
    EXPECT_TRUE(Drawing());
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(Surface()->Image(), ReferenceDrawing({.Equation = ToWindows1252(QString::fromUtf8(text))}));
  }
}

}  // namespace
}  // namespace orvana::test
