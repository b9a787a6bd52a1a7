// The window's controls, its start and the handlers that fill fields.
#include <QKeyEvent>
#include <QLabel>
#include <QStyledItemDelegate>

#include "plot/presets.h"
#include "window_fixture.h"

namespace orvana::test {
namespace {

using MainWindowTest = WindowTest;

// Coordinates in the client area below the menu bar, which holds the
// described window and the strip below it.
QRect InClientArea(const QWidget* widget) {
  // mapTo needs an ancestor of the widget, so this serves only widgets that lie inside ClientArea.
  const QWidget* client = widget->window()->findChild<QWidget*>("ClientArea");
  return {widget->mapTo(client, QPoint(0, 0)), widget->size()};
}

TEST_F(MainWindowTest, ControlsSitAtTheirPlacesInTheDescribedWindow) {
  EXPECT_EQ(window->objectName(), "Zovarar");
  EXPECT_EQ(window->windowTitle(), "Orvana");
  // The described 1004 x 681, a strip of 26 below it for the status line
  // and the P slider, and the menu bar above: the least size, and the one
  // the window opens with.
  const int menuHeight = Child<QWidget>("MenuBar")->height();
  EXPECT_GT(menuHeight, 0);
  // 707 is the described height of 681 plus the strip of 26; the menu bar's height depends on the
  // style and is therefore measured.
  EXPECT_EQ(window->minimumSize(), QSize(1004, menuHeight + 707));
  EXPECT_EQ(window->size(), window->minimumSize());
  EXPECT_EQ(Child<QWidget>("ClientArea")->geometry(), QRect(0, menuHeight, 1004, 707));
  EXPECT_TRUE(window->windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_TRUE(window->windowFlags() & Qt::WindowMaximizeButtonHint);
  // The right panel starts at x = 755.
  const struct {
    const char* name;
    QRect geometry;
  } rows[] = {
      {"Paintbox1", {0, 0, 755, 681}},      {"Panel2", {755, 0, 249, 681}},
      {"Panel5", {755, 0, 249, 257}},       {"Panel7", {755, 257, 249, 424}},
      {"Label1", {771, 16, 172, 14}},       {"Edit5", {772, 40, 216, 22}},
      {"Edit1", {804, 68, 184, 22}},        {"Edit2", {875, 100, 113, 22}},
      {"Edit3", {803, 132, 65, 22}},        {"Label5", {883, 132, 21, 19}},
      {"Edit4", {915, 132, 73, 22}},        {"kurvenschar", {803, 162, 121, 17}},
      {"Speed1", {771, 193, 24, 24}},       {"Speed3", {795, 193, 24, 24}},
      {"Speed2", {819, 193, 24, 24}},       {"Button1", {875, 192, 113, 25}},
      {"Label3", {771, 232, 102, 14}},      {"Liste1", {763, 257, 233, 410}},
      {"Panel6", {755, 257, 8, 420}},       {"Panel4", {996, 257, 8, 420}},
      {"Panel1", {755, 677, 249, 4}},
      {"StatusLine", {0, 681, 755, 26}},    {"ParameterStrip", {755, 681, 249, 26}},
  };
  // The parts fit together without gaps, so a change to one usually moves others: 755 + 249 = 1004
  // across, 257 + 424 = 681 down the right panel, and 681 + 26 = 707 with the strip.
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(InClientArea(Child<QWidget>(row.name)), row.geometry);
  }
}

TEST_F(MainWindowTest, TextsHintsAndColours) {
  const struct {
    const char* name;
    const char* text;
  } labels[] = {{"Label1", "Orvanagleichung"}, {"Label2", "0 ="},        {"Label6", "Parameter P ="},
                {"Label4", "bis"},             {"Label5", "\u0394 ="}, {"Label3", "Kurvenauswahl"}};
  for (const auto& row : labels) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(Child<QLabel>(row.name)->text(), QString::fromUtf8(row.text));
  }
  const QColor navy(0, 0, 128);
  EXPECT_EQ(Child<QLabel>("Label1")->palette().color(QPalette::WindowText), navy);
  EXPECT_TRUE(Child<QLabel>("Label3")->font().bold());
  EXPECT_EQ(Child<QWidget>("Panel5")->palette().color(QPalette::Window), QColor(0xF0, 0xF0, 0xF0));
  EXPECT_EQ(Child<QCheckBox>("kurvenschar")->text(), "Kurvenschar");
  EXPECT_FALSE(Child<QCheckBox>("kurvenschar")->isChecked());

