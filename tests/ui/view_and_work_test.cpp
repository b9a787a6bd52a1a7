// What the window adds to the described one: moving the view with the
// pointer and its history, the status line, P live, and keeping work.
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QSlider>
#include <QWheelEvent>

#include "plot/drawing.h"
#include "ui/status_line.h"
#include "window_fixture.h"
#include "work/work_file.h"

namespace orvana::test {
namespace {

class ViewAndWorkTest : public WindowTest {
 protected:
  void TearDown() override {
    QFile::remove(WorkPath());
    WindowTest::TearDown();
  }

  // One file per process: ctest runs the tests of this fixture side by side.
  static QString WorkPath() {
    const QString name = QString("orvana_window_test.%1.orvana").arg(QCoreApplication::applicationPid());
    return QDir::temp().filePath(name);
  }

  void Drag(QPoint from, QPoint to, Qt::KeyboardModifiers modifiers = {}) {
    QTest::mousePress(Surface(), Qt::LeftButton, modifiers, from);
    QTest::mouseMove(Surface(), (from + to) / 2);
    QTest::mouseMove(Surface(), to);
    QTest::mouseRelease(Surface(), Qt::LeftButton, modifiers, to);
  }

  void Wheel(QPoint at, int angle) {
    QWheelEvent wheel(at, Surface()->mapToGlobal(at), {}, {0, angle}, Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(Surface(), &wheel);
  }

  void Key(QWidget* target, QKeyCombination key) {
    QTest::keyClick(target, key.key(), key.keyboardModifiers());
  }

  // The surface's picture, encoded as the file would hold it.
  QByteArray Png() const {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    Surface()->Image().save(&buffer, "PNG");
    return bytes;
  }

  QString StatusText() const { return Child<QLabel>("StatusText")->text(); }
  QSlider* Slider() const { return Child<QSlider>("Slider"); }
};

// Each gesture changes the view as the viewport computes it (the values
// are checked there) and draws it, pixel for pixel as a drawing made
// without the window.
TEST_F(ViewAndWorkTest, GesturesMoveTheViewAndDraw) {
  const QSize size(755, 681);
  const struct {
    const char* name;
    std::function<void()> gesture;
    ViewSetting expected;
  } rows[] = {
      {"drag", [&] { Drag({100, 100}, {163, 110}); }, Panned({}, size, {63, 10})},
      {"wheel away", [&] { Wheel({100, 100}, 120); }, ZoomedAbout({}, size, {100, 100}, ZoomedIn(1))},
      {"wheel towards", [&] { Wheel({600, 50}, -120); }, ZoomedAbout({}, size, {600, 50}, ZoomedOut(1))},
      // (QTest takes the point (0, 0) for the widget's centre.)
      {"shift drag", [&] { Drag({1, 1}, {377, 340}, Qt::ShiftModifier); },
       FittedTo({}, size, QRect(QPoint(1, 1), QPoint(377, 340)))},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    window->SetView({});
    row.gesture();
    EXPECT_EQ(window->View(), row.expected);
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(Surface()->Image(), ReferenceDrawing({}, row.expected));
  }
  // The reset button returns to the described start.
  Speed("Speed3")->click();
  ASSERT_TRUE(WaitIdle());
  EXPECT_EQ(window->View(), ViewSetting{});
  EXPECT_EQ(Surface()->Image(), ReferenceDrawing());
}

TEST_F(ViewAndWorkTest, HistoryWalksBackAndForth) {
  const QSize size(755, 681);
  const ViewSetting panned = Panned({}, size, {50, 0});
  Drag({100, 100}, {150, 100});
  ASSERT_TRUE(WaitIdle());
  Wheel({200, 200}, 120);
  ASSERT_TRUE(WaitIdle());
  const ViewSetting zoomed = window->View();

  // In a text field Backspace deletes, and the view stays.
  FocusWithPointerOverPanel(Edit("Edit2"));
  Edit("Edit2")->setCursorPosition(1);
  Key(Edit("Edit2"), Qt::Key_Backspace);
  EXPECT_EQ(Edit("Edit2")->text(), "");
  EXPECT_FALSE(Drawing());
  EXPECT_EQ(window->View(), zoomed);
  Edit("Edit2")->setText("1");

  Key(Edit("Edit2"), Qt::ALT | Qt::Key_Left);
  EXPECT_EQ(window->View(), panned);
  ASSERT_TRUE(WaitIdle());
  Surface()->setFocus();
  Key(Surface(), Qt::Key_Backspace);
  EXPECT_EQ(window->View(), ViewSetting{});
  ASSERT_TRUE(WaitIdle());
  Key(Surface(), Qt::Key_Backspace);  // nothing further back
  EXPECT_FALSE(Drawing());
  Key(Surface(), Qt::ALT | Qt::Key_Right);
  ASSERT_TRUE(WaitIdle());
  Key(Surface(), Qt::ALT | Qt::Key_Right);
  EXPECT_EQ(window->View(), zoomed);
  ASSERT_TRUE(WaitIdle());
  EXPECT_EQ(Surface()->Image(), ReferenceDrawing({}, zoomed));
}

// While a drawing runs a gesture only stops it.
TEST_F(ViewAndWorkTest, GestureDuringADrawingOnlyStopsIt) {
  StartSlowDrawing();
  Drag({100, 100}, {200, 100});
  EXPECT_FALSE(Drawing());
  ASSERT_TRUE(WaitIdle());
  EXPECT_EQ(window->View(), ViewSetting{});
}

// The pointer over pixel (440, 100) stands on sample (441, 101): X, Y and
// F there from mpmath, in German numbers, three decimals for 62.9 pixels a unit.
TEST_F(ViewAndWorkTest, StatusLineShowsThePointersPlaceAndValue) {
  QTest::mouseMove(Surface(), {440, 100});
  ASSERT_TRUE(QTest::qWaitFor([&] { return StatusText().startsWith("X = "); }, WaitMs));
  EXPECT_EQ(StatusText(), "X = 1,009   Y = 3,807   F = 11,509003991053 (Fehler 0)   P = 1");
  Edit("Edit1")->setText("LN(X-2)+Y");
  Button1()->click();
  ASSERT_TRUE(WaitIdle());
  QTest::mouseMove(Surface(), {10, 600});
  ASSERT_TRUE(QTest::qWaitFor([&] { return StatusText().contains("Fehler 2"); }, WaitMs));
  EXPECT_EQ(StatusText(), "X = -5,825   Y = -4,140   F = -4,14039735099338 (Fehler 2)   P = 1");
}

TEST_F(ViewAndWorkTest, ProgressNamesTheCurve) {
  Edit("Edit2")->setText("0,5");
  StartSlowDrawing();
  ASSERT_TRUE(QTest::qWaitFor([&] { return StatusText() == "Kurve 1 von 1, P = 0,5"; }, WaitMs))
      << StatusText().toStdString();
  QTest::keyClick(Edit("Edit1"), Qt::Key_Escape);
  ASSERT_TRUE(WaitIdle());
  EXPECT_EQ(StatusText(), "");

  // Each sample multiplies 200000 times: past half a second, the bar shows
  // how far the columns have got.
  const StatusLine* status = Child<StatusLine>("StatusLine");
  EXPECT_EQ(status->ProgressText(), "");
  Edit("Edit1")->setText("0.9999999^200000+X*X+Y*Y-4");
  Button1()->click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return status->ProgressText().startsWith("Spalten "); }, WaitMs));
  // A few columns in half a second: the bar shows the share, not a full bar.
  EXPECT_NE(status->ProgressText(), "Spalten 100 %");
  QTest::keyClick(Edit("Edit1"), Qt::Key_Escape);
  ASSERT_TRUE(WaitIdle());
  EXPECT_EQ(status->ProgressText(), "");
}

