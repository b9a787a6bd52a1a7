// "Hilfe": F1 opens the reference, at the function the cursor stands in; a
// search narrows the list; a double-click puts the function into the
// equation at its cursor.
#include <QTreeWidget>

#include "ui/help_window.h"
#include "window_fixture.h"

namespace orvana::test {
namespace {

using HelpWindowTest = WindowTest;

// Looks the help up among the children of the field's window, so a help window opened by an
// earlier call is found again. Null when F1 opened nothing.
HelpWindow* PressF1(QWidget* focus) {
  focus->setFocus();
  QTest::keyClick(focus, Qt::Key_F1);
  return focus->window()->findChild<HelpWindow*>();
}

TEST_F(HelpWindowTest, F1OpensTheEntryOfTheFunctionAtTheCursor) {
  // The cursor counts as inside a name at its edges too: 3 lies between T and A, 6 directly behind
  // WURZEL, 0 directly before LOG. The unfinished TA leads to TAN.
  const struct {
    const char* equation;
    int cursor;
    const char* shown;  // "": the first entry
  } rows[] = {
      {"2*TA(X)-Y", 3, "TAN"},
      {"WURZEL(X)-Y", 6, "SQRT"},  // a synonym opens the shared entry
      {"LOG(X;2)-Y", 0, "LOG"},
  };
  auto* field = Edit("Edit1");
  for (const auto& row : rows) {
    SCOPED_TRACE(row.equation);
    field->setText(row.equation);
    field->setCursorPosition(row.cursor);
    HelpWindow* help = PressF1(field);
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible());
    EXPECT_EQ(help->ShownKey(), row.shown);
  }
  // Three presses of F1 must share one window.
  EXPECT_EQ(window->findChildren<HelpWindow*>().size(), 1);
  EXPECT_FALSE(Drawing());
}

TEST_F(HelpWindowTest, F1ElsewhereShowsTheReference) {
  HelpWindow* help = PressF1(Edit("Edit2"));
  ASSERT_NE(help, nullptr);
  EXPECT_FALSE(help->ShownKey().isEmpty());
}

QStringList ShownFunctions(const QTreeWidget* tree) {
  QStringList shown;
  for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(tree)); *it != nullptr; ++it) {
    // The iterator visits hidden items as well, and an entry under a hidden group is not itself
    // marked hidden, so both are checked. Items without a parent are the groups and do not count.
    if ((*it)->parent() != nullptr && !(*it)->isHidden() && !(*it)->parent()->isHidden()) shown << (*it)->text(0);
  }
  return shown;
}

TEST_F(HelpWindowTest, SearchShowsTheEntriesHoldingEveryWord) {
  HelpWindow* help = PressF1(Edit("Edit2"));
  ASSERT_NE(help, nullptr);
  // Operatoren is found by "minimum", which its title lacks, so the search reads more than titles.
  // The empty search comes last on purpose: it must bring back SIN, which the rows before it had
  // hidden.
  const struct {
    const char* words;
    QStringList holds;
    QStringList lacks;
  } rows[] = {
      {"logarithmus", {"LN", "LG", "LD", "LOG"}, {"SIN", "Operatoren"}},
      {"wurzel", {"SQRT, WURZEL", "WURZEL3, W3"}, {"LN"}},
      {"minimum", {"Operatoren"}, {"SIN"}},
      {"orange", {"Geprüfte Darstellung: Blau und Orange"}, {"SIN"}},
      {"", {"SIN", "Operatoren", "Tasten"}, {}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.words);
    help->Search(row.words);
    const QStringList shown = ShownFunctions(help->Entries());
    for (const QString& title : row.holds) EXPECT_TRUE(shown.contains(title)) << title.toStdString();
    for (const QString& title : row.lacks) EXPECT_FALSE(shown.contains(title)) << title.toStdString();
  }
}

TEST_F(HelpWindowTest, DoubleClickPutsTheFunctionIntoTheEquation) {
  auto* field = Edit("Edit1");
  // Without a selection the cursor ends between the brackets: 2 + 4 characters of "SIN(" give 6. A
  // selection becomes the argument and the cursor ends behind the closing bracket, at 8.
  const struct {
    const char* before;
    int from, length;  // the selection, or the cursor when length is 0
    const char* after;
    int cursor;
  } rows[] = {
      {"X+-Y", 2, 0, "X+SIN()-Y", 6},
      {"X*X-Y", 0, 3, "SIN(X*X)-Y", 8},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.before);
    field->setText(row.before);
    field->setSelection(row.from, row.length);
    if (row.length == 0) field->setCursorPosition(row.from);
    HelpWindow* help = PressF1(field);
    ASSERT_NE(help, nullptr);
    // F1 may have chosen another entry, so SIN is made the current item that the signal below
    // passes on.
    help->ShowEntry("SIN");
    QTreeWidget* tree = help->Entries();
    // Sent by hand because it depends on the platform's style which click activates an item.
    emit tree->itemActivated(tree->currentItem(), 0);
    EXPECT_EQ(field->text(), row.after);
    EXPECT_EQ(field->cursorPosition(), row.cursor);
  }
}

}  // namespace
}  // namespace orvana::test
