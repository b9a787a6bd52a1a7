/*
 * Puts a filter in front of Qt's message handler, which drops one warning and passes the rest to
 * the handler it displaced.
 */
#include "process/qt_messages.h"

#include <QString>
#include <QtGlobal>

namespace orvana {
namespace {

QtMessageHandler QtHandler = nullptr;

void DropRuntimeFolderNotice(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type == QtWarningMsg && message.startsWith("QStandardPaths: XDG_RUNTIME_DIR not set")) return;
  QtHandler(type, context, message);
}

}  // namespace

// Call once: a second call would store the filter itself in QtHandler, and forwarding would never
// end.
void DropQtRuntimeFolderNotice() { QtHandler = qInstallMessageHandler(DropRuntimeFolderNotice); }

}  // namespace orvana
