// The handlers of the window and the drawing control. A drawing runs on a
// worker thread and owns the interpreter while it runs; the window's thread
// then evaluates nothing and only presents images and requests stops.
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QWindow>
#include <algorithm>
#include <array>
#include <exception>
#include <vector>

#include "plot/curve_family.h"
#include "plot/drawing.h"
#include "plot/platform.h"
#include "plot/presets.h"
#include "plot/verified_tracer.h"
#include "plot/user_definitions.h"
#include "plot/viewport.h"
#include "ui/drawing_surface.h"
#include "ui/functions_dialog.h"
#include "ui/image_file.h"
#include "ui/main_window.h"
#include "ui/pointer_value.h"
#include "ui/preset_list.h"
#include "ui/status_line.h"
#include "ui/text_input.h"
#include "ui/window_platform.h"

namespace orvana {

namespace {

constexpr int EquationLimit = 255;  // characters a preset may put into Edit1
const std::string ParameterItself = "P";  // a field text that reads P as it stands

// The menu bar, the surface's context menu and the keys that work anywhere
// in the window come from this one table. Every entry shows its key.
enum class MenuName { File, Edit, View, Draw, Help };

struct SurfaceCommand {
  const char* Text;  // UTF-8
  QKeyCombination Key;  // none: the menus only
  void (TZovarar::*Handler)();
  MenuName Menu;
  // The place in its menu of the menu bar; a new ten begins a group.
  int Place = 0;
  bool InSurfaceMenu = true;
  bool (TZovarar::*Checked)() const = nullptr;  // a switch: shows its state
  bool (TZovarar::*Enabled)() const = nullptr;  // none: always enabled
  QString (TZovarar::*Caption)() const = nullptr;  // none: the text
  QKeyCombination OtherKey = {};
  bool SeparatorBefore = false;  // in the surface's menu
};

const auto SurfaceCommands = std::to_array<SurfaceCommand>({
    {.Text = QT_TRANSLATE_NOOP("TZovarar", "Bild speichern\u2026"), .Key = Qt::CTRL | Qt::Key_S,
     .Handler = &TZovarar::SaveImageClick, .Menu = MenuName::File, .Place = 20},
    {.Text = QT_TRANSLATE_NOOP("TZovarar", "Exportieren\u2026"), .Key = Qt::CTRL | Qt::SHIFT | Qt::Key_E,
     .Handler = &TZovarar::ExportClick, .Menu = MenuName::File, .Place = 21},
    {.Text = QT_TRANSLATE_NOOP("TZovarar", "Drucken\u2026"), .Key = Qt::CTRL | Qt::Key_P,
     .Handler = &TZovarar::PrintClick, .Menu = MenuName::File, .Place = 22},
    {.Text = QT_TRANSLATE_NOOP("TZovarar", "Bild kopieren"), .Key = Qt::CTRL | Qt::Key_C,
     .Handler = &TZovarar::CopyImageClick, .Menu = MenuName::Edit, .Place = 10},
    {.Text = QT_TRANSLATE_NOOP("TZovarar", "Funktionen und Konstanten\u2026"), .Key = Qt::CTRL | Qt::Key_F,
     .Handler = &TZovarar::FunctionsClick, .Menu = MenuName::Edit, .Place = 20},
    {.Text = QT_TRANSLATE_NOOP("TZovarar", "Gepr\u00fcfte Darstellung"), .Key = Qt::CTRL | Qt::Key_G,
     .Handler = &TZovarar::VerifiedDrawingClick, .Menu = MenuName::Draw, .Place = 11, .Checked = &TZovarar::VerifiedDrawing},
    {.Text = QT_TRANSLATE_NOOP("TZovarar", "Achsen beschriften"), .Key = Qt::CTRL | Qt::Key_L,
     .Handler = &TZovarar::AxisLabelsClick, .Menu = MenuName::View, .Place = 30, .Checked = &TZovarar::AxisLabelsOn},
    {.Text = QT_TRANSLATE_NOOP("TZovarar", "Ausschnitt vergr\u00f6\u00dfern"), .Key = Qt::CTRL | Qt::Key_R,
     .Handler = &TZovarar::ZoomToRectangleClick, .Menu = MenuName::View, .Place = 20, .SeparatorBefore = true},
    {.Text = QT_TRANSLATE_NOOP("TZovarar", "Ansicht zur\u00fcck"), .Key = Qt::ALT | Qt::Key_Left,
     .Handler = &TZovarar::ViewBackClick, .Menu = MenuName::View, .Place = 10, .Enabled = &TZovarar::CanGoBack,
     .OtherKey = Qt::Key_Backspace},
    {.Text = QT_TRANSLATE_NOOP("TZovarar", "Ansicht vor"), .Key = Qt::ALT | Qt::Key_Right,
     .Handler = &TZovarar::ViewForwardClick, .Menu = MenuName::View, .Place = 11, .Enabled = &TZovarar::CanGoForward},
    {.Text = QT_TRANSLATE_NOOP("TZovarar", "Speichern\u2026"), .Key = Qt::CTRL | Qt::SHIFT | Qt::Key_S,
     .Handler = &TZovarar::SaveWorkClick, .Menu = MenuName::File, .Place = 11, .SeparatorBefore = true},
    {.Text = QT_TRANSLATE_NOOP("TZovarar", "\u00d6ffnen\u2026"), .Key = Qt::CTRL | Qt::Key_O,
     .Handler = &TZovarar::OpenWorkClick, .Menu = MenuName::File, .Place = 10},
    {.Text = QT_TRANSLATE_NOOP("TZovarar", "Letzte Sitzung wiederherstellen"), .Key = Qt::CTRL | Qt::SHIFT | Qt::Key_O,
     .Handler = &TZovarar::RestoreSessionClick, .Menu = MenuName::File, .Place = 30},
    {.Text = QT_TRANSLATE_NOOP("TZovarar", "Beenden"), .Key = Qt::CTRL | Qt::Key_Q, .Handler = &TZovarar::QuitClick,
     .Menu = MenuName::File, .Place = 40, .InSurfaceMenu = false},
    // On keyboards where "+" takes Shift, Ctrl+= is the same key.
    {.Text = QT_TRANSLATE_NOOP("TZovarar", "Darstellung vergr\u00f6\u00dfern"), .Key = Qt::CTRL | Qt::Key_Plus,
     .Handler = &TZovarar::Speed1Click, .Menu = MenuName::View, .Place = 21, .InSurfaceMenu = false,
     .OtherKey = Qt::CTRL | Qt::Key_Equal},
    {.Text = QT_TRANSLATE_NOOP("TZovarar", "Darstellung verkleinern"), .Key = Qt::CTRL | Qt::Key_Minus,
     .Handler = &TZovarar::Speed2Click, .Menu = MenuName::View, .Place = 22, .InSurfaceMenu = false},
    {.Text = QT_TRANSLATE_NOOP("TZovarar", "Standardeinstellung"), .Key = Qt::CTRL | Qt::Key_0,
     .Handler = &TZovarar::Speed3Click, .Menu = MenuName::View, .Place = 23, .InSurfaceMenu = false},
    {.Text = QT_TRANSLATE_NOOP("TZovarar", "Darstellung"), .Key = Qt::Key_Return, .Handler = &TZovarar::pb1Click,
     .Menu = MenuName::Draw, .Place = 10, .InSurfaceMenu = false, .Caption = &TZovarar::DrawCaption,
     .OtherKey = Qt::KeypadModifier | Qt::Key_Enter},
    {.Text = QT_TRANSLATE_NOOP("TZovarar", "Kurvenschar"), .Key = Qt::CTRL | Qt::SHIFT | Qt::Key_K,
     .Handler = &TZovarar::FamilyClick, .Menu = MenuName::Draw, .Place = 20, .InSurfaceMenu = false,
     .Checked = &TZovarar::FamilyOn},
    {.Text = QT_TRANSLATE_NOOP("TZovarar", "Abspielen"), .Key = Qt::CTRL | Qt::SHIFT | Qt::Key_P,
     .Handler = &TZovarar::PlayClick, .Menu = MenuName::Draw, .Place = 21, .InSurfaceMenu = false,
     .Caption = &TZovarar::PlayCaption},
    {.Text = QT_TRANSLATE_NOOP("TZovarar", "\u00dcber Orvana\u2026"), .Key = {}, .Handler = &TZovarar::AboutClick,
     .Menu = MenuName::Help, .Place = 20, .InSurfaceMenu = false},
    {.Text = QT_TRANSLATE_NOOP("TZovarar", "Hilfe"), .Key = Qt::Key_F1, .Handler = &TZovarar::HelpClick,
     .Menu = MenuName::Help, .Place = 10, .SeparatorBefore = true},
});

struct MenuSpec {
  MenuName Name;
  const char* Title;
};

const auto MenuSpecs = std::to_array<MenuSpec>({
    {MenuName::File, QT_TRANSLATE_NOOP("TZovarar", "&Datei")},
    {MenuName::Edit, QT_TRANSLATE_NOOP("TZovarar", "&Bearbeiten")},
    {MenuName::View, QT_TRANSLATE_NOOP("TZovarar", "&Ansicht")},
    {MenuName::Draw, QT_TRANSLATE_NOOP("TZovarar", "&Zeichnen")},
    {MenuName::Help, QT_TRANSLATE_NOOP("TZovarar", "&Hilfe")},
});

// An image of device pixels takes the place of the window pixels it was
// made for.
QImage OnScreen(QImage image, double deviceRatio) {
  image.setDevicePixelRatio(deviceRatio);
  return image;
}

bool Matches(const SurfaceCommand& command, QKeyCombination key) {
  const auto none = QKeyCombination();
  return (command.Key != none && key == command.Key) || (command.OtherKey != none && key == command.OtherKey);
}

// Ctrl+C belongs to a text field that has text selected, and Backspace to
// a text field with the focus, as everywhere.
bool BelongsToTextField(const SurfaceCommand& command, QKeyCombination key) {
  const auto* field = qobject_cast<const QLineEdit*>(QApplication::focusWidget());
  if (field == nullptr) return false;
  if (command.Handler == &TZovarar::CopyImageClick) return field->hasSelectedText();
  return key == QKeyCombination(Qt::Key_Backspace);
}

QString CommandText(const SurfaceCommand& command) { return QCoreApplication::translate("TZovarar", command.Text); }

// The key is shown, and works while the menu is open; elsewhere the window's
// own key handling serves it, which knows when a text field has it.
QAction* AddCommand(QMenu& menu, const SurfaceCommand& command) {
  QAction* action = menu.addAction(CommandText(command));
  action->setShortcut(command.Key);
  action->setShortcutContext(Qt::WidgetShortcut);
  action->setCheckable(command.Checked != nullptr);
  return action;
}
}  // namespace

// True when the handler must not go on: a drawing runs, or P is being
// played (also between two of its pictures), and the call became a stop
// request, or a stopped drawing has not yet returned and the call waits
// for it, as window messages waited for a drawing to return.
bool TZovarar::Busy(std::function<void()> handler) {
  if (DrawingIdle.load() == 0 || playing_) {
    StopRequest();
    return true;
  }
  if (!WorkerRunning()) return false;
  deferred_.push_back(std::move(handler));
  return true;
}

// A person's stop request also ends the animation of P.
void TZovarar::StopRequest() {
  EndDrawingState();
  StopPlaying();
}

void TZovarar::EndDrawingState() {
  DrawingIdle.store(1);
  Button1->setText("Darstellung");
}

void TZovarar::pb1Click() {
  if (Busy([this] { pb1Click(); })) return;
  StartDrawingNow();
}

void TZovarar::StartDrawingNow(std::optional<double> sliderP) {
  if (RefuseUnverifiable()) return;
  DrawingIdle.store(0);
  Button1->setText("Abbruch");
  StartDrawing(sliderP);
}

void TZovarar::Zoom(double (*change)(double zoom)) {
  if (Busy([this, change] { Zoom(change); })) return;
  ChangeView({.Zoom = change(view_.Zoom), .CenterX = view_.CenterX, .CenterY = view_.CenterY});
}

void TZovarar::Speed1Click() { Zoom(ZoomedIn); }

void TZovarar::Speed2Click() { Zoom(ZoomedOut); }

// Back to the described start: zoom 1 about the origin.
void TZovarar::Speed3Click() {
  if (Busy([this] { Speed3Click(); })) return;
  ChangeView({});
}

void TZovarar::Liste1Click() {
  if (Busy([this] { Liste1Click(); })) return;
  const QListWidgetItem* item = Liste1->currentItem();
  if (item == nullptr) return;
  const QString text = item->text();
  const qsizetype tab = text.indexOf(u'\t');
  Edit5->setText(text.left(tab));
  Edit1->setText(text.mid(tab + 1).left(EquationLimit));
}

// The name is the preset's while the equation is the preset's: once the
// equation reads otherwise, neither the name field nor the list names that
// preset, so nothing saved under the name shows another curve. A name of
// the user's own stays.
void TZovarar::FollowEquation() {
  const std::optional<Preset> preset = FindPreset(Edit5->text().toStdString());
  if (!preset) return;
  const QString equation = QString::fromUtf8(preset->Equation.data(), static_cast<qsizetype>(preset->Equation.size()));
  if (Edit1->text() == equation.left(EquationLimit)) return;
  Edit5->clear();
  const QListWidgetItem* item = Liste1->currentItem();
  if (item != nullptr && item->text().section(u'\t', 0, 0) == QString::fromUtf8(preset->Name.data(), static_cast<qsizetype>(preset->Name.size()))) {
    Liste1->clearSelection();
    Liste1->setCurrentRow(-1);
  }
}

// Selected the way a program selects, without the user's Liste1Click.
void TZovarar::FormShow() {
  view_ = {};
  Liste1->setCurrentRow(23);
  firstPaintPending_ = true;
}

FieldValues TZovarar::FieldSnapshot() const {
  return {.Equation = ToWindows1252(Edit1->text()),
          .ParamStart = ToWindows1252(Edit2->text()),
          .ParamEnd = ToWindows1252(Edit3->text()),
          .ParamStep = ToWindows1252(Edit4->text()),
          .Family = kurvenschar->isChecked()};
}

// The fields are read here rather than by the worker: widgets belong to this
// thread, and nothing can change them between this moment and the
// tracer's start. A slider position draws one curve whose start field reads
// P, set to that position's value, so every other field means what it means
// in the family.
void TZovarar::StartDrawing(std::optional<double> sliderP) {
  const std::uint64_t number = ++drawingNumber_;
  FieldValues fields = FieldSnapshot();
  if (sliderP) {
    fields.ParamStart = ParameterItself;
    fields.Family = false;
  }
  const UserDefinitions definitions = ToWindows1252(userTexts_);
  pointerValue_->SetEquation(fields.Equation, definitions);
  const DrawingRequest request = Request();
  drawnView_ = request.View;
  drawnSpan_ = request.Span;
  drawnSize_ = request.Size;
  curveTotal_ = 0;
  platform_ = std::make_unique<WindowPlatform>(
      fields, this,
      WindowSinks{.Present = [this, number, ratio = request.DeviceRatio](const QImage& image) {
                    if (number == drawingNumber_) Paintbox1->ShowImage(OnScreen(image, ratio));
                  },
                  .SetStep = [this](const std::string& text) { Edit4->setText(FromWindows1252(text)); },
                  .CurveBegun = [this, number](std::int64_t curve, double p, double end, double step) {
                    if (number == drawingNumber_) CurveBegun(curve, p, end, step);
                  },
                  .Progressed = [this, number](Sweep kind, double share) {
                    if (number == drawingNumber_) status_->ShowProgress(kind, share);
                  }});
  shown_ = ShownDrawing{fields, definitions, request, sliderP, Globals(), number};
  worker_ = std::thread([this, number, request, platform = platform_.get(), fields, sliderP, definitions] {
    QString failure;
    try {
      InterpreterGlobals& g = Globals();
      ApplyUserDefinitions(definitions, g, &DrawingIdle);
      if (sliderP) {
        g.ParamP = *sliderP;
      } else {
        PostSliderValues(fields, g, number);
      }
      RunDrawing(*platform, g, request);
    } catch (const std::exception& error) {
      failure = QString::fromLocal8Bit(error.what());
    } catch (...) {
      failure = "Unbekannter Fehler beim Zeichnen.";
    }
    QMetaObject::invokeMethod(
        this, [this, number, failure] { DrawingFinished(number, failure); }, Qt::QueuedConnection);
  });
}

// The surface's device pixels, the view and the switches as they are now.
DrawingRequest TZovarar::Request() const {
  return {.Size = DeviceSize(),
          .View = view_,
          .Span = Span(),
          .DeviceRatio = DeviceRatio(),
          .Options = {.Verified = verifiedDrawing_},
          .Labels = axisLabels_ ? AxisLabels::On : AxisLabels::Off};
}

// The slider's values come from the fields as this drawing reads them, on
// a copy of the state, so the drawing itself reads them as always.
void TZovarar::PostSliderValues(FieldValues fields, const InterpreterGlobals& g, std::uint64_t number) {
  fields.Family = true;
  HeadlessPlatform family(fields);
  InterpreterGlobals copy = g;
  copy.Interrupt = &DrawingIdle;
  std::vector<double> values;
  try {
    values = FamilyParameters(family, copy, SliderPositions);
  } catch (const EvaluationInterrupted&) {
    return;
  }
  QMetaObject::invokeMethod(
      this,
      [this, number, values] {
        if (number == drawingNumber_) SetSliderValues(values);
      },
      Qt::QueuedConnection);
}

void TZovarar::DrawingFinished(std::uint64_t number, const QString& failure) {
  if (number != drawingNumber_ || !WorkerRunning()) return;
  EndWorker();
  EndDrawingState();
  status_->DrawingEnded();
  if (!failure.isEmpty()) {
    StopPlaying();
    auto* box = new QMessageBox(QMessageBox::Critical, "Orvana", failure, QMessageBox::Ok, this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
  }
  RunDeferredHandlers();
  if (playing_) QueueNextFrame();
}

void TZovarar::EndWorker() {
  if (worker_.joinable()) worker_.join();
  platform_.reset();
}

// A handler that finds a drawing started by an earlier one defers itself
// again, behind the ones that were waiting with it.
void TZovarar::RunDeferredHandlers() {
  std::deque<std::function<void()>> waiting;
  waiting.swap(deferred_);
  for (const std::function<void()>& handler : waiting) handler();
}

void TZovarar::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!event->spontaneous()) FormShow();
}

