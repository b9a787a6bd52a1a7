// "Hilfe": the language reference in a window of its own, searchable; a
// double-click on a function asks for it to be put into the equation.
#pragma once

#include <QWidget>
#include <vector>

#include "help/language_reference.h"

class QLineEdit;
class QTextBrowser;
class QTreeWidget;
class QTreeWidgetItem;

namespace orvana {

class HelpWindow : public QWidget {
  Q_OBJECT

 public:
  explicit HelpWindow(QWidget* parent);

  // Shows the entry of a function name or topic title; an unknown key keeps
  // the entry shown.
  void ShowEntry(const QString& key);
  QString ShownKey() const;
  // Shows only the entries whose names or words hold every word of `words`.
  void Search(const QString& words);
  QTreeWidget* Entries() const { return tree_; }

 signals:
  // "SIN": a function to be put into the equation at its cursor.
  void InsertRequested(const QString& name);

 private:
  void FillTree();
  void ShowItem(QTreeWidgetItem* item);
  void ItemActivated(QTreeWidgetItem* item);
  const HelpEntry* EntryOf(const QTreeWidgetItem* item) const;

  std::vector<HelpEntry> entries_;
  QLineEdit* search_ = nullptr;
  QTreeWidget* tree_ = nullptr;
  QTextBrowser* text_ = nullptr;
};

}  // namespace orvana
