// The handlers of the window and the drawing control. A drawing runs on a
// worker thread and owns the interpreter while it runs; the window's thread
// then evaluates nothing and only presents images and requests stops.
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QCursor>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QWindow>
#include <exception>

#include "plot/drawing.h"
#include "plot/platform.h"
#include "plot/verified_tracer.h"
#include "plot/viewport.h"
#include "ui/drawing_surface.h"
#include "ui/main_window.h"
#include "ui/preset_list.h"
#include "ui/text_input.h"
#include "ui/window_platform.h"

namespace orvana {

namespace {

constexpr int EquationLimit = 255;  // characters a preset may put into Edit1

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

void TZovarar::Zoom(void (*change)()) {
  if (Busy([this, change] { Zoom(change); })) return;
  change();
  pb1Click();
}

void TZovarar::Speed1Click() { Zoom(ZoomIn); }

void TZovarar::Speed2Click() { Zoom(ZoomOut); }

void TZovarar::Speed3Click() {
  Zoom([] { ZoomFactor = 1.0; });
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
  ZoomFactor = 1.0;
  Liste1->setCurrentRow(23);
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
                         verified = verifiedDrawing_] {
    QString failure;
    try {
      RunDrawing(*platform, size, {.Verified = verified});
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

// Several requests before the first one runs are one repaint, as the window
// system merges them.
void TZovarar::PaintRequest() {
  if (paintRequestQueued_) return;
  paintRequestQueued_ = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        paintRequestQueued_ = false;
        paintRequestRunning_ = true;
        pb1Click();
        paintRequestRunning_ = false;
      },
      Qt::QueuedConnection);
}

bool TZovarar::IsSurfaceShortcut(QObject* watched, QEvent* event) const {
  if (event->type() != QEvent::KeyPress) return false;
  if (!Paintbox1->rect().contains(Paintbox1->mapFromGlobal(QCursor::pos()))) return false;
  const auto* widget = qobject_cast<QWidget*>(watched);
  if (widget == nullptr || widget->window() != this) return false;
  const auto* key = static_cast<QKeyEvent*>(event);
  return key->matches(QKeySequence::Save) || key->matches(QKeySequence::Copy);
}

// Only the window system's requests to repaint the surface draw anew; the
// surface's own repaints after a presented image never reach this.
bool TZovarar::eventFilter(QObject* watched, QEvent* event) {
  if (watched == windowHandle() && event->type() == QEvent::Expose && windowHandle()->isExposed()) {
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    const QRegion exposed = static_cast<QExposeEvent*>(event)->region();
    QT_WARNING_POP
    const QRect surface(Paintbox1->mapTo(this, QPoint(0, 0)), Paintbox1->size());
    if (exposed.isEmpty() || exposed.intersects(surface)) PaintRequest();
  }
  if (IsSurfaceShortcut(watched, event)) {
    static_cast<QKeyEvent*>(event)->matches(QKeySequence::Save) ? SaveImageClick() : CopyImageClick();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void TZovarar::SurfaceMenu(QPoint globalPosition) {
  if (Busy([this, globalPosition] { SurfaceMenu(globalPosition); })) return;
  QMenu menu(this);
  QAction* save = menu.addAction("Bild speichern\u2026");
  save->setShortcut(QKeySequence::Save);
  QAction* copy = menu.addAction("Bild kopieren");
  copy->setShortcut(QKeySequence::Copy);
  QAction* verified = menu.addAction("Gepr\u00fcfte Darstellung");
  verified->setCheckable(true);
  verified->setChecked(verifiedDrawing_);
  verified->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
  const QAction* chosen = menu.exec(globalPosition);
  if (chosen == save) SaveImageClick();
  if (chosen == copy) CopyImageClick();
  if (chosen == verified) VerifiedDrawingClick();
}

// Takes effect with the next drawing, as an edited field does.
void TZovarar::VerifiedDrawingClick() {
  if (Busy([this] { VerifiedDrawingClick(); })) return;
  verifiedDrawing_ = !verifiedDrawing_;
}

// A verified drawing of an equation that cannot be verified draws nothing
// and says why. Repaint requests stay silent about an equation already
// refused: closing the box uncovers the surface, which would ask again.
bool TZovarar::RefuseUnverifiable() {
  if (!verifiedDrawing_) return false;
  const std::string equation = ToWindows1252(Edit1->text());
  const std::string name = Unverifiable(equation);
  if (name.empty()) {
    refusedEquation_.clear();
    return false;
  }
  if (paintRequestRunning_ && refusedEquation_ == Edit1->text()) return true;
  refusedEquation_ = Edit1->text();
  const QString text = QString("\u201e%1\u201c kann nicht gepr\u00fcft werden. Es wird nichts gezeichnet.")
                           .arg(FromWindows1252(name));
  auto* box = new QMessageBox(QMessageBox::Information, "Orvana", text, QMessageBox::Ok, this);
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->open();
  return true;
}

// The image is taken before the dialog opens: a repaint request while it is
// open may start a new drawing on the surface.
void TZovarar::SaveImageClick() {
  if (Busy([this] { SaveImageClick(); })) return;
  const QImage image = Paintbox1->Image();
  if (image.isNull()) return;
  const QString path = QFileDialog::getSaveFileName(this, "Bild speichern", "orvana.png", "PNG-Bilder (*.png)");
  if (path.isEmpty() || image.save(path, "PNG")) return;
  QMessageBox::warning(this, "Orvana", "Das Bild konnte nicht gespeichert werden.");
}

void TZovarar::CopyImageClick() {
  if (Busy([this] { CopyImageClick(); })) return;
  if (!Paintbox1->Image().isNull()) QGuiApplication::clipboard()->setImage(Paintbox1->Image());
}

}  // namespace orvana
