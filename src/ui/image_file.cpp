#include "ui/image_file.h"

#include <QFile>
#include <QFileInfo>
#include <array>
#include <cerrno>
#include <cstring>

#include "plot/surface_image.h"
#include "storage/atomic_file.h"

namespace orvana {

namespace {

struct Reason {
  int Code;
  const char* Text;  // UTF-8
};

// The reasons a person can do something about, in the words of the
// system's German messages.
constexpr std::array<Reason, 13> Reasons{{
    {EACCES, "Keine Berechtigung"},
    {EPERM, "Die Operation ist nicht erlaubt"},
    {ENOENT, "Datei oder Verzeichnis nicht gefunden"},
    {ENOTDIR, "Ein Teil des Pfades ist kein Verzeichnis"},
    {EISDIR, "Ist ein Verzeichnis"},
    {EROFS, "Das Dateisystem ist nur lesbar"},
    {ENOSPC, "Auf dem Ger\u00e4t ist kein Speicherplatz mehr verf\u00fcgbar"},
    {EDQUOT, "Der zugewiesene Plattenplatz (Quota) ist \u00fcberschritten"},
    {ENAMETOOLONG, "Der Dateiname ist zu lang"},
    {EFBIG, "Die Datei ist zu gro\u00df"},
    {EIO, "Eingabe-/Ausgabefehler"},
    {ELOOP, "Zu viele Ebenen von symbolischen Verkn\u00fcpfungen"},
    {EMFILE, "Zu viele offene Dateien"},
}};

}  // namespace

QString SystemReason(int code) {
  for (const Reason& reason : Reasons)
    if (reason.Code == code) return QString::fromUtf8(reason.Text);
  return QString("Systemfehler %1 (%2)").arg(code).arg(QString::fromLocal8Bit(std::strerror(code)));
}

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
