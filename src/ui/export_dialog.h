// "Exportieren…": the format, the resolution and the file of an export.
#pragma once

#include <QDialog>

#include "export/export.h"

class QComboBox;
class QLineEdit;
class QSpinBox;

namespace orvana {

class ExportDialog : public QDialog {
  Q_OBJECT

 public:
  // `pictureWidth` is the shown picture's, the width's start value.
  ExportDialog(int pictureWidth, QWidget* parent);

  ExportFormat Format() const;
  ExportResolution Resolution() const;
  // The chosen name with the format's extension when it has none.
  QString Path() const;

 private:
  void ChooseFile();
  void FormatChanged();

  QComboBox* format_ = nullptr;
  QComboBox* resolution_ = nullptr;
  QSpinBox* width_ = nullptr;
  QLineEdit* path_ = nullptr;
};

// The extension of the format, with its dot.
QString ExtensionOf(ExportFormat format);

}  // namespace orvana
