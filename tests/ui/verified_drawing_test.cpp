// "Geprüfte Darstellung": the checkable surface menu entry and Ctrl+G, the
// drawings it makes, and the refusal of equations that cannot be verified.
#include <QContextMenuEvent>
#include <QMenu>
#include <QMessageBox>
#include <QTimer>
#include <QWindow>

#include "plot/verified_tracer.h"
#include "window_fixture.h"

namespace orvana::test {
namespace {

// Switches verified drawing through the surface's context menu and Ctrl+G and compares the
// window's pictures with ones made headless in the same process. Window and reference drawings
// share the flag DrawingIdle, so a reference may be made only after WaitIdle. The tests activate
// the window first, because a window shortcut needs an active window to fire.
class VerifiedDrawingTest : public WindowTest {
 protected:
  void PressCtrlG() { QTest::keyClick(Edit("Edit1"), Qt::Key_G, Qt::ControlModifier); }

  // Opens the surface menu and, once it shows, chooses the entry or only
  // looks at it; returns whether the entry was there, checkable, and checked.
  struct EntryState {
    bool found = false;
    bool checkable = false;
    bool checked = false;
    QString shortcut;
  };
  // The timer is set before the event is sent because the menu is expected to hold sendEvent in
  // its own event loop until it closes; the callback runs inside that loop and fills the local
  // state. If no popup is up after 50 ms, found stays false.
  EntryState OpenMenu(bool choose) {
    EntryState state;
    QTimer::singleShot(50, [&] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (menu == nullptr) return;
      for (QAction* action : menu->actions()) {
        if (action->text() != QString::fromUtf8("Gepr\u00fcfte Darstellung")) continue;
        // Read before the entry is chosen, so OpenMenu(true) reports the check mark as it was
        // before the switch.
        state = {true, action->isCheckable(), action->isChecked(), action->shortcut().toString()};
        if (choose) {
          menu->setActiveAction(action);
          QTest::keyClick(menu, Qt::Key_Return);
          return;
        }
      }
      // Reached when only looking or when the entry is absent; closing the menu lets sendEvent
      // return.
      menu->close();
    });
    const QPoint inside(100, 100);
    QContextMenuEvent event(QContextMenuEvent::Mouse, inside, Surface()->mapToGlobal(inside));
    QApplication::sendEvent(Surface(), &event);
    return state;
  }

  // Uses its own interpreter, so the program's globals stay as they are, and the surface's size of
  // 755 by 681, without which the images could not be equal.
  static QImage VerifiedReference(const QString& equation) {
    HeadlessPlatform headless(FieldValues{.Equation = equation.toStdString()});
    DrawingIdle.store(0);
    InterpreterGlobals g;
    QImage image = RunDrawing(headless, g, {.Size = QSize(755, 681), .Options = {.Verified = true}}).Image;
    DrawingIdle.store(1);
    return image;
  }

  // Finds a hidden box too, so nullptr means that the box is gone and not merely closed.
  QMessageBox* Box() const { return window->findChild<QMessageBox*>(); }
};

TEST_F(VerifiedDrawingTest, StartsOffAndTheMenuEntryAndCtrlGSwitchIt) {
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  EXPECT_FALSE(window->VerifiedDrawing());
  EntryState entry = OpenMenu(false);
  EXPECT_TRUE(entry.found);
  EXPECT_TRUE(entry.checkable);
  EXPECT_FALSE(entry.checked);
  EXPECT_EQ(entry.shortcut, "Ctrl+G");

  OpenMenu(true);
  EXPECT_TRUE(window->VerifiedDrawing());
  EXPECT_FALSE(Drawing()) << "switching draws nothing by itself";
  EXPECT_TRUE(OpenMenu(false).checked);

  PressCtrlG();
  EXPECT_FALSE(window->VerifiedDrawing());
  PressCtrlG();
  EXPECT_TRUE(window->VerifiedDrawing());
}

TEST_F(VerifiedDrawingTest, TheSettingHoldsForTheNextDrawings) {
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  PressCtrlG();
  for (const char* equation : {"X-1", "(X*X+Y*Y-4)^2"}) {
    SCOPED_TRACE(equation);
    Edit("Edit1")->setText(equation);
    Button1()->click();
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(Surface()->Image(), VerifiedReference(equation));
  }
  // The last equation is still in the field, so only the setting differs between this drawing and
  // the one before.
  PressCtrlG();
  Button1()->click();
  ASSERT_TRUE(WaitIdle());
  EXPECT_EQ(Surface()->Image(), ReferenceDrawing({.Equation = "(X*X+Y*Y-4)^2"}));
}

TEST_F(VerifiedDrawingTest, CtrlGDuringADrawingOnlyStopsIt) {
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  ASSERT_NO_FATAL_FAILURE(StartSlowDrawing());
  // Verified drawing starts off, so a press that also switched it would show in the last check.
  PressCtrlG();
  QTest::qWait(20);
  EXPECT_FALSE(Drawing());
  ASSERT_TRUE(WaitIdle());
  EXPECT_FALSE(window->VerifiedDrawing());
}

// No curve is drawn and the surface shows the empty axes; a repaint request
// for the same equation does not ask again, a press does.
TEST_F(VerifiedDrawingTest, AnEquationThatCannotBeVerifiedIsRefusedWithItsReason) {
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  PressCtrlG();
  const struct {
    const char* equation;
    const char* name;
  } rows[] = {{"X*X+Y*Y-MCARLO(4)", "MCARLO"}, {"X*X+Y*Y-TIME(4)", "TIME"}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.equation);
    Edit("Edit1")->setText(row.equation);
    // A marker value: a refused press must leave the program's interpreter untouched, which is
    // checked at the end of the row.
    Globals().ParamP = 3;
    Button1()->click();
    // Checked without waiting: the refusal happens within the click, which returns while the box
    // is still open.
    EXPECT_FALSE(Drawing());
    EXPECT_FALSE(window->WorkerRunning());
    EXPECT_EQ(Button1()->text(), "Darstellung");
    QMessageBox* box = Box();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->text().contains(QString::fromUtf8(row.name))) << box->text().toStdString();
    box->close();
    // Gives the event loop time to delete the closed box before looking for it again.
    QTest::qWait(20);
    EXPECT_EQ(Box(), nullptr);

    // Stands in for the window system asking for the whole surface to be painted again.
    QExposeEvent expose{QRegion(0, 0, 755, 681)};
    QApplication::sendEvent(window->windowHandle(), &expose);
    QTest::qWait(50);
    EXPECT_EQ(Box(), nullptr) << "a repaint asked again";
    EXPECT_FALSE(window->WorkerRunning());
    // The empty axes, so that no earlier curve stands under the message.
    EXPECT_EQ(Surface()->Image(), EmptyAxes({.Size = {755, 681}}));
    EXPECT_EQ(Globals().ParamP, 3);
  }
}

}  // namespace
}  // namespace orvana::test
