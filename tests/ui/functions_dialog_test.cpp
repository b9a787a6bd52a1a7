// "Funktionen und Konstanten…": opened by Ctrl+F and from the surface's
// menu, held for the session, applied from the next drawing.
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QMenu>
#include <numbers>

#include "ui/functions_dialog.h"
#include "window_fixture.h"

namespace orvana::test {
namespace {

// Drives the dialog through the object names of its fields. Define only hands texts to the window;
// the globals take them over when Draw starts the next drawing, so a test that looks at Globals()
// in between still sees the old values.
class FunctionsDialogTest : public WindowTest {
 protected:
  // The key goes to a text field, so the shortcut has to work while a field has the focus. ASSERT
  // cannot be used in a function that returns a value, so a missing dialog comes back as null and
  // callers must assert on it.
  FunctionsDialog* OpenWithCtrlF() {
    QTest::keyClick(Edit("Edit3"), Qt::Key_F, Qt::ControlModifier);
    auto* dialog = window->findChild<FunctionsDialog*>();
    EXPECT_NE(dialog, nullptr);
    if (dialog != nullptr) {
      EXPECT_TRUE(dialog->isVisible());
    }
    return dialog;
  }

  static QLineEdit* Field(FunctionsDialog* dialog, const char* name) { return dialog->findChild<QLineEdit*>(name); }

  // Sets the fields by name and presses OK.
  void Define(const std::vector<std::pair<const char*, QString>>& texts) {
    // Each name must belong to a field of the dialog, because the found field is used without a
    // null check. A fatal failure here leaves only Define, hence ASSERT_NO_FATAL_FAILURE around
    // the calls.
    FunctionsDialog* dialog = OpenWithCtrlF();
    ASSERT_NE(dialog, nullptr);
    for (const auto& [name, text] : texts) Field(dialog, name)->setText(text);
    dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    // Waits until the dialog is gone as an object, not merely hidden; otherwise the next
    // OpenWithCtrlF could find the old one with findChild.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->findChild<FunctionsDialog*>() == nullptr; }, WaitMs));
  }

  void Draw(const QString& equation) {
    Edit("Edit1")->setText(equation);
    Button1()->click();
    ASSERT_TRUE(WaitIdle());
  }
};

TEST_F(FunctionsDialogTest, StartsEmptyAsTheLanguageDoes) {
  const InterpreterGlobals& g = Globals();
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(g.ConstK[i], 0.0);
    EXPECT_EQ(g.UserFunctions[i], "");
  }
  FunctionsDialog* dialog = OpenWithCtrlF();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->windowTitle(), "Funktionen und Konstanten");
  for (const char* name : {"F1", "F2", "F3", "F4", "F5", "K1", "K2", "K3", "K4", "K5"}) {
    ASSERT_NE(Field(dialog, name), nullptr) << name;
    EXPECT_EQ(Field(dialog, name)->text(), "") << name;
  }
  // QWidget::focusWidget names the child that holds the focus within the dialog, so this does not
  // depend on the window being active.
  EXPECT_EQ(dialog->focusWidget(), Field(dialog, "F1"));
  dialog->reject();
}

TEST_F(FunctionsDialogTest, TheSurfaceMenuOpensIt) {
  QStringList entries;
  QTimer poll;  // the menu blocks until it is answered
  poll.setInterval(10);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (menu == nullptr) return;
    // Stopped before the click, so that no later tick collects the entries a second time.
    poll.stop();
    for (QAction* action : menu->actions()) {
      entries << action->text();
      // The loop goes on after the click, so the entries below this one are collected too.
      if (action->text().startsWith("Funktionen"))
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
    }
  });
  // Has to run before the event is sent: sendEvent returns only once the menu has closed, and
  // until then only the timer can reach it.
  poll.start();
  const QPoint inside(100, 100);
  QContextMenuEvent event(QContextMenuEvent::Mouse, inside, Surface()->mapToGlobal(inside));
  QApplication::sendEvent(Surface(), &event);
  // The empty strings are the separators, which are actions without text.
  EXPECT_EQ(entries, (QStringList{"Bild speichern\u2026", "Exportieren\u2026", "Drucken\u2026", "Bild kopieren",
                                  "Funktionen und Konstanten\u2026",
                                  "Gepr\u00fcfte Darstellung", "Achsen beschriften", "",
                                  "Ausschnitt vergr\u00f6\u00dfern", "Ansicht zur\u00fcck", "Ansicht vor", "",
                                  "Speichern\u2026", "\u00d6ffnen\u2026", "Letzte Sitzung wiederherstellen", "",
                                  "Hilfe"}));
  auto* dialog = window->findChild<FunctionsDialog*>();
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->isVisible());
  dialog->reject();
}

