#include "ui/image_file.h"

#include <QFile>
#include <QFileInfo>

#include "plot/surface_image.h"
#include "storage/atomic_file.h"
#include "storage/system_reason.h"

namespace orvana {

QString SystemReason(int code) { return QString::fromStdString(GermanSystemReason(code)); }

QString WithPngExtension(const QString& path) {
  return QFileInfo(path).suffix().isEmpty() ? path + ".png" : path;
}

// Encoded in memory first, so that every failure left is the system's own
// and the old file survives it.
QString SavePng(const QImage& image, const QString& path) {
  const std::string bytes = PngBytes(image);
  if (bytes.empty()) return "Das Bild l\u00e4sst sich nicht als PNG schreiben";
  const std::error_code error = SaveFile(QFile::encodeName(path).toStdString(), bytes);
  return error ? SystemReason(error.value()) : QString();
}

}  // namespace orvana
