// Editing the fields of the language: capitals as typed, with undo and
// redo intact, and a paste cut at the field's limit that says so.
#include <QClipboard>
#include <QInputMethodEvent>
#include <QSignalSpy>

#include "ui/equation_field.h"
#include "ui/text_input.h"
#include "window_fixture.h"

namespace orvana::test {
namespace {

void SelectAllAndType(QLineEdit* field, const char* typed) {
  field->setFocus();
  QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(field, typed);
}

void Undo(QLineEdit* field) { QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier); }
void Redo(QLineEdit* field) { QTest::keyClick(field, Qt::Key_Y, Qt::ControlModifier); }

using FieldEditingTest = WindowTest;

// The fault this guards against: a validator that turns "s" into "S" makes
// QLineEdit drop its undo history, so Ctrl+Z could not bring back the
// equation that the typing replaced.
TEST_F(FieldEditingTest, UndoBringsBackAReplacedTextAndRedoTheNewOne) {
  FunctionsDialog dialog({}, window.get());
  dialog.show();
  const struct {
    QLineEdit* field;
    const char* typed;
    const char* shown;
  } rows[] = {
      {Edit("Edit1"), "sin(x)-y", "SIN(X)-Y"},
      {Edit("Edit1"), "SIN(X)-Y", "SIN(X)-Y"},  // capitals typed as such
      {dialog.findChild<QLineEdit*>("F2"), "x*x", "X*X"},
      {Edit("Edit2"), "0,5", "0,5"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.typed);
    ASSERT_NE(row.field, nullptr);
    row.field->window()->activateWindow();
    row.field->setText("X*X+Y*Y-4");
    SelectAllAndType(row.field, row.typed);
    EXPECT_EQ(row.field->text(), row.shown);
    Undo(row.field);
    EXPECT_EQ(row.field->text(), "X*X+Y*Y-4");
    Redo(row.field);
    EXPECT_EQ(row.field->text(), row.shown);
  }
}

TEST_F(FieldEditingTest, PasteArrivesInCapitalsAsOneStepToUndo) {
  auto* field = Child<EquationField>("Edit1");
  field->setText("X+");
  field->setFocus();
  field->end(false);
  QGuiApplication::clipboard()->setText("cos(x)-y");
  QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(field->text(), "X+COS(X)-Y");
  Undo(field);
  EXPECT_EQ(field->text(), "X+");
}

TEST_F(FieldEditingTest, APasteCutAtTheLimitSaysSo) {
  auto* field = Child<EquationField>("Edit1");
  QSignalSpy cut(field, &CapitalsField::PasteCut);
  const struct {
    qsizetype kept;     // characters in the field before
    qsizetype pasted;
    bool cutNoticed;
  } rows[] = {
      {0, 32767, false},
      {1, 32767, true},
      {0, 40000, true},
      {100, 10, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.pasted);
    cut.clear();
    field->setText(QString(row.kept, 'X'));
    field->end(false);
    QGuiApplication::clipboard()->setText(QString(row.pasted, 'y'));
    field->PasteCapitals();
    EXPECT_EQ(field->text().size(), std::min<qsizetype>(row.kept + row.pasted, 32767));
    EXPECT_TRUE(field->text().endsWith('Y'));
    ASSERT_EQ(cut.size(), row.cutNoticed ? 1 : 0);
    if (row.cutNoticed) {
      EXPECT_EQ(cut.front().front().toString(),
                "Der eingef\u00fcgte Text wurde gek\u00fcrzt: das Feld fasst h\u00f6chstens 32.767 Zeichen.");
    }
  }
}

TEST_F(FieldEditingTest, InputMethodTextArrivesInCapitals) {
  auto* field = Child<EquationField>("Edit1");
  field->setText("X+");
  field->end(false);
  QInputMethodEvent commit;
  commit.setCommitString("\u00e9");
  QApplication::sendEvent(field, &commit);
  EXPECT_EQ(field->text(), "X+\u00c9");
  Undo(field);
  EXPECT_EQ(field->text(), "X+");
}

}  // namespace
}  // namespace orvana::test
