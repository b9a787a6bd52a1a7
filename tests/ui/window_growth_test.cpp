// The window beyond its described form: the menu bar, a window that grows
// and shows more of the plane at the same scale, and drawings in device
// pixels. ctest runs these tests once more at a device pixel ratio of 2.
#include <QMenu>
#include <QMenuBar>
#include <QWheelEvent>
#include <cstdlib>
#include <string>

#include "window_fixture.h"

namespace orvana::test {
namespace {

class WindowGrowthTest : public WindowTest {
 protected:
  double Ratio() const { return Surface()->devicePixelRatioF(); }
  QSize DeviceSize() const { return Surface()->size() * Ratio(); }

  // What the surface shows, made without the window at its device pixels.
  QImage DeviceReference(const ViewSetting& view = {}) const {
    HeadlessPlatform headless;
    DrawingIdle.store(0);
    InterpreterGlobals g;
    const QSize size = DeviceSize();
    QImage image = RunDrawing(headless, g,
                              {.Size = size,
                               .View = view,
                               .Span = SpanAtDescribedScale(size.width(), Ratio()),
                               .DeviceRatio = Ratio()})
                       .Image;
    DrawingIdle.store(1);
    return image;
  }

  QMenu* Menu(const QString& title) const {
    for (QAction* action : Child<QMenuBar>("MenuBar")->actions())
      if (action->text() == title) return action->menu();
    ADD_FAILURE() << "no menu " << title.toStdString();
    return nullptr;
  }

  QAction* Entry(const QString& menu, const QString& text) const {
    QMenu* found = Menu(menu);
    if (found == nullptr) return nullptr;
    emit found->aboutToShow();
    for (QAction* action : found->actions())
      if (action->text() == text) return action;
    ADD_FAILURE() << "no entry " << text.toStdString();
    return nullptr;
  }

  // Resized as the window system would, and drawn anew once the size has
  // settled.
  void ResizeAndWait(QSize size) {
    const QSize before = Surface()->Image().size();
    window->resize(size);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Surface()->Image().size() != before; }, WaitMs)) << "not drawn anew";
    ASSERT_TRUE(WaitIdle());
  }
};

TEST_F(WindowGrowthTest, TheMenuBarHoldsTheCommandsWithTheirKeys) {
  QStringList titles;
  for (const QAction* action : Child<QMenuBar>("MenuBar")->actions()) titles << action->text();
  EXPECT_EQ(titles, (QStringList{"&Datei", "&Bearbeiten", "&Ansicht", "&Zeichnen", "&Hilfe"}));
  QStringList file;
  for (const QAction* action : Menu("&Datei")->actions()) file << (action->isSeparator() ? "|" : action->text());
  EXPECT_EQ(file, (QStringList{"\u00d6ffnen\u2026", "Speichern\u2026", "|", "Bild speichern\u2026", "Exportieren\u2026",
                               "Drucken\u2026", "|",
                               "Letzte Sitzung wiederherstellen", "|", "Beenden"}));
  for (const QAction* title : Child<QMenuBar>("MenuBar")->actions()) {
    for (const QAction* action : title->menu()->actions()) {
      if (action->isSeparator() || action->text() == "\u00dcber Orvana\u2026") continue;
      SCOPED_TRACE(action->text().toStdString());
      EXPECT_FALSE(action->shortcut().isEmpty());
    }
  }
}

// An entry does what its button, switch or key does.
TEST_F(WindowGrowthTest, MenuEntriesActLikeTheirControls) {
  Entry("&Ansicht", "Darstellung vergr\u00f6\u00dfern")->trigger();
  ASSERT_TRUE(QTest::qWaitFor([&] { return window->View().Zoom != 1.0; }, WaitMs));
  EXPECT_EQ(window->View(), ViewSetting{.Zoom = ZoomedIn(1)});
  ASSERT_TRUE(WaitIdle());

  QAction* family = Entry("&Zeichnen", "Kurvenschar");
  ASSERT_NE(family, nullptr);
  EXPECT_FALSE(family->isChecked());
  family->trigger();
  ASSERT_TRUE(QTest::qWaitFor([&] { return Child<QCheckBox>("kurvenschar")->isChecked(); }, WaitMs));
  EXPECT_TRUE(Entry("&Zeichnen", "Kurvenschar")->isChecked());

  // The draw entry is named as the button is: "Abbruch" while a drawing
  // runs, which it then stops.
  ASSERT_NO_FATAL_FAILURE(StartSlowDrawing());
  QAction* draw = Entry("&Zeichnen", "Abbruch");
  ASSERT_NE(draw, nullptr);
  draw->trigger();
  ASSERT_TRUE(WaitIdle());
  EXPECT_NE(Entry("&Zeichnen", "Darstellung"), nullptr);
}

