// Widgets need a QApplication; one serves every test, on the offscreen
// platform unless another is asked for, with Qt's texts in German.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>
#include <memory>

#include "ui/translations.h"

namespace {

class ApplicationEnvironment : public testing::Environment {
 public:
  void SetUp() override {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // The last session is kept in a config folder of this process's own:
    // ctest runs the window's tests side by side, and each closing window
    // keeps its session.
    setenv("XDG_CONFIG_HOME", QFile::encodeName(config_.path()).constData(), 1);
    application_ = std::make_unique<QApplication>(argc_, argv_);
    orvana::InstallGermanTranslations();  // as the program does
  }
  void TearDown() override { application_.reset(); }

 private:
  int argc_ = 1;
  char name_[9] = "ui_tests";
  char* argv_[2] = {name_, nullptr};
  QTemporaryDir config_;
  std::unique_ptr<QApplication> application_;
};

[[maybe_unused]] testing::Environment* const environment =
    testing::AddGlobalTestEnvironment(new ApplicationEnvironment);

}  // namespace
