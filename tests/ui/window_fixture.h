// A shown window after its first drawing, with the controls by name and
// helpers to wait for the drawing control.
#pragma once

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <memory>
#include <ostream>

#include "interp/fktint.h"
#include "plot/drawing.h"
#include "plot/platform.h"
#include "plot/viewport.h"
#include "ui/drawing_surface.h"
#include "ui/main_window.h"
#include "ui/preset_list.h"

// Failures show texts rather than bytes.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace orvana::test {

// Each evaluation multiplies two thousand million times, so a drawing of it
// runs until it is stopped; the stop ends even a single evaluation.
inline const QString SlowEquation = "0.9999999^2000000000+X*X+Y*Y-4";

inline constexpr int WaitMs = 30000;  // generous: the machine is shared

// Runs `answer` on the next modal dialog as soon as it shows, from inside its
// event loop (a dialog that blocks its caller), and returns at once. The
// wait ends with `scope`, also when no dialog came.
inline void AnswerNextDialog(QObject& scope, std::function<void(QWidget*)> answer) {
  auto* poll = new QTimer(&scope);
  poll->setInterval(10);
  QObject::connect(poll, &QTimer::timeout, [poll, answer] {
    QWidget* dialog = QApplication::activeModalWidget();
    if (dialog == nullptr) return;
    poll->stop();
    answer(dialog);
  });
  poll->start();
}

class WindowTest : public testing::Test {
 protected:
  void SetUp() override {
    saved_ = Globals();
    window = std::make_unique<TZovarar>();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Surface()->Image().isNull(); }, WaitMs)) << "no first drawing";
    ASSERT_TRUE(WaitIdle());
  }

  void TearDown() override {
    window->close();
    window.reset();
    Globals() = saved_;
  }

  // Until no drawing runs and its worker has returned.
  bool WaitIdle() {
    return QTest::qWaitFor([&] { return DrawingIdle.load() == 1 && !window->WorkerRunning(); }, WaitMs);
  }

  bool Drawing() const { return DrawingIdle.load() == 0; }

  // A drawing that only a stop request ends.
  void StartSlowDrawing() {
    Edit("Edit1")->setText(SlowEquation);
    Button1()->click();
    ASSERT_TRUE(Drawing());
    ASSERT_EQ(Button1()->text(), "Abbruch");
  }

  // The same drawing made here without a window. It runs as a drawing, or
  // its first refresh check would take the idle flag for a stop.
  static QImage ReferenceDrawing(FieldValues fields = {}) {
    HeadlessPlatform headless(std::move(fields));
    DrawingIdle.store(0);
    InterpreterGlobals g;
    QImage image = RunDrawing(headless, g, {.Size = QSize(755, 681)}).Image;
    DrawingIdle.store(1);
    return image;
  }

  template <class T>
  T* Child(const char* name) const {
    T* child = window->findChild<T*>(name);
    EXPECT_NE(child, nullptr) << name;
    return child;
  }
  QLineEdit* Edit(const char* name) const { return Child<QLineEdit>(name); }
  // With the pointer away from the surface, where the keys of the window
  // once depended on it.
  void FocusWithPointerOverPanel(QWidget* widget) {
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QCursor::setPos(Child<QWidget>("Panel5")->mapToGlobal(QPoint(120, 240)));
    widget->setFocus();
  }
  QPushButton* Button1() const { return Child<QPushButton>("Button1"); }
  QToolButton* Speed(const char* name) const { return Child<QToolButton>(name); }
  DrawingSurface* Surface() const { return Child<DrawingSurface>("Paintbox1"); }
  PresetList* List() const { return Child<PresetList>("Liste1"); }

  std::unique_ptr<TZovarar> window;

 private:
  InterpreterGlobals saved_;  // the program's interpreter, as the test found it
};

}  // namespace orvana::test
