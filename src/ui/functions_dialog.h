// "Funktionen und Konstanten…": the texts of the language's user functions
// F1..F5 and constants K1..K5, held by the window for the session.
#pragma once

#include <QDialog>
#include <QString>
#include <array>

#include "plot/user_definitions.h"

class QLineEdit;

namespace orvana {

// As typed; empty at the start, as the language's start state has them.
struct UserTexts {
  std::array<QString, 5> Functions;
  std::array<QString, 5> Constants;
};

UserDefinitions ToWindows1252(const UserTexts& texts);

class FunctionsDialog : public QDialog {
  Q_OBJECT

 public:
  FunctionsDialog(const UserTexts& texts, QWidget* parent);

  UserTexts Texts() const;

 private:
  std::array<QLineEdit*, 5> functions_{};
  std::array<QLineEdit*, 5> constants_{};
};

}  // namespace orvana
