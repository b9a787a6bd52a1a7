// "Exportieren…" writes the picture the window shows, traced anew.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QSlider>
#include <QSpinBox>
#include <QTemporaryDir>

#include "export/export.h"
#include "ui/export_dialog.h"
#include "window_fixture.h"

namespace orvana {
namespace {

using test::AnswerNextDialog;

class ExportTest : public test::WindowTest {
 protected:
  // Answers the export dialog with the format's row, the resolution's row
  // (3: the width) and the name, then asks for the export.
  void Export(int format, int resolution, const QString& name, int width = 0) {
    AnswerNextDialog(*window, [=](QWidget* dialog) {
      ASSERT_EQ(dialog->objectName(), "ExportDialog");
      dialog->findChild<QComboBox*>("ExportFormat")->setCurrentIndex(format);
      dialog->findChild<QComboBox*>("ExportResolution")->setCurrentIndex(resolution);
      if (width > 0) dialog->findChild<QSpinBox*>("ExportWidth")->setValue(width);
      dialog->findChild<QLineEdit*>("ExportPath")->setText(name);
      static_cast<QDialog*>(dialog)->accept();
    });
    window->ExportClick();
  }

  QImage ReadPng(const QString& path) { return QImage(path, "PNG").convertToFormat(QImage::Format_RGB32); }

  QTemporaryDir folder;
};

// The slider's curve is the one shown, and the one exported.
TEST_F(ExportTest, PngAtOneIsTheShownPicture) {
  Edit("Edit1")->setText("X*X+Y*Y-P");
  Button1()->click();
  ASSERT_TRUE(WaitIdle());
  Child<QSlider>("Slider")->setValue(2);
  ASSERT_TRUE(WaitIdle());
  Export(0, 0, folder.filePath("shown"));
  const QImage exported = ReadPng(folder.filePath("shown.png"));
  EXPECT_EQ(exported, Surface()->Image().convertToFormat(QImage::Format_RGB32));
  EXPECT_EQ(Surface()->Image(), ReferenceDrawing({"X*X+Y*Y-P", "3", "4", "1", false}));
}

// SVG at twice the pixels, and PNG at a width: what the export room makes of
// the same drawing, byte for byte.
TEST_F(ExportTest, FormatsAndResolutionsAsChosen) {
  Edit("Edit1")->setText("X^3+Y^3-3*P*X*Y");
  Child<QCheckBox>("kurvenschar")->setChecked(true);
  Button1()->click();
  ASSERT_TRUE(WaitIdle());
  const auto headless = [](ExportFormat format, ExportResolution resolution) {
    HeadlessPlatform platform({"X^3+Y^3-3*P*X*Y", "1", "4", "1", true});
    InterpreterGlobals g;
    DrawingIdle.store(0);
    const Exported exported = ExportDrawing(platform, g, {.Size = {755, 681}}, format, resolution);
    DrawingIdle.store(1);
    return exported.Bytes;
  };
  Export(2, 1, folder.filePath("folia"));
  QFile svg(folder.filePath("folia.svg"));
  ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
  EXPECT_EQ(svg.readAll().toStdString(), headless(ExportFormat::Svg, {.Factor = 2}));
  Export(0, 3, folder.filePath("folia-wide.png"), 1000);
  const QImage wide = ReadPng(folder.filePath("folia-wide.png"));
  EXPECT_EQ(wide.size(), QSize(1000, 902));
  std::string expected = headless(ExportFormat::Png, {.Width = 1000});
  EXPECT_EQ(wide, QImage::fromData(QByteArray::fromStdString(expected), "PNG").convertToFormat(QImage::Format_RGB32));
}

// A save the system refuses says why and leaves nothing behind.
TEST_F(ExportTest, RefusedSaveSaysWhy) {
  QString message;
  const QString path = folder.filePath("missing/x.pdf");
  AnswerNextDialog(*window, [&](QWidget* dialog) {
    dialog->findChild<QComboBox*>("ExportFormat")->setCurrentIndex(1);
    dialog->findChild<QLineEdit*>("ExportPath")->setText(path);
    AnswerNextDialog(*window, [&](QWidget* box) {
      message = static_cast<QMessageBox*>(box)->text();
      static_cast<QMessageBox*>(box)->accept();
    });
    static_cast<QDialog*>(dialog)->accept();
  });
  window->ExportClick();
  EXPECT_TRUE(message.startsWith("Das Bild konnte nicht als")) << message.toStdString();
  EXPECT_FALSE(QFile::exists(path));
}

// Under a refusal's empty axes there is no drawing to export or print:
// neither asks for anything, and the circle drawn before is not written.
TEST_F(ExportTest, NothingUnderARefusal) {
  window->VerifiedDrawingClick();
  Edit("Edit1")->setText("X*X+Y*Y-MCARLO(4)");
  Button1()->click();
  auto* box = window->findChild<QMessageBox*>();
  ASSERT_NE(box, nullptr);
  box->close();
  bool asked = false;
  AnswerNextDialog(*window, [&](QWidget* dialog) {
    asked = true;
    dialog->close();
  });
  window->ExportClick();
  window->PrintClick();
  QTest::qWait(50);
  EXPECT_FALSE(asked);
}

TEST(ExportDialogTest, NameFollowsTheFormat) {
  ExportDialog dialog(755, nullptr);
  auto* format = dialog.findChild<QComboBox*>("ExportFormat");
  auto* path = dialog.findChild<QLineEdit*>("ExportPath");
  path->setText("/tmp/kreis.png");
  format->setCurrentIndex(1);
  EXPECT_EQ(path->text(), "/tmp/kreis.pdf");
  EXPECT_EQ(dialog.Format(), ExportFormat::Pdf);
  path->setText("/tmp/kreis");
  format->setCurrentIndex(2);
  EXPECT_EQ(dialog.Path(), "/tmp/kreis.svg");
  path->setText("/tmp/kreis.data");
  format->setCurrentIndex(0);
  EXPECT_EQ(dialog.Path(), "/tmp/kreis.data");  // a name of the user's own stays
  EXPECT_EQ(dialog.Resolution().Factor, 1);
  EXPECT_FALSE(dialog.findChild<QSpinBox*>("ExportWidth")->isEnabled());
  dialog.findChild<QComboBox*>("ExportResolution")->setCurrentIndex(3);
  EXPECT_TRUE(dialog.findChild<QSpinBox*>("ExportWidth")->isEnabled());
  EXPECT_EQ(dialog.Resolution().Width, 755);
}

}  // namespace
}  // namespace orvana
