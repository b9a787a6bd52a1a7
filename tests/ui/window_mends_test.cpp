// What a new user met in the window and how it now behaves: play that
// stops in its pause, wheel notches during a drawing, the status line's
// numbers, the name field, the view history's entries, the dragged view's
// coordinates and the picture's keys.
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QWheelEvent>

#include "ui/status_line.h"
#include "window_fixture.h"

namespace orvana::test {
namespace {

class WindowMendsTest : public WindowTest {
 protected:
  void Wheel(QPoint at, int angle) {
    QWheelEvent wheel(at, Surface()->mapToGlobal(at), {}, {0, angle}, Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(Surface(), &wheel);
  }
  QString StatusText() const { return Child<QLabel>("StatusText")->text(); }
  QPushButton* PlayButton() const { return Child<QPushButton>("PlayButton"); }

  // A family of circles drawn once, so the slider and play have its P.
  void DrawCircleFamily() {
    Edit("Edit1")->setText("X*X+Y*Y-P");
    Child<QCheckBox>("kurvenschar")->setChecked(true);
    Button1()->click();
    ASSERT_TRUE(WaitIdle());
  }

  // The entries of the next popup menu, with their enabled states; the
  // menu is closed unanswered.
  QStringList NextPopupEntries(const std::function<void()>& open) {
    QStringList entries;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (menu == nullptr) return;
      poll.stop();
      for (const QAction* action : menu->actions())
        if (!action->isSeparator()) entries << action->text() + (action->isEnabled() ? "" : " (aus)");
      menu->close();
    });
    poll.start();
    open();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !entries.isEmpty(); }, WaitMs)) << "no menu";
    return entries;
  }
};

// The pause between two pictures is part of playing: "Anhalten" and Esc
// stop there too, and nothing starts again.
TEST_F(WindowMendsTest, PlayStopsInThePauseBetweenPictures) {
  ASSERT_NO_FATAL_FAILURE(DrawCircleFamily());
  const struct {
    const char* name;
    std::function<void()> stop;
  } rows[] = {
      {"Anhalten", [&] { PlayButton()->click(); }},
      {"Esc", [&] { QTest::keyClick(Edit("Edit3"), Qt::Key_Escape); }},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    PlayButton()->click();
    ASSERT_TRUE(window->Playing());
    ASSERT_EQ(PlayButton()->text(), "Anhalten");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Drawing() && !window->WorkerRunning(); }, WaitMs)) << "no pause";
    row.stop();
    EXPECT_FALSE(window->Playing());
    EXPECT_EQ(PlayButton()->text(), "Abspielen");
    QTest::qWait(200);  // several pictures' time
    EXPECT_FALSE(window->Playing());
    EXPECT_FALSE(Drawing());
    ASSERT_TRUE(WaitIdle());
  }
}

// Every notch counts and zooms about the pointer from where the last one
// left the view; the view of the last notch is drawn once the stopped
// drawing has returned.
TEST_F(WindowMendsTest, WheelNotchesDuringADrawingStopItAndAreApplied) {
  ASSERT_NO_FATAL_FAILURE(StartSlowDrawing());
  const QSize size(755, 681);
  ViewSetting expected;
  for (const QPoint at : {QPoint(100, 100), QPoint(100, 100), QPoint(500, 300)}) {
    Wheel(at, 120);
    expected = ZoomedAbout(expected, size, at, ZoomedIn(expected.Zoom));
    EXPECT_FALSE(Drawing());
  }
  // The drawing of the accumulated view reads the fields when it starts.
  Edit("Edit1")->setText("X*X+Y*Y-4");
  ASSERT_TRUE(QTest::qWaitFor([&] { return Drawing(); }, WaitMs)) << "the notches' view was not drawn";
  ASSERT_TRUE(WaitIdle());
  EXPECT_EQ(window->View(), expected);
  EXPECT_EQ(Surface()->Image(), ReferenceDrawing({}, expected));
}

TEST_F(WindowMendsTest, CoordinatesKeepTheirDigits) {
  const struct {
    double value;
    double step;
    const char* text;
  } rows[] = {
      {1.0090909, 12.0 / 755, "1,009"},
      {-2.5, 0.01, "-2,500"},
      {0, 1e-20, "0"},
      {1.2345678e-19, 1e-21, "1,235E-19"},                  // fixed point would read 0,00000000000000000
      {-1.5e300, 1e298, "-1,500E+300"},                     // fixed point would be 301 digits long
      {100000.00000000102, 1e-11, "1,0000000000000102E+05"},  // far out and deep in
      {123456789012.5, 0.5, "1,2345678901250E+11"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(CoordinateNumber(row.value, row.step), QString::fromUtf8(row.text));
  }
}

// Deep, far and huge views: every number whole, in the line's width.
TEST_F(WindowMendsTest, TheStatusLineNeverCutsANumber) {
  const struct {
    const char* name;
    ViewSetting view;
  } rows[] = {
      {"zoom 1e-12", {.Zoom = 1e-12}},
      {"zoom 1e-20", {.Zoom = 1e-20}},
      {"zoom 1e300", {.Zoom = 1e300}},
      {"far out and deep in", {.Zoom = 1e-9, .CenterX = 100000, .CenterY = 0}},
  };
  const auto* label = Child<QLabel>("StatusText");
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    window->SetView(row.view);
    Button1()->click();
    ASSERT_TRUE(WaitIdle());
    Child<StatusLine>("StatusLine")->ClearPointer();
    QTest::mouseMove(Surface(), {100 + static_cast<int>(&row - rows), 100});
    ASSERT_TRUE(QTest::qWaitFor([&] { return StatusText().startsWith("X = "); }, WaitMs));
    const QString text = StatusText();
    EXPECT_LE(label->fontMetrics().horizontalAdvance(text), label->width()) << text.toStdString();
    EXPECT_TRUE(text.contains("F = ")) << text.toStdString();
    EXPECT_FALSE(text.contains(QRegularExpression("[XY] = -?0,0+ "))) << text.toStdString();
    // What does not fit is left out whole; the tooltip holds all.
    const QStringList shown = text.split(' ', Qt::SkipEmptyParts);
    const QStringList whole = Child<StatusLine>("StatusLine")->toolTip().split(' ', Qt::SkipEmptyParts);
    EXPECT_EQ(shown, whole.first(shown.size()));
  }
}