TEST_F(FunctionsDialogTest, F1DrawsTheParabolaFromTheNextDrawingOn) {
  FunctionsDialog* dialog = OpenWithCtrlF();
  ASSERT_NE(dialog, nullptr);
  QTest::keyClicks(Field(dialog, "F1"), "x*x");
  EXPECT_EQ(Field(dialog, "F1")->text(), "X*X");
  dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
  // Gives a drawing wrongly started by OK the time to show itself.
  QTest::qWait(50);
  EXPECT_FALSE(window->WorkerRunning()) << "the dialog drew";
  EXPECT_EQ(Globals().UserFunctions[0], "");

  Draw("F1(X)-Y");
  EXPECT_EQ(Globals().UserFunctions[0], "X*X");
  EXPECT_EQ(Surface()->Image(), ReferenceDrawing({.Equation = "X*X-Y"}));
}

// User functions may use X, P, Q, each other and themselves.
TEST_F(FunctionsDialogTest, FunctionsCallEachOther) {
  // F2(X) becomes X*X+Q*Q-4, and with Q standing for Y that is the default circle X*X+Y*Y-4.
  ASSERT_NO_FATAL_FAILURE(Define({{"F1", "X*X"}, {"F2", "F1(X)+Q*Q-4"}}));
  Draw("F2(X)");
  EXPECT_EQ(Surface()->Image(), ReferenceDrawing());  // the circle
}

TEST_F(FunctionsDialogTest, ConstantsReadLikeTheParameterFields) {
  // The comma is read as the decimal point, unreadable and empty texts give 0, and a constant may
  // use another: K4 is 0.5*4 = 2, which makes the equation below X*X+Y*Y-2.
  ASSERT_NO_FATAL_FAILURE(
      Define({{"K1", "0,5"}, {"K2", "PI/2"}, {"K3", "ABC"}, {"K4", "K1*4"}, {"K5", ""}}));
  EXPECT_EQ(Globals().ConstK[0], 0.0) << "applied before the next drawing";
  Draw("X*X+Y*Y-K4");
  const std::array<double, 5> expected{0.5, std::numbers::pi / 2, 0, 2, 0};
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(Globals().ConstK[i], expected[i]) << "K" << i + 1;
  EXPECT_EQ(Surface()->Image(), ReferenceDrawing({.Equation = "X*X+Y*Y-2"}));
}

TEST_F(FunctionsDialogTest, TextsHoldForTheSessionAndCancelKeepsThem) {
  ASSERT_NO_FATAL_FAILURE(Define({{"F3", "SIN(X)"}, {"K2", "3"}}));
  FunctionsDialog* dialog = OpenWithCtrlF();
  ASSERT_NE(dialog, nullptr);
  // Define waited for the first dialog to go, so these texts were kept outside it.
  EXPECT_EQ(Field(dialog, "F3")->text(), "SIN(X)");
  EXPECT_EQ(Field(dialog, "K2")->text(), "3");
  Field(dialog, "F3")->setText("COS(X)");
  dialog->reject();
  // The arrays count from 0: Functions[2] is F3 and Constants[1] is K2.
  EXPECT_EQ(window->UserFunctionTexts().Functions[2], "SIN(X)");
  EXPECT_EQ(window->UserFunctionTexts().Constants[1], "3");
}

}  // namespace
}  // namespace orvana::test