// The close request stops a running drawing and waits for its worker, which
// sees the stop within one column or row of samples.
void TZovarar::closeEvent(QCloseEvent* event) {
  if (DrawingIdle.load() == 0) StopRequest();
  EndWorker();
  deferred_.clear();
  SaveLastSession();
  event->accept();
}

// Queued, so that the drawing starts after the window system's event has
// been handled.
void TZovarar::PaintRequest() {
  QMetaObject::invokeMethod(this, [this] { pb1Click(); }, Qt::QueuedConnection);
}

// The window's own keys, wherever the focus and the pointer are; a key that
// is not one of them goes on to the control.
bool TZovarar::WindowKey(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return false;
  const auto* widget = qobject_cast<QWidget*>(watched);
  if (widget == nullptr || widget->window() != this) return false;
  const auto* key = static_cast<QKeyEvent*>(event);
  if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
    if (DrawingIdle.load() != 0 && !playing_) return false;
    StopRequest();
    return true;
  }
  for (const SurfaceCommand& command : SurfaceCommands) {
    if (!Matches(command, key->keyCombination()) || BelongsToTextField(command, key->keyCombination())) continue;
    (this->*command.Handler)();
    return true;
  }
  return false;
}

// The first request of the window system to paint the surface after the
// window is shown draws; every later one repaints the kept picture (the
// surface does that itself) and neither starts nor stops a drawing, so a
// menu or a window passing over the surface loses nothing.
bool TZovarar::eventFilter(QObject* watched, QEvent* event) {
  if (firstPaintPending_ && watched == windowHandle() && event->type() == QEvent::Expose &&
      windowHandle()->isExposed()) {
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    const QRegion exposed = static_cast<QExposeEvent*>(event)->region();
    QT_WARNING_POP
    const QRect surface(Paintbox1->mapTo(this, QPoint(0, 0)), Paintbox1->size());
    if (exposed.isEmpty() || exposed.intersects(surface)) {
      firstPaintPending_ = false;
      PaintRequest();
    }
  }
  if (WindowKey(watched, event)) return true;
  return QWidget::eventFilter(watched, event);
}