// Position k draws the family's k-th curve alone.
TEST_F(ViewAndWorkTest, SliderDrawsThePOfItsPosition) {
  Edit("Edit1")->setText("X*X+Y*Y-P");
  Button1()->click();
  ASSERT_TRUE(WaitIdle());
  ASSERT_EQ(Slider()->maximum(), 3);  // P = 1, 2, 3, 4
  for (const int position : {2, 0, 3}) {
    SCOPED_TRACE(position);
    Slider()->setValue(position);
    ASSERT_TRUE(WaitIdle());
    const std::string p = std::to_string(position + 1);
    EXPECT_EQ(Surface()->Image(), ReferenceDrawing({"X*X+Y*Y-P", p, "4", "1", false}));
  }
  // Moves while a drawing runs: the last position is the one drawn.
  Slider()->setValue(1);
  Slider()->setValue(2);
  Slider()->setValue(1);
  ASSERT_TRUE(WaitIdle());
  EXPECT_EQ(Surface()->Image(), ReferenceDrawing({"X*X+Y*Y-P", "2", "4", "1", false}));
}

TEST_F(ViewAndWorkTest, PlayWalksToTheEndAndBackUntilStopped) {
  Edit("Edit1")->setText("X*X+Y*Y-P");
  Button1()->click();
  ASSERT_TRUE(WaitIdle());
  Child<QPushButton>("PlayButton")->click();
  EXPECT_TRUE(window->Playing());
  ASSERT_TRUE(QTest::qWaitFor([&] { return Slider()->value() == 3; }, WaitMs));
  ASSERT_TRUE(QTest::qWaitFor([&] { return Slider()->value() == 1; }, WaitMs));
  Child<QPushButton>("PlayButton")->click();
  EXPECT_FALSE(window->Playing());
  ASSERT_TRUE(WaitIdle());
  EXPECT_EQ(Child<QPushButton>("PlayButton")->text(), "Abspielen");
}

