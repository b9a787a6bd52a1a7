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

#include "plot/drawing.h"
#include "plot/platform.h"
#include "plot/verified_tracer.h"
#include "plot/user_definitions.h"
#include "plot/viewport.h"
#include "ui/drawing_surface.h"
#include "ui/functions_dialog.h"
#include "ui/image_file.h"
#include "ui/main_window.h"
#include "ui/preset_list.h"
#include "ui/text_input.h"
#include "ui/window_platform.h"

namespace orvana {

namespace {

constexpr int EquationLimit = 255;  // characters a preset may put into Edit1

// The surface's context menu and the keys that work anywhere in the window
// come from this one table.
struct SurfaceCommand {
  const char* Text;  // UTF-8
  QKeyCombination Key;
  void (TZovarar::*Handler)();
  bool (TZovarar::*Checked)() const = nullptr;  // a switch: shows its state
};

const std::array<SurfaceCommand, 4> SurfaceCommands{{
    {"Bild speichern\u2026", Qt::CTRL | Qt::Key_S, &TZovarar::SaveImageClick},
    {"Bild kopieren", Qt::CTRL | Qt::Key_C, &TZovarar::CopyImageClick},
    {"Funktionen und Konstanten\u2026", Qt::CTRL | Qt::Key_F, &TZovarar::FunctionsClick},
    {"Gepr\u00fcfte Darstellung", Qt::CTRL | Qt::Key_G, &TZovarar::VerifiedDrawingClick, &TZovarar::VerifiedDrawing},
}};

// Ctrl+C belongs to a text field that has text selected, as everywhere.
bool CopiesSelectedText(const SurfaceCommand& command) {
  const auto* field = qobject_cast<const QLineEdit*>(QApplication::focusWidget());
  return command.Handler == &TZovarar::CopyImageClick && field != nullptr && field->hasSelectedText();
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

void TZovarar::StopRequest() {
  DrawingIdle.store(1);
  Button1->setText("Darstellung");
}

void TZovarar::pb1Click() {
  if (Busy([this] { pb1Click(); })) return;
  if (RefuseUnverifiable()) return;
  DrawingIdle.store(0);
  Button1->setText("Abbruch");
  StartDrawing();
}

void TZovarar::Zoom(double (*change)(double zoom)) {
  if (Busy([this, change] { Zoom(change); })) return;
  view_.Zoom = change(view_.Zoom);
  pb1Click();
}

void TZovarar::Speed1Click() { Zoom(ZoomedIn); }

void TZovarar::Speed2Click() { Zoom(ZoomedOut); }

void TZovarar::Speed3Click() {
  Zoom([](double) { return 1.0; });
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
// tracer's start.
void TZovarar::StartDrawing() {
  const std::uint64_t number = ++drawingNumber_;
  platform_ = std::make_unique<WindowPlatform>(
      FieldSnapshot(), this,
      [this, number](const QImage& image) {
        if (number == drawingNumber_) Paintbox1->ShowImage(image);
      },
      [this](const std::string& text) { Edit4->setText(FromWindows1252(text)); });
  worker_ = std::thread([this, number, size = Paintbox1->size(), platform = platform_.get(),
                         view = view_, verified = verifiedDrawing_, definitions = ToWindows1252(userTexts_)] {
    QString failure;
    try {
      InterpreterGlobals& g = Globals();
      ApplyUserDefinitions(definitions, g, &DrawingIdle);
      RunDrawing(*platform, g, {.Size = size, .View = view, .Options = {.Verified = verified}});
    } catch (const std::exception& error) {
      failure = QString::fromLocal8Bit(error.what());
    } catch (...) {
      failure = "Unbekannter Fehler beim Zeichnen.";
    }
    QMetaObject::invokeMethod(
        this, [this, number, failure] { DrawingFinished(number, failure); }, Qt::QueuedConnection);
  });
}

void TZovarar::DrawingFinished(std::uint64_t number, const QString& failure) {
  if (number != drawingNumber_ || !WorkerRunning()) return;
  EndWorker();
  StopRequest();  // every drawing ends with the stop request's two changes
  if (!failure.isEmpty()) {
    auto* box = new QMessageBox(QMessageBox::Critical, "Orvana", failure, QMessageBox::Ok, this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
  }
  RunDeferredHandlers();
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
    if (key->keyCombination() != command.Key || CopiesSelectedText(command)) continue;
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
}

// A verified drawing of an equation that cannot be verified draws nothing
// and says why.
bool TZovarar::RefuseUnverifiable() {
  if (!verifiedDrawing_) return false;
  const std::string name = Unverifiable(ToWindows1252(Edit1->text()));
  if (name.empty()) return false;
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