// The name is a preset's only while the equation is that preset's.
TEST_F(WindowMendsTest, TheNameFollowsTheEquation) {
  const struct {
    const char* name;
    std::function<void()> fill;
    const char* equation;
    const char* nameAfter;
    bool listSelected;
  } rows[] = {
      {"preset edited", [&] { List()->setCurrentRow(37); window->Liste1Click(); }, "X*X+Y*Y-9", "", false},
      {"preset kept", [&] { List()->setCurrentRow(37); window->Liste1Click(); }, "X*X+Y*Y-4", "Kreis", true},
      {"a name of the user's own", [&] { Edit("Edit5")->setText("Meine Kurve"); }, "X*X+Y*Y-9", "Meine Kurve",
       true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    row.fill();
    Edit("Edit1")->setText(row.equation);
    EXPECT_EQ(Edit("Edit5")->text(), row.nameAfter);
    EXPECT_EQ(window->CurrentWork().Name, row.nameAfter);
    EXPECT_EQ(List()->currentItem() != nullptr, row.listSelected);
  }
}

TEST_F(WindowMendsTest, HistoryEntriesAreEnabledOnlyWithAViewToWalkTo) {
  const auto surfaceMenu = [&] {
    return NextPopupEntries([&] {
      const QPoint inside(100, 100);
      QContextMenuEvent menu(QContextMenuEvent::Mouse, inside, Surface()->mapToGlobal(inside));
      QApplication::sendEvent(Surface(), &menu);
    });
  };
  const auto history = [](const QStringList& entries) {
    return entries.filter(QRegularExpression("^Ansicht (zur\u00fcck|vor)"));
  };
  EXPECT_EQ(history(surfaceMenu()), (QStringList{"Ansicht zur\u00fcck (aus)", "Ansicht vor (aus)"}));
  Speed("Speed1")->click();
  ASSERT_TRUE(WaitIdle());
  EXPECT_EQ(history(surfaceMenu()), (QStringList{"Ansicht zur\u00fcck", "Ansicht vor (aus)"}));
  window->ViewBackClick();
  ASSERT_TRUE(WaitIdle());
  EXPECT_EQ(history(surfaceMenu()), (QStringList{"Ansicht zur\u00fcck (aus)", "Ansicht vor"}));
}

// While the picture is dragged, the line shows the point of the picture
// under the pointer, which is the point grabbed.
TEST_F(WindowMendsTest, TheStatusLineFollowsTheDraggedPicture) {
  const QPoint grabbed(440, 100);  // X = 1,009, Y = 3,807 in the start view
  QTest::mousePress(Surface(), Qt::LeftButton, {}, grabbed);
  for (const QPoint to : {QPoint(470, 120), QPoint(520, 160)}) {
    QTest::mouseMove(Surface(), to);
    ASSERT_TRUE(QTest::qWaitFor([&] { return StatusText().startsWith("X = "); }, WaitMs));
    EXPECT_TRUE(StatusText().startsWith("X = 1,009   Y = 3,807   ")) << StatusText().toStdString();
    Child<StatusLine>("StatusLine")->ClearPointer();
  }
  QTest::mouseRelease(Surface(), Qt::LeftButton, {}, QPoint(520, 160));
  ASSERT_TRUE(WaitIdle());
}

// With the focus on the picture: arrows look further their way by a tenth
// of the picture, "+" and "-" zoom about the middle, and Shift+F10 and the
// menu key open the picture's menu.
TEST_F(WindowMendsTest, ThePicturesKeys) {
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  Surface()->setFocus();
  const QSize size(755, 681);
  const struct {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    ViewSetting expected;
  } rows[] = {
      {"right", Qt::Key_Right, {}, Panned({}, size, {-75, 0})},
      {"up", Qt::Key_Up, {}, Panned({}, size, {0, 68})},
      {"shift left", Qt::Key_Left, Qt::ShiftModifier, Panned({}, size, {1, 0})},
      {"plus", Qt::Key_Plus, {}, {.Zoom = ZoomedIn(1)}},
      {"minus", Qt::Key_Minus, {}, {.Zoom = ZoomedOut(1)}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    window->SetView({});
    QTest::keyClick(Surface(), row.key, row.modifiers);
    EXPECT_EQ(window->View(), row.expected);
    ASSERT_TRUE(WaitIdle());
  }
  for (const auto& [key, modifiers] : {std::pair{Qt::Key_F10, Qt::ShiftModifier}, std::pair{Qt::Key_Menu, Qt::NoModifier}}) {
    SCOPED_TRACE(key);
    const QStringList entries = NextPopupEntries([&] { QTest::keyClick(Surface(), key, modifiers); });
    ASSERT_FALSE(entries.isEmpty());
    EXPECT_EQ(entries.front(), "Bild speichern\u2026");
  }
  // In a text field the keys are the field's.
  Edit("Edit2")->setFocus();
  Edit("Edit2")->setText("1");
  QTest::keyClick(Edit("Edit2"), Qt::Key_Plus);
  EXPECT_EQ(Edit("Edit2")->text(), "1+");
  EXPECT_FALSE(Drawing());
}

}  // namespace
}  // namespace orvana::test
