// "Exportieren…" and "Drucken…": the window's last drawing traced anew for a
// file or a printer. The tracing runs on a thread of its own behind a
// progress dialog whose "Abbrechen", like any handler of the window, stops it.
#include <QDir>
#include <QEventLoop>
#include <QLocale>
#include <QMessageBox>
#include <QPageLayout>
#include <QPointer>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <exception>
#include <functional>
#include <thread>

#include "export/export.h"
#include "export/printed_page.h"
#include "storage/atomic_file.h"
#include "ui/export_dialog.h"
#include "ui/image_file.h"
#include "ui/main_window.h"
#include "ui/shown_drawing.h"
#include "ui/text_input.h"

namespace orvana {

namespace {

// The fields as the drawing read them, and its progress shown in the dialog.
class ProgressPlatform : public HeadlessPlatform {
 public:
  ProgressPlatform(FieldValues fields, QProgressDialog* dialog) : HeadlessPlatform(std::move(fields)), dialog_(dialog) {}

  void Progressed(Sweep /*kind*/, double share) override {
    QMetaObject::invokeMethod(
        dialog_.data(),
        [dialog = dialog_, share] {
          if (dialog) dialog->setValue(static_cast<int>(share * 100));
        },
        Qt::QueuedConnection);
  }

 private:
  QPointer<QProgressDialog> dialog_;
};

// Runs `trace` on a thread of its own and waits for it with the events
// running; the text of a failure, empty when there was none.
QString TraceWithProgress(QWidget* parent, const QString& label, const FieldValues& fields,
                          const std::function<void(Platform&)>& trace) {
  QProgressDialog progress(label, QObject::tr("Abbrechen"), 0, 100, parent);
  progress.setWindowModality(Qt::ApplicationModal);
  progress.setMinimumDuration(500);
  progress.setAutoReset(false);
  QObject::connect(&progress, &QProgressDialog::canceled, [] { DrawingIdle.store(1); });
  ProgressPlatform platform(fields, &progress);
  QEventLoop waiting;
  QString failure;
  DrawingIdle.store(0);
  std::thread worker([&] {
    try {
      trace(platform);
    } catch (const std::exception& error) {
      failure = QString::fromLocal8Bit(error.what());
    }
    QMetaObject::invokeMethod(&waiting, &QEventLoop::quit, Qt::QueuedConnection);
  });
  waiting.exec();
  worker.join();
  DrawingIdle.store(1);
  return failure;
}

QString DecimalText(double value) { return QLocale(QLocale::German).toString(value, 'g', 15); }

// "0 = F    P = 1", or the family's range.
QString Heading(const ShownDrawing& shown) {
  const QString equation = QString("0 = %1").arg(FromWindows1252(shown.Fields.Equation));
  if (shown.SliderP) return QObject::tr("%1    P = %2").arg(equation, DecimalText(*shown.SliderP));
  const QString start = FromWindows1252(shown.Fields.ParamStart);
  if (!shown.Fields.Family) return QObject::tr("%1    P = %2").arg(equation, start);
  return QObject::tr("%1    P = %2 bis %3, \u0394 = %4")
      .arg(equation, start, FromWindows1252(shown.Fields.ParamEnd), FromWindows1252(shown.Fields.ParamStep));
}

}  // namespace

InterpreterGlobals StartingInterpreter(const ShownDrawing& shown) {
  InterpreterGlobals g = shown.Interpreter;
  ApplyUserDefinitions(shown.Definitions, g, &DrawingIdle);
  if (shown.SliderP) g.ParamP = *shown.SliderP;
  return g;
}

// The surface shows the last drawing started, not the empty axes under a
// refusal's message.
bool TZovarar::ShowsItsDrawing() const { return shown_ && shown_->Number == drawingNumber_; }

// The file is written only when the whole picture was traced; the window's
// picture and P stay as they were.
void TZovarar::ExportClick() {
  if (Busy([this] { ExportClick(); })) return;
  if (!ShowsItsDrawing()) return;
  ExportDialog dialog(shown_->Request.Size.width(), this);
  if (dialog.exec() != QDialog::Accepted || dialog.Path().isEmpty()) return;
  const QString path = dialog.Path();
  const ExportFormat format = dialog.Format();
  const ExportResolution resolution = dialog.Resolution();
  const ShownDrawing shown = *shown_;
  Exported exported;
  const QString failure = TraceWithProgress(this, tr("Exportieren\u2026"), shown.Fields, [&](Platform& platform) {
    InterpreterGlobals g = StartingInterpreter(shown);
    exported = ExportDrawing(platform, g, shown.Request, format, resolution);
  });
  if (!failure.isEmpty()) {
    QMessageBox::warning(this, "Orvana", tr("Das Bild konnte nicht exportiert werden:\n%1").arg(failure));
    return;
  }
  if (exported.Bytes.empty()) return;  // stopped
  const std::error_code error = SaveFile(path.toStdString(), exported.Bytes);
  if (!error) return;
  QMessageBox::warning(this, "Orvana",
                       tr("Das Bild konnte nicht als \u00bb%1\u00ab gespeichert werden:\n%2.")
                           .arg(QDir::toNativeSeparators(path), SystemReason(error.value())));
}

// Each page the preview asks for is traced at the printer's resolution.
void TZovarar::PrintClick() {
  if (Busy([this] { PrintClick(); })) return;
  if (!ShowsItsDrawing()) return;
  const ShownDrawing shown = *shown_;
  const PrintedPage page{.Heading = Heading(shown), .Picture = shown.Request};
  QPrinter printer(QPrinter::HighResolution);
  printer.setDocName("Orvana");
  const QSize size = shown.Request.Size;
  printer.setPageOrientation(size.width() > size.height() ? QPageLayout::Landscape : QPageLayout::Portrait);
  QPrintPreviewDialog preview(&printer, this);
  preview.setWindowTitle(tr("Drucken"));
  connect(&preview, &QPrintPreviewDialog::paintRequested, this, [this, &shown, &page](QPrinter* target) {
    const PageLayout layout = LayOutPage(*target, page.Picture.Size);
    Drawing traced;
    const QString failure = TraceWithProgress(this, tr("Drucken\u2026"), shown.Fields, [&](Platform& platform) {
      InterpreterGlobals g = StartingInterpreter(shown);
      traced = TracePage(platform, g, page, layout);
    });
    PaintPage(*target, page, layout, traced);
    if (!failure.isEmpty())
      QMessageBox::warning(this, "Orvana", tr("Die Seite konnte nicht berechnet werden:\n%1").arg(failure));
  });
  preview.exec();
}

}  // namespace orvana
