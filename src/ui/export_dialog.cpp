/*
 * Lets the user pick format, resolution and file name for an export, and turns the state of the
 * widgets into values when asked. Nothing is written here: the caller runs the dialog and, once it
 * is accepted, reads the format, resolution and path, of which the path may be empty. The format
 * also steers the file name, whose extension is exchanged when another format is picked and added
 * on reading when there is none.
 */
#include "ui/export_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

namespace orvana {

namespace {

// Must equal the row of "Breite in Pixeln": the factors 1, 2 and 4 fill rows 0 to 2. An entry
// added or removed before it needs this number changed too.
constexpr int WidthRow = 3;  // the resolution entry that takes the width field

}  // namespace

QString ExtensionOf(ExportFormat format) {
  switch (format) {
    case ExportFormat::Pdf:
      return ".pdf";
    case ExportFormat::Svg:
      return ".svg";
    case ExportFormat::Png:
      break;
  }
  return ".png";
}

ExportDialog::ExportDialog(int pictureWidth, QWidget* parent) : QDialog(parent) {
  setWindowTitle(tr("Exportieren"));
  setObjectName("ExportDialog");
  format_ = new QComboBox(this);
  format_->setObjectName("ExportFormat");
  format_->addItem(tr("PNG-Bild"), static_cast<int>(ExportFormat::Png));
  format_->addItem(tr("PDF-Dokument"), static_cast<int>(ExportFormat::Pdf));
  format_->addItem(tr("SVG-Grafik"), static_cast<int>(ExportFormat::Svg));
  format_->setToolTip(tr("PDF und SVG zeichnen Achsen und Beschriftung als Vektoren, die Kurven als Pixel"));
  resolution_ = new QComboBox(this);
  resolution_->setObjectName("ExportResolution");
  for (const int factor : {1, 2, 4}) resolution_->addItem(tr("%1\u00d7").arg(factor), factor);
  resolution_->addItem(tr("Breite in Pixeln"), 0);
  resolution_->setToolTip(tr("Die Kurven werden in dieser Aufl\u00f6sung neu berechnet"));
  width_ = new QSpinBox(this);
  width_->setObjectName("ExportWidth");
  // The range has to come before the value: a new spin box ends at 99, so a picture width of 800
  // set first would be cut to 99.
  width_->setRange(1, MaxExportSide);
  width_->setValue(pictureWidth);
  width_->setSuffix(tr(" Pixel"));
  width_->setEnabled(false);
  // The extension matches the first format entry, PNG, which is the one selected at the start.
  path_ = new QLineEdit(QDir::home().filePath("orvana.png"), this);
  path_->setObjectName("ExportPath");
  auto* browse = new QPushButton(tr("Durchsuchen\u2026"), this);
  auto* file = new QHBoxLayout;
  file->addWidget(path_);
  file->addWidget(browse);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Save | QDialogButtonBox::Cancel, this);
  auto* form = new QFormLayout(this);
  form->addRow(tr("Format:"), format_);
  form->addRow(tr("Aufl\u00f6sung:"), resolution_);
  form->addRow(tr("Breite:"), width_);
  form->addRow(tr("Datei:"), file);
  form->addRow(buttons);
  // Connected only after the lists are filled: the first addItem moves the current index from -1
  // to 0, and FormatChanged would then use path_ before it exists.
  connect(resolution_, &QComboBox::currentIndexChanged, this,
          [this](int index) { width_->setEnabled(index == WidthRow); });
  connect(format_, &QComboBox::currentIndexChanged, this, &ExportDialog::FormatChanged);
  connect(browse, &QPushButton::clicked, this, &ExportDialog::ChooseFile);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

ExportFormat ExportDialog::Format() const { return static_cast<ExportFormat>(format_->currentData().toInt()); }

ExportResolution ExportDialog::Resolution() const {
  // The width entry is handled first because the 0 stored with it is no factor.
  if (resolution_->currentIndex() == WidthRow) return {.Width = width_->value()};
  return {.Factor = resolution_->currentData().toInt()};
}

QString ExportDialog::Path() const {
  const QString path = path_->text().trimmed();
  // With PDF chosen, "kurve" becomes "kurve.pdf", while a name that has any suffix is returned as
  // typed. An empty name stays empty, so that the caller can tell that no file was given.
  if (path.isEmpty() || !QFileInfo(path).suffix().isEmpty()) return path;
  return path + ExtensionOf(Format());
}

// The name follows the format: its extension is swapped for the new one.
void ExportDialog::FormatChanged() {
  const QFileInfo info(path_->text());
  // A name whose ending stands for no known format is the user's own and stays untouched.
  if (!FormatOfPath(info.fileName().toStdString())) return;
  // completeBaseName drops only the last suffix, so "kurve.v2.png" turns into "kurve.v2.svg" in
  // the same folder.
  path_->setText(info.dir().filePath(info.completeBaseName() + ExtensionOf(Format())));
}

void ExportDialog::ChooseFile() {
  const QString filter = QString("*") + ExtensionOf(Format());
  const QString chosen = QFileDialog::getSaveFileName(this, tr("Exportieren"), path_->text(), filter);
  if (!chosen.isEmpty()) path_->setText(chosen);
}

}  // namespace orvana