  const struct {
    const char* name;
    const char* hint;
  } speeds[] = {{"Speed1", "Darstellung vergr\u00f6\u00dfern"},
                {"Speed2", "Darstellung verkleinern"},
                {"Speed3", "Standardeinstellung"}};
  for (const auto& row : speeds) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(Speed(row.name)->toolTip(), QString::fromUtf8(row.hint));
    // Without focus the buttons leave the cursor in the field being edited and stay out of the tab
    // order tested below.
    EXPECT_EQ(Speed(row.name)->focusPolicy(), Qt::NoFocus);
    EXPECT_FALSE(Speed(row.name)->icon().isNull());
  }
  // Every other control says what it is for; the equation field's tooltip
  // is its reading hint.
  for (const char* name : {"Edit5", "Edit2", "Edit3", "Edit4", "kurvenschar", "Button1", "Liste1", "Slider",
                           "PlayButton"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(Child<QWidget>(name)->toolTip().isEmpty());
  }
}

TEST_F(MainWindowTest, TabOrderRunsThroughTheFieldsThenTheList) {
  // Focus exists only in an active window; until then QApplication::focusWidget() may be null and
  // the keys would have no receiver.
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  ASSERT_EQ(QApplication::focusWidget(), Edit("Edit1"));
  // Edit5 comes after the button although it sits above Edit1. The last step returns to Edit1,
  // which closes the circle.
  const char* order[] = {"Edit2", "Edit3", "Edit4", "kurvenschar", "Button1", "Edit5", "Liste1", "Edit1"};
  for (const char* next : order) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), next);
  }
}

TEST_F(MainWindowTest, StartShowsEllipseSelectedTheInitialFieldsAndTheCircle) {
  // Rows count from 0, so this is the 24th preset. Inserting one before it in the list moves the
  // number.
  EXPECT_EQ(List()->currentRow(), 23);
  EXPECT_TRUE(List()->currentItem()->text().startsWith("Ellipse\t"));
  // The preset is selected but not applied: its name is not filled in, and the equation is the
  // initial circle.
  EXPECT_EQ(Edit("Edit5")->text(), "");
  EXPECT_EQ(Edit("Edit1")->text(), "X*X+Y*Y-4");
  EXPECT_EQ(Edit("Edit2")->text(), "1");
  EXPECT_EQ(Edit("Edit3")->text(), "4");
  EXPECT_EQ(Edit("Edit4")->text(), "1");
  EXPECT_EQ(Button1()->text(), "Darstellung");
  EXPECT_EQ(window->View().Zoom, 1.0);
  EXPECT_EQ(Globals().ParamP, 2.0);  // one curve at P = 1, then one step

  EXPECT_EQ(Surface()->Image(), ReferenceDrawing());
}

TEST_F(MainWindowTest, ShowingResetsTheZoomWithoutDrawingTheSelectedPreset) {
  window->hide();
  // Set while the window is hidden, so that only the showing can bring the zoom back to 1.
  // Applying the selected preset would fill the name and replace the equation, which the fields
  // below would reveal.
  window->SetView({.Zoom = 2.5});
  window->show();
  EXPECT_EQ(window->View().Zoom, 1.0);
  EXPECT_EQ(Edit("Edit5")->text(), "");
  EXPECT_EQ(Edit("Edit1")->text(), "X*X+Y*Y-4");
  EXPECT_TRUE(WaitIdle());
}

TEST_F(MainWindowTest, PresetsStandInTheirOrderShowingOnlyTheirNames) {
  // Fatal, because the loop uses the list's rows as indices into Presets.
  ASSERT_EQ(List()->count(), static_cast<int>(Presets.size()));
  const auto* delegate = qobject_cast<QStyledItemDelegate*>(List()->itemDelegate());
  ASSERT_NE(delegate, nullptr);
  for (int i = 0; i < List()->count(); ++i) {
    // Pointer and length are passed together, so the text need not end in a null character.
    const QString name = QString::fromUtf8(Presets[i].Name.data(), Presets[i].Name.size());
    const QString equation = QString::fromUtf8(Presets[i].Equation.data(), Presets[i].Equation.size());
    SCOPED_TRACE(name.toStdString());
    const QListWidgetItem* item = List()->item(i);
    EXPECT_EQ(item->text(), name + '\t' + equation);
    // The item holds name and equation, parted by a tab; the delegate cuts the equation off only
    // for display.
    EXPECT_EQ(delegate->displayText(item->data(Qt::DisplayRole), QLocale()), name);
  }
}

