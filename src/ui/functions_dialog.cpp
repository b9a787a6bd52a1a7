/*
 * Shows the user's functions and constants as two columns of text fields and hands the edited
 * texts back. The texts go in through the constructor and come out through Texts, unchecked in
 * both directions; a separate conversion turns them into the byte strings the interpreter's
 * definitions hold. Array index, grid row and the number in a field's name go together: index 0 is
 * row 0 and F1 or K1.
 */
#include "ui/functions_dialog.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include "ui/text_input.h"

namespace orvana {

namespace {

constexpr int FunctionFieldWidth = 320;
constexpr int ConstantFieldWidth = 120;

// The caller passes in a new field, so it decides on the kind of line edit. Label and field have
// no parent yet; the grid hands them to the dialog it lays out, which then owns them.
QLineEdit* AddField(QGridLayout* grid, int row, int column, const QString& name, const QString& text, int width,
                    QLineEdit* field) {
  auto* label = new QLabel(name + " =");
  field->setText(text);
  field->setObjectName(name);
  field->setMinimumWidth(width);
  label->setBuddy(field);
  grid->addWidget(label, row, column);
  grid->addWidget(field, row, column + 1);
  return field;
}

}  // namespace

UserDefinitions ToWindows1252(const UserTexts& texts) {
  UserDefinitions definitions;
  // Calls the overload for a single text from text_input.h, not this function again.
  for (std::size_t i = 0; i < texts.Functions.size(); ++i) definitions.Functions[i] = ToWindows1252(texts.Functions[i]);
  for (std::size_t i = 0; i < texts.Constants.size(); ++i) definitions.Constants[i] = ToWindows1252(texts.Constants[i]);
  return definitions;
}

// The functions' fields come first, so the focus runs down F1..F5, then
// K1..K5.
FunctionsDialog::FunctionsDialog(const UserTexts& texts, QWidget* parent) : QDialog(parent) {
  setObjectName("FunctionsDialog");
  setWindowTitle("Funktionen und Konstanten");
  auto* grid = new QGridLayout(this);
  for (std::size_t i = 0; i < functions_.size(); ++i) {
    const int row = static_cast<int>(i);
    functions_[i] = AddField(grid, row, 0, QString("F%1").arg(row + 1), texts.Functions[i], FunctionFieldWidth,
                             new CapitalsField);
  }
  for (std::size_t i = 0; i < constants_.size(); ++i) {
    const int row = static_cast<int>(i);
    // Columns 0 and 1 hold the functions and 2 is the gap, so label and field land in 3 and 4.
    constants_[i] = AddField(grid, row, 3, QString("K%1").arg(row + 1), texts.Constants[i], ConstantFieldWidth,
                             new QLineEdit);
  }
  grid->setColumnMinimumWidth(2, 16);  // between the two groups
  // Rows 5 and 6 lie right below the five fields of each group; larger arrays would run into them.
  grid->addWidget(new QLabel("Die Texte gelten ab der n\u00e4chsten Darstellung."), 5, 0, 1, 5);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  grid->addWidget(buttons, 6, 0, 1, 5);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  functions_[0]->setFocus();
}

// Reads the fields as they stand, even after Cancel, so the caller has to look at the dialog's
// result before it uses them.
UserTexts FunctionsDialog::Texts() const {
  UserTexts texts;
  for (std::size_t i = 0; i < functions_.size(); ++i) texts.Functions[i] = functions_[i]->text();
  for (std::size_t i = 0; i < constants_.size(); ++i) texts.Constants[i] = constants_[i]->text();
  return texts;
}

}  // namespace orvana
