#include <QApplication>
#include <QIcon>
#include <QTimer>

#include "process/process_setup.h"
#include "process/qt_messages.h"
#include "ui/main_window.h"
#include "ui/translations.h"
#include "work/work_file.h"

int main(int argc, char* argv[]) {
  orvana::PrepareProcess();
  orvana::DropQtRuntimeFolderNotice();
  QApplication application(argc, argv);
  QApplication::setApplicationName("Orvana");
  QApplication::setApplicationDisplayName("Orvana");
  QApplication::setDesktopFileName("orvana");
  QApplication::setWindowIcon(QIcon::fromTheme("orvana"));
  orvana::InstallGermanTranslations();
  orvana::TZovarar window;
  window.show();
  // "orvana FILE", as a double-click on a work file starts it: the work is
  // taken before the window's first drawing, which then draws it. A file
  // that cannot be read is left to OpenWork, which says why.
  if (QApplication::arguments().size() > 1) {
    const QString path = QApplication::arguments().at(1);
    const orvana::WorkReading reading = orvana::ReadWorkFile(path.toStdString());
    if (reading.Read) {
      window.TakeWork(*reading.Read);
    } else {
      QTimer::singleShot(0, &window, [&window, path] { window.OpenWork(path); });
    }
  }
  return application.exec();
}
