#include "ui/main_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QMenuBar>
#include <QSlider>
#include <QToolButton>
#include <array>
#include <map>

#include "plot/platform.h"
#include "ui/button_pictures.h"
#include "ui/drawing_surface.h"
#include "ui/equation_field.h"
#include "ui/pointer_value.h"
#include "ui/preset_list.h"
#include "ui/status_line.h"
#include "ui/window_platform.h"

namespace orvana {

namespace {

// The described window and, below it, a strip with the status line under
// the drawing and the P slider under the panel; nothing described moves.
// Above it all, the menu bar.
constexpr int StripHeight = 26;
constexpr QSize DescribedClient(1004, 681);
constexpr int PanelWidth = 249;
constexpr int ControlsHeight = 257;  // Panel5, above the list
constexpr int ListMargin = 4;        // Panel1, below the list
constexpr int ListItemHeight = 14;
constexpr int ListFrame = 4;         // the list's frame, top and bottom
// Milliseconds without a further change of size before a resized surface
// is drawn, so that dragging the window's edge does not draw every step.
constexpr int ResizeSettles = 150;
const QColor LightGrey(0xF0, 0xF0, 0xF0);
const QColor Navy(0, 0, 128);

// Sizes are pixels, not points: the layout must not grow with the screen's
// resolution. DejaVu Sans stands in where Verdana is not installed.
QFont WindowFont(int pixelSize) {
  QFont font(QStringList{"Verdana", "DejaVu Sans"});
  font.setPixelSize(pixelSize);
  return font;
}

void SetColour(QWidget* widget, QPalette::ColorRole role, const QColor& colour) {
  QPalette palette = widget->palette();
  palette.setColor(role, colour);
  widget->setPalette(palette);
}

struct PanelSpec {
  const char* Name;
  const char* Parent;  // nullptr: the window itself
  QRect Geometry;
  QColor Colour;
};

// Parents come before their children.
const std::array<PanelSpec, 8> PanelSpecs{{
    {"Panel3", nullptr, {0, 0, 1004, 681}, Qt::white},
    {"orvana", "Panel3", {0, 0, 1004, 681}, Qt::white},
    {"Panel2", "orvana", {755, 0, 249, 681}, LightGrey},
    {"Panel5", "Panel2", {0, 0, 249, 257}, LightGrey},
    {"Panel7", "Panel2", {0, 257, 249, 424}, LightGrey},
    {"Panel6", "Panel7", {0, 0, 8, 420}, LightGrey},
    {"Panel4", "Panel7", {241, 0, 8, 420}, LightGrey},
    {"Panel1", "Panel7", {0, 420, 249, 4}, LightGrey},
}};

enum class LabelStyle { Plain, Heading, Symbol };

struct LabelSpec {
  const char* Name;
  const char* Text;  // UTF-8
  QRect Geometry;
  LabelStyle Style;
};

const std::array<LabelSpec, 6> LabelSpecs{{
    {"Label1", "Orvanagleichung", {16, 16, 172, 14}, LabelStyle::Heading},
    {"Label2", "0 =", {16, 72, 21, 14}, LabelStyle::Plain},
    {"Label6", "Parameter P =", {16, 104, 91, 14}, LabelStyle::Plain},
    {"Label4", "bis", {16, 136, 18, 14}, LabelStyle::Plain},
    {"Label5", "\u0394 =", {128, 132, 21, 19}, LabelStyle::Symbol},
    {"Label3", "Kurvenauswahl", {16, 232, 102, 14}, LabelStyle::Heading},
}};

QLineEdit* PlainField(QWidget* parent) { return new QLineEdit(parent); }
QLineEdit* HintingField(QWidget* parent) { return new EquationField(parent); }

struct EditSpec {
  const char* Name;
  QRect Geometry;
  std::string FieldValues::*Text;  // nullptr: starts empty
  QLineEdit* (*Create)(QWidget* parent);
};

const std::array<EditSpec, 5> EditSpecs{{
    {"Edit5", {17, 40, 216, 22}, nullptr, PlainField},
    {"Edit1", {49, 68, 184, 22}, &FieldValues::Equation, HintingField},
    {"Edit2", {120, 100, 113, 22}, &FieldValues::ParamStart, PlainField},
    {"Edit3", {48, 132, 65, 22}, &FieldValues::ParamEnd, PlainField},
    {"Edit4", {160, 132, 73, 22}, &FieldValues::ParamStep, PlainField},
}};

struct SpeedSpec {
  const char* Name;
  const char* Hint;  // UTF-8
  QRect Geometry;
  QPixmap (*Picture)();
  void (TZovarar::*Handler)();
};

const std::array<SpeedSpec, 3> SpeedSpecs{{
    {"Speed1", "Darstellung vergr\u00f6\u00dfern", {16, 193, 24, 24}, ZoomInPicture, &TZovarar::Speed1Click},
    {"Speed3", "Standardeinstellung", {40, 193, 24, 24}, ResetPicture, &TZovarar::Speed3Click},
    {"Speed2", "Darstellung verkleinern", {64, 193, 24, 24}, ZoomOutPicture, &TZovarar::Speed2Click},
}};

// Every control says what it is for; the zoom buttons keep their described
// hints, and the equation field's tooltip is its reading hint.
struct ToolTipSpec {
  const char* Name;
  const char* Text;
};

const std::array<ToolTipSpec, 9> ToolTipSpecs{{
    {"Edit5", QT_TRANSLATE_NOOP("TZovarar", "Name der gewählten Kurve")},
    {"Edit2", QT_TRANSLATE_NOOP("TZovarar", "Startwert des Parameters P")},
    {"Edit3", QT_TRANSLATE_NOOP("TZovarar", "Endwert von P für die Kurvenschar")},
    {"Edit4", QT_TRANSLATE_NOOP("TZovarar", "Schrittweite von P für die Kurvenschar")},
    {"kurvenschar", QT_TRANSLATE_NOOP("TZovarar", "Eine Kurve für jedes P vom Start- bis zum Endwert zeichnen")},
    {"Button1", QT_TRANSLATE_NOOP("TZovarar", "Zeichnen (Eingabetaste); während des Zeichnens: abbrechen (Esc)")},
    {"Liste1", QT_TRANSLATE_NOOP("TZovarar", "Vorgegebene Kurven: die Auswahl füllt Name und Gleichung")},
    {"Slider", QT_TRANSLATE_NOOP("TZovarar", "P der Kurvenschar: zeichnet die Kurve zu diesem Wert")},
    {"PlayButton", QT_TRANSLATE_NOOP("TZovarar", "P vom Start- zum Endwert und zurück durchlaufen")},
}};

QLabel* CreateLabel(const LabelSpec& spec, QWidget* parent) {
  auto* label = new QLabel(QString::fromUtf8(spec.Text), parent);
  label->setObjectName(spec.Name);
  label->setGeometry(spec.Geometry);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  if (spec.Style == LabelStyle::Heading) {
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    SetColour(label, QPalette::WindowText, Navy);
  }
  // The delta was a "D" in a 15-pixel symbol face.
  if (spec.Style == LabelStyle::Symbol) label->setFont(WindowFont(15));
  return label;
}

}  // namespace

TZovarar::TZovarar(QWidget* parent) : QWidget(parent) {
  setObjectName("Zovarar");
  setWindowTitle("Orvana");
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
  SetColour(this, QPalette::Window, LightGrey);
  setFont(WindowFont(12));
  client_ = new QWidget(this);
  client_->setObjectName("ClientArea");
  CreatePanels();
  CreateInputControls();
  CreateSpeedButtons();
  CreateStatusStrip();
  CreateMenuBar();
  SetTabOrder();
  SetToolTips();
  ConnectHandlers();
  resizeRedraw_.setSingleShot(true);
  resizeRedraw_.setInterval(ResizeSettles);
  connect(&resizeRedraw_, &QTimer::timeout, this, &TZovarar::RedrawResized);
  // The described size is the least: nothing described ever shrinks.
  const QSize least(DescribedClient.width(), menuBar_->sizeHint().height() + DescribedClient.height() + StripHeight);
  setMinimumSize(least);
  resize(least);
  LayOutClientArea();
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
  // Sees the window system's expose events on the native window as well as
  // key presses meant for any of the controls.
  qApp->installEventFilter(this);
}

TZovarar::~TZovarar() {
  DrawingIdle.store(1);
  EndWorker();
}

void TZovarar::CreatePanels() {
  std::map<std::string, QWidget*> panels;
  for (const PanelSpec& spec : PanelSpecs) {
    auto* panel = new QFrame(spec.Parent ? panels.at(spec.Parent) : client_);
    panel->setObjectName(spec.Name);
    panel->setGeometry(spec.Geometry);
    panel->setAutoFillBackground(true);
    SetColour(panel, QPalette::Window, spec.Colour);
    panels[spec.Name] = panel;
  }
  Paintbox1 = new DrawingSurface(panels.at("orvana"));
  Paintbox1->setObjectName("Paintbox1");
  Paintbox1->setGeometry(0, 0, 755, 681);
  // 29 whole lines of 14 pixels in a two-pixel frame; the rest of the 420
  // stays empty.
  Liste1 = new PresetList(panels.at("Panel7"));
  Liste1->setObjectName("Liste1");
  Liste1->setGeometry(8, 0, 233, 410);
  Liste1->setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
  SetColour(Liste1, QPalette::Base, LightGrey);
}

void TZovarar::CreateInputControls() {
  auto* controls = findChild<QWidget*>("Panel5");
  for (const LabelSpec& spec : LabelSpecs) CreateLabel(spec, controls);
  const FieldValues initial;
  std::map<std::string, QLineEdit*> edits;
  for (const EditSpec& spec : EditSpecs) {
    QLineEdit* edit = spec.Create(controls);
    if (spec.Text) edit->setText(QString::fromStdString(initial.*spec.Text));
    edit->setObjectName(spec.Name);
    edit->setGeometry(spec.Geometry);
    edits[spec.Name] = edit;
  }
  Edit1 = edits.at("Edit1");
  Edit2 = edits.at("Edit2");
  Edit3 = edits.at("Edit3");
  Edit4 = edits.at("Edit4");
  Edit5 = edits.at("Edit5");
  kurvenschar = new QCheckBox("Kurvenschar", controls);
  kurvenschar->setObjectName("kurvenschar");
  kurvenschar->setGeometry(48, 162, 121, 17);
  kurvenschar->setChecked(initial.Family);
  Button1 = new QPushButton("Darstellung", controls);
  Button1->setObjectName("Button1");
  Button1->setGeometry(120, 192, 113, 25);
  Button1->setDefault(true);
}

void TZovarar::CreateSpeedButtons() {
  auto* controls = findChild<QWidget*>("Panel5");
  for (const SpeedSpec& spec : SpeedSpecs) {
    auto* button = new QToolButton(controls);
    button->setObjectName(spec.Name);
    button->setGeometry(spec.Geometry);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setToolTip(QString::fromUtf8(spec.Hint));
    const QPixmap picture = spec.Picture();
    button->setIcon(picture);
    button->setIconSize(picture.size());
    connect(button, &QToolButton::clicked, this, spec.Handler);
  }
}

// The slider and its button take no part in the focus order of the
// described controls: the slider takes the focus only when clicked.
void TZovarar::CreateStatusStrip() {
  status_ = new StatusLine(client_);
  status_->setGeometry(0, 681, 755, StripHeight);
  auto* strip = new QFrame(client_);
  strip->setObjectName("ParameterStrip");
  strip->setGeometry(755, 681, 249, StripHeight);
  Slider = new QSlider(Qt::Horizontal, strip);
  Slider->setObjectName("Slider");
  Slider->setGeometry(8, 3, 150, 20);
  Slider->setFocusPolicy(Qt::ClickFocus);
  Slider->setRange(0, 0);
  PlayButton = new QPushButton("Abspielen", strip);
  PlayButton->setObjectName("PlayButton");
  PlayButton->setGeometry(164, 2, 77, 22);
  PlayButton->setFocusPolicy(Qt::NoFocus);
  pointerValue_ = new PointerValue(this);
}

void TZovarar::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  LayOutClientArea();
  SurfaceResized();
}

