// The drawing flag's states: drawing, stopping, zooming, closing, failing,
// and which requests start a drawing.
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMessageBox>
#include <QWheelEvent>
#include <QWindow>

#include "window_fixture.h"

namespace orvana::test {
namespace {

using DrawingControlTest = WindowTest;

// The tests compare zooms for exact equality, so the rounding has to match: each step divides in
// long double and rounds to double. Three presses give about 0.909, 0.826 and 0.751; dividing once
// by 1.1 cubed could differ in the last bit.
double AfterZoomInPresses(int presses) {
  double zoom = 1.0;
  for (int i = 0; i < presses; ++i) zoom = zoom / 1.1L;
  return zoom;
}

// Qt counts wheel angles in eighths of a degree, 120 to the usual notch. sendEvent delivers at
// once, so the caller can check the drawing flag right afterwards.
void TurnWheel(QWidget* surface, int angle) {
  const QPointF at(100, 100);
  QWheelEvent wheel(at, surface->mapToGlobal(at), {}, {0, angle}, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                    false);
  QApplication::sendEvent(surface, &wheel);
}

// What the window system sends when part of the window must be painted.
void Expose(QWindow* window, const QRect& area) {
  // This bypasses the real window system, which may send nothing on the offscreen platform, and
  // handles the request before returning.
  QExposeEvent expose{QRegion(area)};
  QApplication::sendEvent(window, &expose);
}

TEST_F(DrawingControlTest, ZoomButtonsDrawAtOnceWithTheirFactor) {
  const struct {
    const char* name;
    std::vector<const char*> presses;
    double zoom;
  } rows[] = {
      {"three times in", {"Speed1", "Speed1", "Speed1"}, AfterZoomInPresses(3)},
      {"in, then reset", {"Speed1", "Speed3"}, 1.0},
      {"twice out", {"Speed2", "Speed2"}, static_cast<double>(static_cast<double>(1.1L) * 1.1L)},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // The rows share one window, so each begins again from zoom 1.
    window->SetView({.Zoom = 1.0});
    for (const char* press : row.presses) {
      Speed(press)->click();
      // Checked before the event loop runs again: the click itself has to start the drawing. The
      // wait that follows is needed because a press during a drawing would only stop it.
      EXPECT_TRUE(Drawing()) << press << " did not draw";
      ASSERT_TRUE(WaitIdle());
    }
    EXPECT_EQ(window->View().Zoom, row.zoom);
  }
}

TEST_F(DrawingControlTest, TheWheelZoomsLikeTheButtons) {
  const struct {
    const char* name;
    std::vector<int> angles;
    double zoom;
  } rows[] = {
      {"one notch away", {120}, AfterZoomInPresses(1)},
      {"one notch back", {-120}, static_cast<double>(1.1L)},
      {"two half notches", {60, 60}, AfterZoomInPresses(1)},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    window->SetView({.Zoom = 1.0});
    // The half notches are sent without a wait between them. Together 60 + 60 = 120 must make one
    // step, so the expected zoom is about 0.909, not 1 and not 0.826.
    for (const int angle : row.angles) TurnWheel(Surface(), angle);
    EXPECT_TRUE(Drawing());
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(window->View().Zoom, row.zoom);
  }
}

// Every handler, while a drawing runs, only stops it: no zoom, no fields
// taken over, no new drawing.
TEST_F(DrawingControlTest, EveryHandlerStopsARunningDrawingAndDoesNothingElse) {
  // Shortcuts and keyboard focus work only in the active window; without this the key rows could
  // pass because nothing received the key.
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  const QPoint inside(100, 100);
  const struct {
    const char* name;
    std::function<void()> act;
  } rows[] = {
      {"Button1", [&] { Button1()->click(); }},
      {"Speed1", [&] { Speed("Speed1")->click(); }},
      {"Speed2", [&] { Speed("Speed2")->click(); }},
      {"Speed3", [&] { Speed("Speed3")->click(); }},
      {"Enter in Edit3", [&] { QTest::keyClick(Edit("Edit3"), Qt::Key_Return); }},
      {"list entry",
       [&] { QTest::mouseClick(List()->viewport(), Qt::LeftButton, {}, List()->visualItemRect(List()->item(2)).center()); }},
      {"surface menu",
       [&] {
         // Sent directly, since a simulated right click need not produce a context menu event.
         QContextMenuEvent menu(QContextMenuEvent::Mouse, inside, Surface()->mapToGlobal(inside));
         QApplication::sendEvent(Surface(), &menu);
       }},
      {"Ctrl+C in Edit1", [&] { QTest::keyClick(Edit("Edit1"), Qt::Key_C, Qt::ControlModifier); }},
      {"Ctrl+S in the list", [&] { QTest::keyClick(List(), Qt::Key_S, Qt::ControlModifier); }},
      {"Ctrl+F in Edit3", [&] { QTest::keyClick(Edit("Edit3"), Qt::Key_F, Qt::ControlModifier); }},
      {"Esc in Edit2", [&] { QTest::keyClick(Edit("Edit2"), Qt::Key_Escape); }},
      {"Alt+Left in Edit1", [&] { QTest::keyClick(Edit("Edit1"), Qt::Key_Left, Qt::AltModifier); }},
      {"Alt+Right in the list", [&] { QTest::keyClick(List(), Qt::Key_Right, Qt::AltModifier); }},
      {"Ctrl+Shift+S in Edit4",
       [&] { QTest::keyClick(Edit("Edit4"), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier); }},
      {"Ctrl+O in Edit2", [&] { QTest::keyClick(Edit("Edit2"), Qt::Key_O, Qt::ControlModifier); }},
      {"Abspielen", [&] { Child<QPushButton>("PlayButton")->click(); }},
      {"drag on the picture",
       [&] {
         // The drag moves 40 by 30 pixels, so a press mistaken for a plain click is not all that
         // is tested.
         QTest::mousePress(Surface(), Qt::LeftButton, {}, inside);
         QTest::mouseMove(Surface(), inside + QPoint(40, 30));
         QTest::mouseRelease(Surface(), Qt::LeftButton, {}, inside + QPoint(40, 30));
       }},
      {"Shift+drag on the picture",
       [&] {
         QTest::mousePress(Surface(), Qt::LeftButton, Qt::ShiftModifier, inside);
         QTest::mouseMove(Surface(), inside + QPoint(40, 30));
         QTest::mouseRelease(Surface(), Qt::LeftButton, Qt::ShiftModifier, inside + QPoint(40, 30));
       }},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // 1.5 is neither the reset value nor one step from it, so a reset to 1 or a factor of 1.1
    // would show in the comparison below.
    window->SetView({.Zoom = 1.5});
    Edit("Edit5")->setText("name");
    // A fatal failure inside the helper returns only from the helper; the wrapper ends the test as
    // well, so no handler is tried without a running drawing.
    ASSERT_NO_FATAL_FAILURE(StartSlowDrawing());
    // Cleared for every row, so that an image found later can only have come from this row's
    // action.
    QGuiApplication::clipboard()->clear();
    row.act();
    // Gives queued events time to run: a new drawing that the handler had merely posted would show
    // up here.
    QTest::qWait(20);
    EXPECT_FALSE(Drawing());
    EXPECT_EQ(Button1()->text(), "Darstellung");
    // The flag falls before the worker has necessarily returned, so the next row may start only
    // after this wait.
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(window->View(), ViewSetting{.Zoom = 1.5});
    EXPECT_FALSE(window->Playing());
    EXPECT_EQ(Edit("Edit5")->text(), "name");
    EXPECT_EQ(Edit("Edit1")->text(), SlowEquation);
    EXPECT_TRUE(QGuiApplication::clipboard()->image().isNull());
    // A file dialog opened by Ctrl+S or Ctrl+O, for instance, would be found here.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  }
}

TEST_F(DrawingControlTest, ASecondZoomPressAfterTheStopZooms) {
  ASSERT_NO_FATAL_FAILURE(StartSlowDrawing());
  Speed("Speed1")->click();
  ASSERT_TRUE(WaitIdle());
  // The first press was used up by the stop and is not made up for once the worker has ended.
  EXPECT_EQ(window->View().Zoom, 1.0);
  // A quick equation replaces the slow one, so that the second press yields a drawing that can
  // finish within the wait.
  Edit("Edit1")->setText("X*X+Y*Y-4");
  Speed("Speed1")->click();
  EXPECT_TRUE(Drawing());
  ASSERT_TRUE(WaitIdle());
  EXPECT_EQ(window->View().Zoom, AfterZoomInPresses(1));
}

TEST_F(DrawingControlTest, AStoppedDrawingLeavesItsPartOnTheSurface) {
  ASSERT_NO_FATAL_FAILURE(StartSlowDrawing());
  Button1()->click();
  ASSERT_TRUE(WaitIdle());
  // Stopped inside its first evaluation: the axes and grid, no curve.
  EXPECT_EQ(Surface()->Image(), ReferenceDrawing({.Equation = ""}));
}

// The press comes before the stopped worker has returned; it waits for it,
// then draws, and never runs a second drawing beside the first.
TEST_F(DrawingControlTest, APressWhileAStoppedDrawingWindsDownDrawsAfterIt) {
  ASSERT_NO_FATAL_FAILURE(StartSlowDrawing());
  Button1()->click();
  // Confirms the situation under test: the flag is already down but the worker is still busy. If
  // it had ended by now, the second press would be an ordinary start.
  ASSERT_TRUE(window->WorkerRunning());
  Edit("Edit1")->setText("X*X+Y*Y-4");
  Button1()->click();
  // The press is remembered and not yet carried out, so flag and button still show the stopped
  // state.
  EXPECT_FALSE(Drawing());
  EXPECT_EQ(Button1()->text(), "Darstellung");
  // qWaitFor keeps the event loop going, which the worker's end needs to reach the window and
  // release the waiting press.
  ASSERT_TRUE(QTest::qWaitFor([&] { return Drawing(); }, WaitMs)) << "the waiting press never drew";
  EXPECT_EQ(Button1()->text(), "Abbruch");
  ASSERT_TRUE(WaitIdle());
  // An exact match also rules out remains of the stopped drawing in the picture.
  EXPECT_EQ(Surface()->Image(), ReferenceDrawing());
}

TEST_F(DrawingControlTest, EnterInAnyFieldDraws) {
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  // The wait at the end of each round matters: Enter during the previous field's drawing would
  // stop it and start none.
  for (const char* name : {"Edit1", "Edit2", "Edit3", "Edit4", "Edit5", "kurvenschar", "Liste1"}) {
    SCOPED_TRACE(name);
    auto* widget = Child<QWidget>(name);
    widget->setFocus();
    QTest::keyClick(widget, Qt::Key_Return);
    EXPECT_TRUE(Drawing());
    ASSERT_TRUE(WaitIdle());
  }
}

TEST_F(DrawingControlTest, StepFieldAndParameterAfterADrawing) {
  const struct {
    const char* step;
    const char* shown;
    double paramP;
  } rows[] = {
      {"0", "0.1", 1.1},
      {"-1", "0.1", 1.1},
      {"0,5", "0,5", 1.5},
      {"0.01", "0.01", 1.01},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.step);
    Edit("Edit4")->setText(row.step);
    Button1()->click();
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(Edit("Edit4")->text(), row.shown);
    EXPECT_EQ(Globals().ParamP, row.paramP);
  }
}

// "É" reaches the interpreter as the one byte it reads as Euler's number.
TEST_F(DrawingControlTest, FieldsReachTheInterpreterInWindows1252) {
  // The character is U+00C9, one byte 0xC9 in Windows-1252 but two bytes in UTF-8, so passing on
  // UTF-8 would give the interpreter something else.
  Edit("Edit2")->setText("\u00c9");
  Button1()->click();
  ASSERT_TRUE(WaitIdle());
  // The sum is formed in long double and rounded once, to about 3.71828, because the comparison is
  // exact.
  EXPECT_EQ(Globals().ParamP, static_cast<double>(std::exp(1.0L) + 1));
}

// Once the first drawing has started, the window system's requests to paint
// the surface (a menu, a dialog or another window passing over it) repaint
// the kept picture and neither start nor stop a drawing.
TEST_F(DrawingControlTest, RepaintRequestsKeepThePicture) {
  // The reference copy is taken before any request; QImage shares its data until one side changes,
  // so later painting cannot alter it.
  const QImage picture = Surface()->Image();
  const struct {
    const char* name;
    std::function<void()> request;
  } rows[] = {
      {"the surface's own repaint", [&] { Surface()->repaint(); }},
      {"the whole surface uncovered", [&] { Expose(window->windowHandle(), {0, 0, 755, 681}); }},
      {"a corner and the panel", [&] {
         Expose(window->windowHandle(), {700, 300, 100, 100});
         Expose(window->windowHandle(), {0, 0, 50, 50});
       }},
      {"everything, as after a restore", [&] { Expose(window->windowHandle(), {}); }},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    row.request();
    // Leaves time for a drawing wrongly queued by the request to start, which would then be seen
    // as a running worker.
    QTest::qWait(50);
    EXPECT_FALSE(window->WorkerRunning());
    EXPECT_EQ(Surface()->Image(), picture);
    // Image() is the kept picture, grab() what the widget really paints; both must be unchanged.
    // The conversion is needed because images of different formats do not compare equal.
    EXPECT_EQ(Surface()->grab().toImage().convertToFormat(QImage::Format_RGB32), picture);
  }
  ASSERT_NO_FATAL_FAILURE(StartSlowDrawing());
  for (const auto& row : rows) {
    // The same requests again, now with the opposite danger: a repaint must not act like the other
    // handlers and stop the drawing.
    SCOPED_TRACE(std::string(row.name) + " during a drawing");
    row.request();
    QTest::qWait(50);
    EXPECT_TRUE(Drawing());
  }
  // The slow drawing would outlast the test, so it is stopped and its worker waited for.
  Button1()->click();
  ASSERT_TRUE(WaitIdle());
}

// Showing the window again is a new start: its first repaint request draws.
TEST_F(DrawingControlTest, TheFirstRepaintAfterShowingDraws) {
  // The slow equation keeps the drawing running long enough for the polling below to see it.
  Edit("Edit1")->setText(SlowEquation);
  window->hide();
  window->show();
  ASSERT_TRUE(QTest::qWaitFor([&] { return Drawing(); }, WaitMs));
  Button1()->click();
  ASSERT_TRUE(WaitIdle());
}

TEST_F(DrawingControlTest, ClosingDuringADrawingStopsItAndCloses) {
  ASSERT_NO_FATAL_FAILURE(StartSlowDrawing());
  EXPECT_TRUE(window->close());
  EXPECT_FALSE(Drawing());
  // There is no wait after close(), so closing itself must have waited for the worker; otherwise
  // the worker could outlive the window it draws for.
  EXPECT_FALSE(window->WorkerRunning());
  EXPECT_FALSE(window->isVisible());
}

TEST_F(DrawingControlTest, AFailureIsReportedAndTheWindowStaysUsable) {
  Surface()->resize(0, 0);  // no image can be made for it
  Button1()->click();
  // That this returns while the message is still open shows that the report does not block the
  // window.
  ASSERT_TRUE(WaitIdle());
  auto* box = window->findChild<QMessageBox*>();
  // Fatal, because the lines below use the pointer; findChild gives null when the window owns no
  // such box.
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->isVisible());
  EXPECT_FALSE(box->text().isEmpty());
  EXPECT_EQ(Button1()->text(), "Darstellung");
  box->close();

  // Back to the full surface size, so that the next press can succeed and its picture can be
  // compared with the reference.
  Surface()->resize(755, 681);
  Button1()->click();
  EXPECT_TRUE(Drawing());
  ASSERT_TRUE(WaitIdle());
  // The failure must leave nothing behind: the next drawing equals one made in a window that never
  // failed.
  EXPECT_EQ(Surface()->Image(), ReferenceDrawing());
}

}  // namespace
}  // namespace orvana::test
