// Typing helps in the equation field: completion of function names, and
// the offer to mend a common slip, taken with one click or Alt+Ü and
// undone with Ctrl+Z. The text is never changed without the person.
#include <QAbstractItemView>
#include <QCompleter>
#include <QPushButton>

#include "ui/correction_offer.h"
#include "ui/equation_field.h"
#include "ui/function_completion.h"
#include "window_fixture.h"

namespace orvana::test {
namespace {

// Types equations key by key into a shown window's field and checks what its completer and its
// correction offer make of them. The tests start from Typed, which focuses and empties the field
// before sending the keys; a text set by setText counts as the program's own and brings no offer.
// Popup and offer are then reached through the field, and what was taken or undone is compared
// with the field's text.
class TypingHelpsTest : public WindowTest {
 protected:
  EquationField* Typed(const char* typed) {
    auto* field = Child<EquationField>("Edit1");
    window->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
    field->setFocus();
    field->clear();
    QTest::keyClicks(field, typed);
    return field;
  }
};

// An empty list means the popup is hidden, even if the completer still holds matches. Reading a
// name makes its row current, so the completer is left on the last row and a caller that needs
// another must set it.
QStringList OfferedNames(EquationField* field) {
  QCompleter* completer = field->Completion()->Completer();
  QStringList names;
  if (!completer->popup()->isVisible()) return names;
  for (int i = 0; i < completer->completionCount(); ++i) {
    completer->setCurrentRow(i);
    names << completer->currentCompletion();
  }
  return names;
}

// The letters at the cursor are matched, not the whole text: 2*lo offers LOG for "lo" in either
// case, 2*s has one letter too few, and no name starts with "xy".
TEST_F(TypingHelpsTest, NamesAreOfferedFromTheSecondLetterWithTheirSignature) {
  const struct {
    const char* typed;
    QStringList names;  // empty: no popup
  } rows[] = {
      {"2*s", {}},
      {"2*lo", {"LOG"}},
      {"2*ar", {"ARCCOS", "ARCCOT", "ARCCSC", "ARCOSH", "ARCSEC", "ARCSIN", "ARCSINW", "ARCTAN", "ARCTANW",
                "ARSINH", "ARTANH"}},
      {"x*wu", {"WURZEL", "WURZEL3", "WURZEL4"}},
      {"xy", {}},
      {"sqrt", {}},  // the whole name, nothing else starts with it
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.typed);
    EquationField* field = Typed(row.typed);
    EXPECT_EQ(OfferedNames(field), row.names);
  }
  EquationField* field = Typed("be");
  QCompleter* completer = field->Completion()->Completer();
  completer->setCurrentRow(0);
  // The list shows the signature while currentCompletion gives the bare name, so the shown text is
  // read from the index; BESSJ0(t) is nine characters.
  EXPECT_EQ(completer->currentIndex().data().toString().left(9), "BESSJ0(t)");
  EXPECT_TRUE(completer->popup()->isVisible());
}

TEST_F(TypingHelpsTest, TakingANameWritesItWithItsBracket) {
  EquationField* field = Typed("2*lo");
  QAbstractItemView* popup = field->Completion()->Completer()->popup();
  ASSERT_TRUE(popup->isVisible());
  QTest::keyClick(popup, Qt::Key_Return);
  EXPECT_EQ(field->text(), "2*LOG(");
  EXPECT_EQ(field->cursorPosition(), 6);
  EXPECT_FALSE(Drawing()) << "Enter in the list takes the name, it does not draw";

  // The bracket already stands behind the cursor, so SIN replaces SI and no second bracket is
  // written.
  field->setText("SI(X)");
  field->setCursorPosition(2);
  QTest::keyClick(field, Qt::Key_Space, Qt::ControlModifier);
  ASSERT_TRUE(popup->isVisible());
  field->Completion()->Completer()->setCurrentRow(1);  // SIN after SI
  emit field->Completion()->Completer()->activated(field->Completion()->Completer()->currentIndex());
  EXPECT_EQ(field->text(), "SIN(X)");
}

TEST_F(TypingHelpsTest, ASlipIsOfferedAndTakenAsOneStepToUndo) {
  const struct {
    const char* typed;
    const char* taken;  // nullptr: only explained
  } rows[] = {
      {"x\u00b2+y\u00b2-4", "X^2+Y^2-4"},
      {"y=x^2", "Y-(X^2)"},
      {"x^2+2xy-y^2-1", "X^2+2*X*Y-Y^2-1"},
      {"log(x,2)-y", "LOG(X;2)-Y"},
      {"y<x^2", nullptr},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.typed);
    EquationField* field = Typed(row.typed);
    CorrectionOffer* offer = field->Offer();
    ASSERT_TRUE(offer->isVisible());
    const QString typed = field->text();
    if (row.taken == nullptr) {
      EXPECT_FALSE(offer->CanTake());
      EXPECT_FALSE(offer->findChild<QPushButton*>()->isVisible());
      continue;
    }
    // The button's mnemonic: a shortcut clicks it a moment later.
    QTest::keyClick(field, Qt::Key_Udiaeresis, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return field->text() == row.taken; }, WaitMs)) << field->text().toStdString();
    EXPECT_FALSE(offer->isVisible());
    // One undo has to restore everything the offer changed, as with the two squares of the first
    // row.
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(field->text(), typed);
  }
  EXPECT_FALSE(Drawing());
}

TEST_F(TypingHelpsTest, NoOfferForATextTheProgramPutThere) {
  EquationField* field = Typed("y=x^2");
  ASSERT_TRUE(field->Offer()->isVisible());
  // Typed by hand this relation does bring an offer, so its absence here comes from setText.
  field->setText("Y<X^2");  // as a preset or an opened work would
  EXPECT_FALSE(field->Offer()->isVisible());
  Typed("x*x+y*y-4");
  EXPECT_FALSE(field->Offer()->isVisible());
}

TEST_F(TypingHelpsTest, AClosedOfferStaysClosedUntilTheSlipChanges) {
  EquationField* field = Typed("y<x");
  CorrectionOffer* offer = field->Offer();
  ASSERT_TRUE(offer->isVisible());
  QToolButton* close = offer->findChild<QToolButton*>();
  ASSERT_NE(close, nullptr);
  close->click();
  EXPECT_FALSE(offer->isVisible());
  // The text grows to y<x^2 and then y<x^2+1, but the slip stays the same, so the closing still
  // holds.
  QTest::keyClicks(field, "^2");
  EXPECT_FALSE(offer->isVisible());
  QTest::keyClicks(field, "+1");
  EXPECT_FALSE(offer->isVisible()) << "still the relation's offer";
  // A missing multiplication sign is a different slip, so the offer returns.
  Typed("2x-y");
  EXPECT_TRUE(offer->isVisible());
}

}  // namespace
}  // namespace orvana::test