// The surface takes what the window has beyond the described size; the
// panel keeps its width at the right edge, its list showing whole lines
// down to the strip, and the strip stays at the bottom. At the least size
// every geometry is the described one.
void TZovarar::LayOutClientArea() {
  const int menuHeight = menuBar_->sizeHint().height();
  menuBar_->setGeometry(0, 0, width(), menuHeight);
  client_->setGeometry(0, menuHeight, width(), height() - menuHeight);
  const int w = client_->width();
  const int h = client_->height() - StripHeight;
  const int surface = w - PanelWidth;
  const int below = h - ControlsHeight;  // Panel7
  const auto place = [this](const char* name, QRect geometry) { client_->findChild<QWidget*>(name)->setGeometry(geometry); };
  place("Panel3", {0, 0, w, h});
  place("orvana", {0, 0, w, h});
  place("Panel2", {surface, 0, PanelWidth, h});
  place("Panel7", {0, ControlsHeight, PanelWidth, below});
  place("Panel6", {0, 0, 8, below - ListMargin});
  place("Panel4", {PanelWidth - 8, 0, 8, below - ListMargin});
  place("Panel1", {0, below - ListMargin, PanelWidth, ListMargin});
  const int lines = (below - ListMargin - ListFrame) / ListItemHeight;
  Liste1->setGeometry(8, 0, PanelWidth - 16, lines * ListItemHeight + ListFrame);
  Paintbox1->setGeometry(0, 0, surface, h);
  status_->setGeometry(0, h, surface, StripHeight);
  place("ParameterStrip", {surface, h, PanelWidth, StripHeight});
}