// The checks, captions and the history's entries as they are now.
void TZovarar::RefreshMenu(QMenu& menu) {
  for (QAction* action : menu.actions()) {
    const QVariant index = action->data();
    if (!index.isValid()) continue;
    const SurfaceCommand& command = SurfaceCommands[index.toUInt()];
    if (command.Checked) action->setChecked((this->*command.Checked)());
    if (command.Enabled) action->setEnabled((this->*command.Enabled)());
    if (command.Caption) action->setText((this->*command.Caption)());
  }
}

void TZovarar::SurfaceMenu(QPoint globalPosition) {
  if (Busy([this, globalPosition] { SurfaceMenu(globalPosition); })) return;
  QMenu menu(this);
  menu.setObjectName("SurfaceMenu");
  for (std::size_t i = 0; i < SurfaceCommands.size(); ++i) {
    const SurfaceCommand& command = SurfaceCommands[i];
    if (!command.InSurfaceMenu) continue;
    if (command.SeparatorBefore) menu.addSeparator();
    AddCommand(menu, command)->setData(static_cast<uint>(i));
  }
  RefreshMenu(menu);
  const QAction* chosen = menu.exec(globalPosition);
  if (chosen != nullptr && chosen->data().isValid()) (this->*SurfaceCommands[chosen->data().toUInt()].Handler)();
}

