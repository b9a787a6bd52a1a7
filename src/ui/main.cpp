#include <QApplication>
#include <QIcon>
#include <csignal>

#include "ui/main_window.h"
#include "ui/translations.h"

int main(int argc, char* argv[]) {
  // Past a file-size limit a save then fails with a reason instead of
  // ending the program.
  std::signal(SIGXFSZ, SIG_IGN);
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
