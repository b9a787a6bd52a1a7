/*
 * Shows the language reference as a tree of topics beside a text pane and filters it by search
 * words. The tree's current item drives the display: selecting by mouse, by key or by search
 * changes it, and its signal loads the entry's text. Items carry only an index into the window's
 * own list of entries, so that list must not change once the tree is filled. Activating a function
 * emits a signal and leaves the insertion to the receiver.
 */
#include "ui/help_window.h"

#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QTextBrowser>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace orvana {

namespace {

constexpr int EntryIndexRole = Qt::UserRole;

bool HoldsEveryWord(const HelpEntry& entry, const QStringList& words) {
  // Title and search text are joined and searched for parts of words, in any order and case, so
  // "sin" also finds "Cosinus". Without words each entry matches, which is how an empty search
  // shows everything.
  const QString text = QString::fromStdString(entry.title + " " + entry.searchText);
  for (const QString& word : words) {
    if (!text.contains(word, Qt::CaseInsensitive)) return false;
  }
  return true;
}

}  // namespace

HelpWindow::HelpWindow(QWidget* parent) : QWidget(parent, Qt::Window), entries_(LanguageReference()) {
  setWindowTitle(tr("Orvana – Hilfe"));
  search_ = new QLineEdit(this);
  search_->setPlaceholderText(tr("Suchen…"));
  search_->setClearButtonEnabled(true);
  tree_ = new QTreeWidget(this);
  tree_->setHeaderHidden(true);
  tree_->setToolTip(tr("Doppelklick auf eine Funktion fügt sie an der Schreibmarke in die Gleichung ein."));
  text_ = new QTextBrowser(this);
  auto* splitter = new QSplitter(this);
  splitter->addWidget(tree_);
  splitter->addWidget(text_);
  splitter->setSizes({230, 570});
  auto* hint = new QLabel(tr("Doppelklick auf eine Funktion fügt sie in die Gleichung ein."), this);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(search_);
  layout->addWidget(splitter, 1);
  layout->addWidget(hint);
  FillTree();
  connect(search_, &QLineEdit::textChanged, this, &HelpWindow::Search);
  connect(tree_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) { ShowItem(item); });
  connect(tree_, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) { ItemActivated(item); });
  resize(820, 560);
}

void HelpWindow::FillTree() {
  QTreeWidgetItem* group = nullptr;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    const QString topic = QString::fromStdString(entries_[i].topic);
    // A new group starts whenever the topic differs from the previous entry's, so entries of one
    // topic have to stand together in the reference; otherwise the topic would appear twice.
    if (group == nullptr || group->text(0) != topic) {
      group = new QTreeWidgetItem(tree_, {topic});
      // Without the selectable flag, a click on a heading does not select it.
      group->setFlags(Qt::ItemIsEnabled);
      QFont bold = group->font(0);
      bold.setBold(true);
      group->setFont(0, bold);
    }
    auto* item = new QTreeWidgetItem(group, {QString::fromStdString(entries_[i].title)});
    item->setData(0, EntryIndexRole, static_cast<int>(i));
    if (!entries_[i].signature.empty()) item->setToolTip(0, QString::fromStdString(entries_[i].signature));
  }
  tree_->expandAll();
}

const HelpEntry* HelpWindow::EntryOf(const QTreeWidgetItem* item) const {
  // Topic headings carry no index and give null here, which is how the other methods tell them
  // from entries.
  if (item == nullptr || !item->data(0, EntryIndexRole).isValid()) return nullptr;
  return &entries_[static_cast<std::size_t>(item->data(0, EntryIndexRole).toInt())];
}

void HelpWindow::ShowItem(QTreeWidgetItem* item) {
  if (const HelpEntry* entry = EntryOf(item)) text_->setHtml(QString::fromStdString(entry->html));
}

void HelpWindow::ItemActivated(QTreeWidgetItem* item) {
  const HelpEntry* entry = EntryOf(item);
  // Entries without names are explanatory topics and cannot be inserted. The key is sent,
  // whichever synonym led to the entry.
  if (entry != nullptr && !entry->names.empty()) emit InsertRequested(QString::fromStdString(entry->key));
}

void HelpWindow::ShowEntry(const QString& key) {
  for (QTreeWidgetItemIterator it(tree_); *it != nullptr; ++it) {
    const HelpEntry* entry = EntryOf(*it);
    if (entry == nullptr) continue;
    const bool named = std::find(entry->names.begin(), entry->names.end(), key.toStdString()) != entry->names.end();
    if (named || QString::fromStdString(entry->key) == key) {
      // Clearing the search field runs Search at once through textChanged and makes all items
      // visible again. That has to happen before the item is selected, because Search may itself
      // select the first entry.
      if ((*it)->isHidden()) search_->clear();
      tree_->setCurrentItem(*it);
      tree_->scrollToItem(*it);
      return;
    }
  }
  // Reached when the key is unknown. An entry already open stays; a window that has shown nothing
  // yet opens the first entry of the first topic, so the reference must hold at least one.
  if (tree_->currentItem() == nullptr) tree_->setCurrentItem(tree_->topLevelItem(0)->child(0));
}

QString HelpWindow::ShownKey() const {
  const HelpEntry* entry = EntryOf(tree_->currentItem());
  return entry == nullptr ? QString() : QString::fromStdString(entry->key);
}

void HelpWindow::Search(const QString& words) {
  // A call from code puts its words into the field too. setText then runs Search once more through
  // the signal, but with equal texts, so it goes no deeper.
  if (search_->text() != words) search_->setText(words);
  const QStringList parts = words.split(' ', Qt::SkipEmptyParts);
  QTreeWidgetItem* first = nullptr;
  for (int g = 0; g < tree_->topLevelItemCount(); ++g) {
    QTreeWidgetItem* group = tree_->topLevelItem(g);
    bool any = false;
    for (int c = 0; c < group->childCount(); ++c) {
      QTreeWidgetItem* item = group->child(c);
      // The children of a group are entries with an index, so EntryOf does not return null here.
      const bool shown = HoldsEveryWord(*EntryOf(item), parts);
      item->setHidden(!shown);
      any = any || shown;
      if (shown && first == nullptr) first = item;
    }
    group->setHidden(!any);
  }
  const QTreeWidgetItem* current = tree_->currentItem();
  // The entry being read stays selected as long as it matches. If nothing matches, the selection
  // and the text shown are left as they were.
  if (first != nullptr && (current == nullptr || current->isHidden())) tree_->setCurrentItem(first);
}

}  // namespace orvana
