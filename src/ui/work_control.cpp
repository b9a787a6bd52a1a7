// Keeping work: "Speichern…" and "Öffnen…" of a work file, and the last
// session, kept in the user's config folder and brought back only when
// asked for.
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QStandardPaths>

#include "plot/platform.h"
#include "ui/image_file.h"
#include "ui/main_window.h"
#include "ui/status_line.h"
#include "ui/text_input.h"

namespace orvana {

namespace {

const QString FileFilter = "Orvana-Arbeiten (*.orvana)";

std::string Utf8(const QString& text) { return text.toStdString(); }
QString FromUtf8(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

// Gathers fields, view and the user's texts into one Work. TakeWork sets the same members back, so
// a member added to one must be added to the other, or it is lost between saving and opening.
Work TZovarar::CurrentWork() const {
  Work work;
  work.Name = Utf8(Edit5->text());
  work.Equation = Utf8(Edit1->text());
  work.ParamStart = Utf8(Edit2->text());
  work.ParamEnd = Utf8(Edit3->text());
  work.ParamStep = Utf8(Edit4->text());
  work.Family = kurvenschar->isChecked();
  work.Zoom = view_.Zoom;
  work.CenterX = view_.CenterX;
  work.CenterY = view_.CenterY;
  work.Verified = verifiedDrawing_;
  work.AxisLabels = axisLabels_;
  // The loops here and in TakeWork run to the sizes of Work's arrays, so userTexts_ must have at
  // least as many entries.
  for (std::size_t i = 0; i < work.Functions.size(); ++i) work.Functions[i] = Utf8(userTexts_.Functions[i]);
  for (std::size_t i = 0; i < work.Constants.size(); ++i) work.Constants[i] = Utf8(userTexts_.Constants[i]);
  return work;
}

// The equation comes in capitals, as the field makes every typed letter;
// it is set before the name, which it would otherwise clear when the name
// is a preset's.
void TZovarar::TakeWork(const Work& work) {
  Edit1->setText(UpperCaseLetters(FromUtf8(work.Equation)));
  Edit5->setText(FromUtf8(work.Name));
  Edit2->setText(FromUtf8(work.ParamStart));
  Edit3->setText(FromUtf8(work.ParamEnd));
  Edit4->setText(FromUtf8(work.ParamStep));
  kurvenschar->setChecked(work.Family);
  for (std::size_t i = 0; i < work.Functions.size(); ++i) userTexts_.Functions[i] = FromUtf8(work.Functions[i]);
  for (std::size_t i = 0; i < work.Constants.size(); ++i) userTexts_.Constants[i] = FromUtf8(work.Constants[i]);
  verifiedDrawing_ = work.Verified;
  // The note does not follow the flag by itself.
  status_->ShowVerified(verifiedDrawing_);
  axisLabels_ = work.AxisLabels;
  // The view before opening becomes a step back. The history holds views only: going back
  // afterwards shows the old view with the opened work's equation.
  viewsBack_.push_back(view_);
  viewsForward_.clear();
  // Set directly, since ChangeView would start a drawing of its own; OpenWork starts one when
  // everything is in place.
  view_ = {.Zoom = work.Zoom, .CenterX = work.CenterX, .CenterY = work.CenterY};
}

// The file is read completely before the window is touched, so a failed reading leaves fields,
// view and history as they were. There is no check for a running drawing here; both click handlers
// below ask Busy before they call this.
void TZovarar::OpenWork(const QString& path) {
  const WorkReading reading = ReadWorkFile(Utf8(path));
  if (!reading.Read) {
    QMessageBox::warning(this, "Orvana",
                         QString("Die Arbeit \u00bb%1\u00ab l\u00e4sst sich nicht \u00f6ffnen.\n%2")
                             .arg(QDir::toNativeSeparators(path), FromUtf8(reading.Problem)));
    return;
  }
  TakeWork(*reading.Read);
  StartDrawingNow();
}

void TZovarar::SaveWorkClick() {
  if (Busy([this] { SaveWorkClick(); })) return;
  QFileDialog dialog(this, "Arbeit speichern", QString(), FileFilter);
  dialog.setObjectName("SaveWorkDialog");
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  // Appended by the dialog to a name typed without a suffix.
  dialog.setDefaultSuffix("orvana");
  dialog.selectFile(Edit5->text().isEmpty() ? "arbeit.orvana" : Edit5->text() + ".orvana");
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  const QString path = dialog.selectedFiles().constFirst();
  // The work is gathered only after the dialog has closed, so the file holds the window's state at
  // that moment. An error code counts as true when its value is not zero.
  if (const std::error_code error = SaveWorkFile(Utf8(path), CurrentWork())) {
    QMessageBox::warning(this, "Orvana",
                         QString("Die Arbeit konnte nicht als \u00bb%1\u00ab gespeichert werden:\n%2.")
                             .arg(QDir::toNativeSeparators(path), SystemReason(error.value())));
  }
}

void TZovarar::OpenWorkClick() {
  if (Busy([this] { OpenWorkClick(); })) return;
  QFileDialog dialog(this, "Arbeit \u00f6ffnen", QString(), FileFilter);
  dialog.setObjectName("OpenWorkDialog");
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  OpenWork(dialog.selectedFiles().constFirst());
}

void TZovarar::RestoreSessionClick() {
  if (Busy([this] { RestoreSessionClick(); })) return;
  // Asked first, so that someone without a saved session gets a plain notice instead of OpenWork's
  // warning about a file that cannot be opened.
  if (!QFileInfo::exists(LastSessionPath())) {
    QMessageBox::information(this, "Orvana", "Es ist noch keine Sitzung gespeichert.");
    return;
  }
  OpenWork(LastSessionPath());
}

// Qt builds this folder from the application's organisation and name, so both must be the same
// when saving and when restoring, or the session is not found.
QString TZovarar::LastSessionPath() {
  return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + "/last-session.orvana";
}

// A session that cannot be kept is no reason to keep the window open.
void TZovarar::SaveLastSession() const {
  // The config folder may not exist yet; mkpath makes missing parents too and also succeeds when
  // the folder is already there.
  if (!QDir().mkpath(QFileInfo(LastSessionPath()).path())) return;
  SaveWorkFile(Utf8(LastSessionPath()), CurrentWork());
}

}  // namespace orvana