// The panel keeps its width at the right edge, the list shows whole lines
// down to the strip, the strip stays at the bottom, and the surface takes
// the rest; it shows more of the plane about the same centre at the
// described scale. Back at the least size the picture is the described one.
TEST_F(WindowGrowthTest, ALargerWindowShowsMoreOfThePlaneAtTheSameScale) {
  const QSize least = window->minimumSize();
  ASSERT_NO_FATAL_FAILURE(ResizeAndWait(least + QSize(300, 200)));
  const auto inClient = [&](const char* name) {
    const QWidget* widget = Child<QWidget>(name);
    return QRect(widget->mapTo(Child<QWidget>("ClientArea"), QPoint(0, 0)), widget->size());
  };
  EXPECT_EQ(inClient("Paintbox1"), QRect(0, 0, 1055, 881));
  EXPECT_EQ(inClient("Panel2"), QRect(1055, 0, 249, 881));
  EXPECT_EQ(inClient("Edit1"), QRect(1104, 68, 184, 22));
  EXPECT_EQ(inClient("Liste1"), QRect(1063, 257, 233, 620));  // 44 whole lines
  EXPECT_EQ(inClient("StatusLine"), QRect(0, 881, 1055, 26));
  EXPECT_EQ(inClient("ParameterStrip"), QRect(1055, 881, 249, 26));

  EXPECT_EQ(Surface()->Image(), DeviceReference());
  const ViewSpan span = SpanAtDescribedScale(1055, 1);
  EXPECT_EQ(span.High, static_cast<double>(6.0L * 1055 / 755));
  EXPECT_EQ(span.Low, -span.High);

  // The pointer's gestures work in the larger picture.
  const QPoint at(900, 700);
  QWheelEvent wheel(at, Surface()->mapToGlobal(at), {}, {0, 120}, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                    false);
  QApplication::sendEvent(Surface(), &wheel);
  const QSize device = DeviceSize();
  EXPECT_EQ(window->View(), ZoomedAbout({}, device, at * Ratio(), ZoomedIn(1), SpanAtDescribedScale(device.width(), Ratio())));
  ASSERT_TRUE(WaitIdle());
  EXPECT_EQ(Surface()->Image(), DeviceReference(window->View()));

  window->SetView({});
  ASSERT_NO_FATAL_FAILURE(ResizeAndWait(least));
  EXPECT_EQ(inClient("Paintbox1"), QRect(0, 0, 755, 681));
  EXPECT_EQ(inClient("Liste1"), QRect(763, 257, 233, 410));
  EXPECT_EQ(Surface()->Image(), DeviceReference());
  if (Ratio() == 1) {
    EXPECT_EQ(Surface()->Image(), ReferenceDrawing());
  }
}

// The curve is traced at the screen's device pixels, with axes, grid and
// letters at that resolution; the world shown is the same at every ratio.
TEST_F(WindowGrowthTest, DrawingsAreMadeInDevicePixels) {
  const char* scale = std::getenv("QT_SCALE_FACTOR");
  if (scale != nullptr && std::string(scale) == "2") {
    ASSERT_EQ(Ratio(), 2.0);
  }
  EXPECT_EQ(Surface()->Image().size(), QSize(755, 681) * Ratio());
  EXPECT_EQ(Surface()->Image().devicePixelRatio(), Ratio());
  EXPECT_EQ(SpanAtDescribedScale(DeviceSize().width(), Ratio()), ViewSpan{});
  EXPECT_EQ(Surface()->Image(), DeviceReference());
  // The picture on the screen is the image itself, pixel for pixel.
  const QImage shown = Surface()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  EXPECT_EQ(shown.size(), Surface()->Image().size());
  EXPECT_EQ(shown, Surface()->Image().convertToFormat(QImage::Format_RGB32));
}

}  // namespace
}  // namespace orvana::test