void TZovarar::SetToolTips() {
  for (const ToolTipSpec& spec : ToolTipSpecs) client_->findChild<QWidget*>(spec.Name)->setToolTip(tr(spec.Text));
}

void TZovarar::SetTabOrder() {
  const std::array<QWidget*, 8> order{Edit1, Edit2, Edit3, Edit4, kurvenschar, Button1, Edit5, Liste1};
  for (std::size_t i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
  Edit1->setFocus();
}

// Enter anywhere in the window draws, as the default button of a dialog
// does; the window's keys handle it.
void TZovarar::ConnectHandlers() {
  connect(Button1, &QPushButton::clicked, this, &TZovarar::pb1Click);
  connect(Liste1, &PresetList::Chosen, this, &TZovarar::Liste1Click);
  connect(Edit1, &QLineEdit::textChanged, this, &TZovarar::FollowEquation);
  connect(Paintbox1, &DrawingSurface::WheelTurned, this, &TZovarar::WheelZoom);
  connect(Paintbox1, &DrawingSurface::MenuRequested, this, &TZovarar::SurfaceMenu);
  connect(Paintbox1, &DrawingSurface::GestureBegun, this, &TZovarar::GestureBegun);
  connect(Paintbox1, &DrawingSurface::Dragged, this, &TZovarar::Pan);
  connect(Paintbox1, &DrawingSurface::KeyPanned, this, &TZovarar::Pan);
  connect(Paintbox1, &DrawingSurface::KeyZoomed, this, [this](int direction) {
    if (direction > 0) {
      Speed1Click();
    } else {
      Speed2Click();
    }
  });
  connect(Paintbox1, &DrawingSurface::RectangleChosen, this, &TZovarar::ZoomToRectangle);
  connect(Paintbox1, &DrawingSurface::PointerMoved, this, &TZovarar::PointerMoved);
  connect(Paintbox1, &DrawingSurface::PointerLeft, this, [this] {
    pointerInside_ = false;
    status_->ClearPointer();
  });
  connect(pointerValue_, &PointerValue::Evaluated, this, &TZovarar::PointerEvaluated);
  connect(Slider, &QSlider::valueChanged, this, &TZovarar::SliderChanged);
  connect(PlayButton, &QPushButton::clicked, this, &TZovarar::PlayClick);
}

}  // namespace orvana
