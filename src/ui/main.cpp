#include <QApplication>
#include <QIcon>

#include "process/process_setup.h"
#include "process/qt_messages.h"
#include "ui/main_window.h"
#include "ui/translations.h"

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
  return application.exec();
}
