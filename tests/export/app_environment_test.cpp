// Fonts need a QGuiApplication and printers a QApplication; one serves
// every test.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>
#include <memory>

namespace {

class ApplicationEnvironment : public testing::Environment {
 public:
  void SetUp() override {
    // The last argument 0 keeps a platform the caller has already set. This must come before the
    // QApplication, which picks its platform while being constructed.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    application_ = std::make_unique<QApplication>(argc_, argv_);
  }
  void TearDown() override { application_.reset(); }

 private:
  // QApplication holds on to argc and argv, so both are members declared ahead of it and destroyed
  // after it.
  int argc_ = 1;
  char name_[13] = "export_tests";
  char* argv_[2] = {name_, nullptr};
  std::unique_ptr<QApplication> application_;
};

[[maybe_unused]] testing::Environment* const environment =
    testing::AddGlobalTestEnvironment(new ApplicationEnvironment);

}  // namespace
