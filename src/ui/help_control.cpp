// "Hilfe" (F1): opens the reference, at the function whose name the
// equation field's cursor stands in. It neither reads nor changes what a
// drawing uses, so unlike the other commands it does not stop one.
#include <QApplication>
#include <QLineEdit>

#include "ui/help_window.h"
#include "ui/main_window.h"
#include "ui/text_input.h"

namespace orvana {

namespace {

// The selection, if any, becomes the argument; the cursor ends inside the
// brackets when there is none.
void InsertCall(QLineEdit* field, const QString& name) {
  const QString argument = field->selectedText();
  field->insert(name + "(" + argument + ")");
  if (argument.isEmpty()) field->cursorBackward(false);
  field->setFocus();
}

QString FunctionAtCursor(const QLineEdit* field) {
  const std::string text = ToWindows1252(field->text());
  const std::size_t cursor = ToWindows1252(field->text().left(field->cursorPosition())).size();
  return QString::fromStdString(FunctionNameAt(text, cursor));
}

}  // namespace

void TZovarar::HelpClick() {
  auto* help = findChild<HelpWindow*>();
  if (help == nullptr) {
    help = new HelpWindow(this);
    connect(help, &HelpWindow::InsertRequested, this, [this](const QString& name) {
      InsertCall(Edit1, name);
      Edit1->window()->activateWindow();
    });
  }
  if (QApplication::focusWidget() == Edit1) help->ShowEntry(FunctionAtCursor(Edit1));
  if (help->ShownKey().isEmpty()) help->ShowEntry(QString());
  help->show();
  help->raise();
  help->activateWindow();
}

}  // namespace orvana
