// The window's keys wherever the focus and the pointer are, and saving the
// picture: the name's extension, the reason of a failure, German texts.
#include <QClipboard>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QMessageBox>
#include <QTemporaryDir>

#include "ui/image_file.h"
#include "window_fixture.h"

namespace orvana::test {
namespace {

using WindowKeysTest = WindowTest;

QImage Opaque(const QImage& image) { return image.convertToFormat(QImage::Format_RGB32); }

TEST_F(WindowKeysTest, CtrlCCopiesThePictureUnlessAFieldHasSelectedText) {
  const struct {
    const char* focus;
    bool selectAll;
    const char* text;  // nullptr: the picture
  } rows[] = {
      {"Edit1", true, "X*X+Y*Y-4"},
      {"Edit2", true, "1"},
      {"Edit1", false, nullptr},
      {"Edit5", true, nullptr},  // empty: nothing to select
      {"Liste1", false, nullptr},
      {"kurvenschar", false, nullptr},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.focus) + (row.selectAll ? ", all selected" : ""));
    auto* widget = Child<QWidget>(row.focus);
    ASSERT_NO_FATAL_FAILURE(FocusWithPointerOverPanel(widget));
    if (row.selectAll) qobject_cast<QLineEdit*>(widget)->selectAll();
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(widget, Qt::Key_C, Qt::ControlModifier);
    if (row.text != nullptr) {
      EXPECT_EQ(QGuiApplication::clipboard()->text(), row.text);
    } else {
      EXPECT_EQ(Opaque(QGuiApplication::clipboard()->image()), Surface()->Image());
    }
    EXPECT_FALSE(window->WorkerRunning());
  }
}

TEST_F(WindowKeysTest, EscapeWhenIdleDoesNothing) {
  ASSERT_NO_FATAL_FAILURE(FocusWithPointerOverPanel(Edit("Edit2")));
  const QImage picture = Surface()->Image();
  QTest::keyClick(Edit("Edit2"), Qt::Key_Escape);
  QTest::qWait(50);
  EXPECT_FALSE(window->WorkerRunning());
  EXPECT_EQ(Button1()->text(), "Darstellung");
  EXPECT_EQ(Surface()->Image(), picture);
  EXPECT_EQ(Edit("Edit2")->text(), "1");
}

// The dialog is Qt's own, in German; cancelling it saves nothing.
TEST_F(WindowKeysTest, CtrlSAnywhereOpensTheSaveDialog) {
  for (const char* focus : {"Edit2", "Liste1", "Button1"}) {
    SCOPED_TRACE(focus);
    auto* widget = Child<QWidget>(focus);
    ASSERT_NO_FATAL_FAILURE(FocusWithPointerOverPanel(widget));
    QString title;
    QString cancel;
    QObject scope;
    AnswerNextDialog(scope, [&](QWidget* dialog) {
      title = dialog->windowTitle();
      if (auto* buttons = dialog->findChild<QDialogButtonBox*>())
        cancel = buttons->button(QDialogButtonBox::Cancel)->text();
      qobject_cast<QDialog*>(dialog)->reject();
    });
    QTest::keyClick(widget, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(title, "Bild speichern");
    EXPECT_TRUE(cancel.contains("Abbrechen")) << cancel.toStdString();
  }
}

class SaveTest : public WindowTest {
 protected:
  // Chooses `name` in the save dialog that Ctrl+S opens; returns the text of
  // the message box that follows, empty when none does.
  QString SaveAs(const QString& name) {
    QString message;
    QObject scope;
    AnswerNextDialog(scope, [&, name](QWidget* dialog) {
      auto* files = qobject_cast<QFileDialog*>(dialog);
      if (files == nullptr) return;
      AnswerNextDialog(scope, [&](QWidget* box) {
        if (auto* messageBox = qobject_cast<QMessageBox*>(box)) message = messageBox->text();
        qobject_cast<QDialog*>(box)->reject();
      });
      files->selectFile(name);
      static_cast<QDialog*>(files)->accept();  // QFileDialog's, which checks the name
    });
    QTest::keyClick(Edit("Edit1"), Qt::Key_S, Qt::ControlModifier);
    QTest::qWait(100);  // lets a message box that did not come be noticed
    return message;
  }

  QTemporaryDir folder;
};

TEST_F(SaveTest, ANameWithoutExtensionGetsPng) {
  EXPECT_EQ(SaveAs(folder.filePath("bild")), "");
  const QImage written(folder.filePath("bild.png"), "PNG");
  EXPECT_EQ(Opaque(written), Surface()->Image());
}

// Qt's file dialog keeps a memory of earlier runs that changes how it takes a
// name with some other extension, so the rule itself is checked here.
TEST(SaveName, OnlyANameWithoutExtensionGetsPng) {
  const struct {
    const char* typed;
    const char* written;
  } rows[] = {{"/tmp/bild", "/tmp/bild.png"}, {"/tmp/kurve.png", "/tmp/kurve.png"},
              {"/tmp/kurve.v2", "/tmp/kurve.v2"}, {"/tmp/a.b/bild", "/tmp/a.b/bild.png"}};
  for (const auto& row : rows) EXPECT_EQ(WithPngExtension(row.typed), row.written) << row.typed;
}

// sysfs lets nobody, not even the superuser, create a file.
TEST_F(SaveTest, AFailureSaysWhyInGerman) {
  EXPECT_EQ(SaveAs("/sys/bild"),
            "Das Bild konnte nicht als \u00bb/sys/bild.png\u00ab gespeichert werden:\nKeine Berechtigung.");
}

TEST(SavePng, TheSystemsReasonInGerman) {
  QTemporaryDir folder;
  QImage image(4, 3, QImage::Format_RGB32);
  image.fill(Qt::blue);
  struct Row {
    QString path;
    QString reason;
  };
  const Row rows[] = {
      {folder.filePath("bild.png"), ""},
      {folder.filePath("fehlt/bild.png"), "Datei oder Verzeichnis nicht gefunden"},
      {folder.path(), "Ist ein Verzeichnis"},
      {"/sys/bild.png", "Keine Berechtigung"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.path.toStdString());
    EXPECT_EQ(SavePng(image, row.path), row.reason);
  }
  EXPECT_EQ(QImage(folder.filePath("bild.png"), "PNG").convertToFormat(QImage::Format_RGB32), image);
}

TEST(SavePng, OnlyANameWithoutExtensionChanges) {
  EXPECT_EQ(WithPngExtension("/tmp/bild"), "/tmp/bild.png");
  EXPECT_EQ(WithPngExtension("/tmp/bild.png"), "/tmp/bild.png");
  EXPECT_EQ(WithPngExtension("/tmp/bild.PNG"), "/tmp/bild.PNG");
  EXPECT_EQ(WithPngExtension("/tmp/a.b/bild"), "/tmp/a.b/bild.png");
}

}  // namespace
}  // namespace orvana::test
