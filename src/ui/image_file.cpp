#include "ui/image_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <array>
#include <cerrno>
#include <cstring>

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

// Interrupted writes go on; any other failure ends the attempt with errno.
bool WriteAll(int fd, const QByteArray& bytes) {
  const char* data = bytes.constData();
  qsizetype left = bytes.size();
  while (left > 0) {
    const ssize_t written = ::write(fd, data, static_cast<std::size_t>(left));
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    data += written;
    left -= written;
  }
  return true;
}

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
// and errno names it.
QString SavePng(const QImage& image, const QString& path) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (!image.save(&buffer, "PNG")) return "Das Bild l\u00e4sst sich nicht als PNG schreiben";
  const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return SystemReason(errno);
  const bool written = WriteAll(fd, bytes);
  const int writeError = errno;
  if (::close(fd) != 0 && written) return SystemReason(errno);
  return written ? QString() : SystemReason(writeError);
}

}  // namespace orvana