// A saved work reopens to the same picture, byte for byte.
TEST_F(ViewAndWorkTest, SavedWorkReopensToTheSamePicture) {
  Edit("Edit1")->setText("X*X+Y*Y-P");
  Edit("Edit3")->setText("2,5");
  Edit("Edit4")->setText("0,5");
  Child<QCheckBox>("kurvenschar")->setChecked(true);
  window->SetView(Panned(ZoomedAbout({}, {755, 681}, {300, 200}, 0.5), {755, 681}, {-40, 25}));
  window->AxisLabelsClick();
  ASSERT_TRUE(WaitIdle());
  const QByteArray drawn = Png();
  ASSERT_FALSE(SaveWorkFile(WorkPath().toStdString(), window->CurrentWork()));

  Edit("Edit1")->setText("X-Y");
  Child<QCheckBox>("kurvenschar")->setChecked(false);
  Speed("Speed3")->click();
  ASSERT_TRUE(WaitIdle());
  window->AxisLabelsClick();
  ASSERT_TRUE(WaitIdle());
  ASSERT_NE(Png(), drawn);

  window->OpenWork(WorkPath());
  ASSERT_TRUE(WaitIdle());
  EXPECT_EQ(Edit("Edit1")->text(), "X*X+Y*Y-P");
  EXPECT_TRUE(window->AxisLabelsOn());
  EXPECT_EQ(Png(), drawn);
}

// The message says what is wrong; nothing in the window changes.
TEST_F(ViewAndWorkTest, DamagedOrNewerWorkChangesNothing) {
  const struct {
    const char* name;
    const char* text;
    const char* says;
  } rows[] = {
      {"damaged", "{\"format\": \"orvana-work\", \"vers", "kein g\u00fcltiges JSON"},
      {"newer", "{\"format\": \"orvana-work\", \"version\": 7, \"equation\": \"X-Y\"}", "Format 7"},
      {"wrong value", "{\"format\": \"orvana-work\", \"version\": 1, \"view\": {\"zoom\": -1}}", "view.zoom"},
  };
  const Work before = window->CurrentWork();
  const QImage picture = Surface()->Image();
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    QFile file(WorkPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(row.text);
    file.close();
    QString message;
    AnswerNextDialog(*window, [&](QWidget* dialog) {
      message = static_cast<QMessageBox*>(dialog)->text();
      static_cast<QMessageBox*>(dialog)->accept();
    });
    window->OpenWork(WorkPath());
    EXPECT_TRUE(message.contains(QString::fromUtf8(row.says))) << message.toStdString();
    EXPECT_FALSE(Drawing());
    EXPECT_EQ(window->CurrentWork(), before);
    EXPECT_EQ(Surface()->Image(), picture);
  }
}

// The status line says when the drawing is verified; a refused equation
// leaves the empty axes under its message.
TEST_F(ViewAndWorkTest, VerifiedDrawingShownAndRefusalClears) {
  const QLabel* indicator = Child<QLabel>("StatusVerified");
  EXPECT_EQ(indicator->text(), "");
  window->VerifiedDrawingClick();
  EXPECT_EQ(indicator->text(), "Gepr\u00fcfte Darstellung");
  Edit("Edit1")->setText("X*X+Y*Y-MCARLO(4)");
  AnswerNextDialog(*window, [](QWidget* dialog) { static_cast<QMessageBox*>(dialog)->accept(); });
  Button1()->click();
  EXPECT_FALSE(Drawing());
  EXPECT_EQ(Surface()->Image(), EmptyAxes({.Size = {755, 681}}));
  window->VerifiedDrawingClick();
  EXPECT_EQ(indicator->text(), "");
}

// Closing keeps the work; it comes back only when asked for.
TEST_F(ViewAndWorkTest, LastSessionComesBackWhenAskedFor) {
  Edit("Edit1")->setText("X-Y*Y");
  window->SetView({.Zoom = 2, .CenterX = 1, .CenterY = 0});
  window->close();
  const WorkReading kept = ReadWorkFile(TZovarar::LastSessionPath().toStdString());
  ASSERT_TRUE(kept.Read) << kept.Problem;
  EXPECT_EQ(kept.Read->Equation, "X-Y*Y");

  window = std::make_unique<TZovarar>();
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  ASSERT_TRUE(WaitIdle());
  EXPECT_EQ(Edit("Edit1")->text(), "X*X+Y*Y-4");  // the described start
  window->RestoreSessionClick();
  ASSERT_TRUE(WaitIdle());
  EXPECT_EQ(Edit("Edit1")->text(), "X-Y*Y");
  EXPECT_EQ(window->View(), (ViewSetting{.Zoom = 2, .CenterX = 1, .CenterY = 0}));
  QFile::remove(TZovarar::LastSessionPath());
}

}  // namespace
}  // namespace orvana::test