// Each menu lists its commands by their places; the handler runs after the
// menu has closed, as the surface's menu runs it.
void TZovarar::CreateMenuBar() {
  menuBar_ = new QMenuBar(this);
  menuBar_->setObjectName("MenuBar");
  for (const MenuSpec& spec : MenuSpecs) {
    QMenu* menu = menuBar_->addMenu(tr(spec.Title));
    menu->setObjectName(QString("Menu%1").arg(static_cast<int>(spec.Name)));
    std::vector<std::size_t> entries;
    for (std::size_t i = 0; i < SurfaceCommands.size(); ++i)
      if (SurfaceCommands[i].Menu == spec.Name) entries.push_back(i);
    std::stable_sort(entries.begin(), entries.end(),
                     [](std::size_t a, std::size_t b) { return SurfaceCommands[a].Place < SurfaceCommands[b].Place; });
    for (std::size_t k = 0; k < entries.size(); ++k) {
      const SurfaceCommand& command = SurfaceCommands[entries[k]];
      if (k > 0 && command.Place / 10 != SurfaceCommands[entries[k - 1]].Place / 10) menu->addSeparator();
      QAction* action = AddCommand(*menu, command);
      action->setData(static_cast<uint>(entries[k]));
      connect(action, &QAction::triggered, this, [this, handler = command.Handler] {
        QMetaObject::invokeMethod(this, [this, handler] { (this->*handler)(); }, Qt::QueuedConnection);
      });
    }
    connect(menu, &QMenu::aboutToShow, this, [this, menu] { RefreshMenu(*menu); });
  }
}

