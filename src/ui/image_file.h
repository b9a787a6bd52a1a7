// Writing the surface's picture to a file, with the reason in German when
// the system refuses.
#pragma once

#include <QImage>
#include <QString>

namespace orvana {

// A name without an extension gets ".png"; any other name stays as chosen.
QString WithPngExtension(const QString& path);

// The system's reason for the errno value `code`, in German.
QString SystemReason(int code);

// Writes `image` to `path` as PNG, all or nothing (see SaveFile). Empty when
// it worked, otherwise the system's reason in German, e.g. "Keine
// Berechtigung"; an existing file is then left as it was.
QString SavePng(const QImage& image, const QString& path);

}  // namespace orvana
