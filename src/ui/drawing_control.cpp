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
#include <QMessageBox>
#include <QPushButton>
#include <QWindow>
#include <array>
#include <exception>
#include <map>

#include "plot/curve_family.h"
#include "plot/drawing.h"
#include "plot/platform.h"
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

// The surface's context menu and the keys that work anywhere in the window
// come from this one table.
struct SurfaceCommand {
  const char* Text;  // UTF-8
  QKeyCombination Key;  // none: the menu only
  void (TZovarar::*Handler)();
  bool (TZovarar::*Checked)() const = nullptr;  // a switch: shows its state
  QKeyCombination OtherKey = {};
  bool SeparatorBefore = false;
};

const std::array<SurfaceCommand, 12> SurfaceCommands{{
    {"Bild speichern\u2026", Qt::CTRL | Qt::Key_S, &TZovarar::SaveImageClick},
    {"Bild kopieren", Qt::CTRL | Qt::Key_C, &TZovarar::CopyImageClick},
    {"Funktionen und Konstanten\u2026", Qt::CTRL | Qt::Key_F, &TZovarar::FunctionsClick},
    {"Gepr\u00fcfte Darstellung", Qt::CTRL | Qt::Key_G, &TZovarar::VerifiedDrawingClick, &TZovarar::VerifiedDrawing},
    {"Achsen beschriften", {}, &TZovarar::AxisLabelsClick, &TZovarar::AxisLabelsOn},
    {"Ausschnitt vergr\u00f6\u00dfern", {}, &TZovarar::ZoomToRectangleClick, nullptr, {}, true},
    {"Ansicht zur\u00fcck", Qt::ALT | Qt::Key_Left, &TZovarar::ViewBackClick, nullptr, Qt::Key_Backspace},
    {"Ansicht vor", Qt::ALT | Qt::Key_Right, &TZovarar::ViewForwardClick},
    {"Speichern\u2026", Qt::CTRL | Qt::SHIFT | Qt::Key_S, &TZovarar::SaveWorkClick, nullptr, {}, true},
    {"\u00d6ffnen\u2026", Qt::CTRL | Qt::Key_O, &TZovarar::OpenWorkClick},
    {"Letzte Sitzung wiederherstellen", {}, &TZovarar::RestoreSessionClick},
    {"Hilfe", Qt::Key_F1, &TZovarar::HelpClick, nullptr, {}, true},
}};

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

}  // namespace

// True when the handler must not go on: a drawing runs and the call became a
// stop request, or a stopped drawing has not yet returned and the call waits
// for it, as window messages waited for a drawing to return.
bool TZovarar::Busy(std::function<void()> handler) {
  if (DrawingIdle.load() == 0) {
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
  drawnView_ = view_;
  curveTotal_ = 0;
  platform_ = std::make_unique<WindowPlatform>(
      fields, this,
      WindowSinks{.Present = [this, number](const QImage& image) {
                    if (number == drawingNumber_) Paintbox1->ShowImage(image);
                  },
                  .SetStep = [this](const std::string& text) { Edit4->setText(FromWindows1252(text)); },
                  .CurveBegun = [this, number](std::int64_t curve, double p, double end, double step) {
                    if (number == drawingNumber_) CurveBegun(curve, p, end, step);
                  },
                  .Progressed = [this, number](Sweep kind, double share) {
                    if (number == drawingNumber_) status_->ShowProgress(kind, share);
                  }});
  const DrawingRequest request{.Size = Paintbox1->size(),
                               .View = view_,
                               .Options = {.Verified = verifiedDrawing_},
                               .Labels = axisLabels_ ? AxisLabels::On : AxisLabels::Off};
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
    if (DrawingIdle.load() != 0) return false;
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

void TZovarar::SurfaceMenu(QPoint globalPosition) {
  if (Busy([this, globalPosition] { SurfaceMenu(globalPosition); })) return;
  QMenu menu(this);
  std::map<const QAction*, void (TZovarar::*)()> handlers;
  for (const SurfaceCommand& command : SurfaceCommands) {
    if (command.SeparatorBefore) menu.addSeparator();
    QAction* action = menu.addAction(QString::fromUtf8(command.Text));
    action->setShortcut(command.Key);
    if (command.Checked) {
      action->setCheckable(true);
      action->setChecked((this->*command.Checked)());
    }
    handlers[action] = command.Handler;
  }
  const QAction* chosen = menu.exec(globalPosition);
  if (handlers.contains(chosen)) (this->*handlers[chosen])();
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
  drawnView_ = view_;
  Paintbox1->ShowImage(EmptyAxes({.Size = Paintbox1->size(),
                                  .View = view_,
                                  .Labels = axisLabels_ ? AxisLabels::On : AxisLabels::Off}));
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