bool TZovarar::FamilyOn() const { return kurvenschar->isChecked(); }

QString TZovarar::DrawCaption() const { return Button1->text(); }

QString TZovarar::PlayCaption() const { return PlayButton->text(); }

// As a click on the check box: it takes effect with the next drawing.
void TZovarar::FamilyClick() {
  if (Busy([this] { FamilyClick(); })) return;
  kurvenschar->toggle();
}

// Closing stops a running drawing first, as the close box does.
void TZovarar::QuitClick() { close(); }

void TZovarar::AboutClick() {
  if (Busy([this] { AboutClick(); })) return;
  QMessageBox::about(this, tr("\u00dcber Orvana"),
                     tr("Orvana zeichnet implizite ebene Kurven 0 = F(X, Y).\n\n"
                        "Die Gleichung F wird in Orvanas eigener Sprache eingegeben oder aus "
                        "78 vorgegebenen Kurven gew\u00e4hlt."));
}

// Takes effect with the next drawing, as an edited field does.
void TZovarar::VerifiedDrawingClick() {
  if (Busy([this] { VerifiedDrawingClick(); })) return;
  verifiedDrawing_ = !verifiedDrawing_;
  status_->ShowVerified(verifiedDrawing_);
}

// Numbers are part of the picture, so it is drawn anew with them.
void TZovarar::AxisLabelsClick() {
  if (Busy([this] { AxisLabelsClick(); })) return;
  axisLabels_ = !axisLabels_;
  StartDrawingNow();
}