TEST_F(MainWindowTest, ChoosingAPresetFillsNameAndEquationAndDrawsNothing) {
  Edit("Edit2")->setText("3");
  // The rows depend on their order. The click makes row 34 current, and the Down key then moves to
  // row 35, Kartesisches Blatt. The 3 set in Edit2 must survive both, as a preset does not touch
  // the parameter.
  const struct {
    const char* how;
    std::function<void()> choose;
    const char* name;
    const char* equation;
  } rows[] = {
      {"mouse",
       [&] {
         // An item outside the visible part has no place to click, so it is brought into view
         // first.
         List()->scrollToItem(List()->item(34));
         // The viewport receives the list's mouse events, and visualItemRect is given in its
         // coordinates.
         QTest::mouseClick(List()->viewport(), Qt::LeftButton, {},
                           List()->visualItemRect(List()->item(34)).center());
       },
       "Kardioide", "(X*X+Y*Y)*(X*X+Y*Y-2*P*X)-P*P*Y*Y"},
      {"key",
       [&] {
         List()->setFocus();
         QTest::keyClick(List(), Qt::Key_Down);
       },
       "Kartesisches Blatt", "X^3+Y^3-3*P*X*Y"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.how);
    row.choose();
    EXPECT_EQ(Edit("Edit5")->text(), QString::fromUtf8(row.name));
    EXPECT_EQ(Edit("Edit1")->text(), row.equation);
    EXPECT_EQ(Edit("Edit2")->text(), "3");
    // Leaves time for a drawing that would start only from the event loop.
    QTest::qWait(50);
    EXPECT_FALSE(Drawing());
    EXPECT_FALSE(window->WorkerRunning());
  }
}

// What typing sends: the character as text, without a key code of its own.
void Type(QWidget* widget, const QString& text) {
  // Sends one event per UTF-16 unit, which suits the characters used here, as each of them is a
  // single unit.
  for (const QChar ch : text) {
    // QLineEdit inserts the event's text on the press, so no release is needed, and no keyboard
    // layout has to offer characters such as ÿ.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(widget, &press);
  }
}

// A letter is replaced only if its capital is a single character of Windows-1252. So ÿ (U+00FF)
// becomes Ÿ (U+0178), although that lies outside Latin-1, while ß and µ stay as typed.
TEST_F(MainWindowTest, EquationFieldTurnsTypedLettersToUpperCase) {
  const struct {
    const char* typed;
    const char* shown;
  } rows[] = {
      {"x*x+y*y-4", "X*X+Y*Y-4"},
      {"\u00e9", "\u00c9"},  // é, read by the interpreter as Euler's number
      {"\u00ff", "\u0178"},  // ÿ has its capital in Windows-1252
      {"\u00df", "\u00df"},  // ß has none, and must not become "SS"
      {"\u00b5", "\u00b5"},  // µ's capital is Greek, outside Windows-1252
      {"sin(p)", "SIN(P)"},
  };
  QLineEdit* edit = Edit("Edit1");
  for (const auto& row : rows) {
    SCOPED_TRACE(row.typed);
    // Each row starts from an empty field, so the text compared below is only what this row typed.
    edit->clear();
    edit->setFocus();
    Type(edit, QString::fromUtf8(row.typed));
    EXPECT_EQ(edit->text(), QString::fromUtf8(row.shown));
  }
}

// The capitals belong to the equation field's own input handling: the same kind of key event
// leaves a small p in a parameter field.
TEST_F(MainWindowTest, OtherFieldsKeepTheirCase) {
  Edit("Edit2")->setFocus();
  Edit("Edit2")->clear();
  Type(Edit("Edit2"), "p+1");
  EXPECT_EQ(Edit("Edit2")->text(), "p+1");
}

}  // namespace
}  // namespace orvana::test