// A verified drawing of an equation that cannot be verified draws no curve
// and says why; the surface shows the empty axes, so no earlier curve stands
// under the message as if it were this equation's.
bool TZovarar::RefuseUnverifiable() {
  if (!verifiedDrawing_) return false;
  const std::string name = Unverifiable(ToWindows1252(Edit1->text()));
  if (name.empty()) return false;
  StopPlaying();
  ++drawingNumber_;
  const DrawingRequest request = Request();
  drawnView_ = request.View;
  drawnSpan_ = request.Span;
  drawnSize_ = request.Size;
  Paintbox1->ShowImage(OnScreen(EmptyAxes(request), request.DeviceRatio));
  const QString text = QString("\u201e%1\u201c kann nicht gepr\u00fcft werden. Es wird nichts gezeichnet.")
                           .arg(FromWindows1252(name));
  auto* box = new QMessageBox(QMessageBox::Information, "Orvana", text, QMessageBox::Ok, this);
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->open();
  return true;
}

// The image is taken before the dialog opens, so that what is saved is what
// was shown when the user asked.
void TZovarar::SaveImageClick() {
  if (Busy([this] { SaveImageClick(); })) return;
  const QImage image = Paintbox1->Image();
  if (image.isNull()) return;
  QFileDialog dialog(this, "Bild speichern", QString(), "PNG-Bilder (*.png)");
  dialog.setObjectName("SaveDialog");
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setDefaultSuffix("png");
  dialog.selectFile("orvana.png");
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  const QString path = WithPngExtension(dialog.selectedFiles().constFirst());
  const QString reason = SavePng(image, path);
  if (reason.isEmpty()) return;
  QMessageBox::warning(this, "Orvana",
                       QString("Das Bild konnte nicht als \u00bb%1\u00ab gespeichert werden:\n%2.")
                           .arg(QDir::toNativeSeparators(path), reason));
}

// The texts take effect when the next drawing starts.
void TZovarar::FunctionsClick() {
  if (Busy([this] { FunctionsClick(); })) return;
  auto* dialog = new FunctionsDialog(userTexts_, this);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  connect(dialog, &QDialog::accepted, this, [this, dialog] { userTexts_ = dialog->Texts(); });
  dialog->open();
}

void TZovarar::CopyImageClick() {
  if (Busy([this] { CopyImageClick(); })) return;
  if (!Paintbox1->Image().isNull()) QGuiApplication::clipboard()->setImage(Paintbox1->Image());
}

}  // namespace orvana
