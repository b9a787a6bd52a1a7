/*
 * Fills the list once from the preset table and reports picks. The delegate cuts each entry at its
 * tab for display only, so the item itself keeps name and equation together. Clicks and row
 * changes by key both end in Chosen.
 */
#include "ui/preset_list.h"

#include <QKeyEvent>
#include <QStyledItemDelegate>

#include "plot/presets.h"

namespace orvana {

namespace {

constexpr int ItemHeight = 14;

class NameOnlyDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  QString displayText(const QVariant& value, const QLocale&) const override {
    return value.toString().section(u'\t', 0, 0);
  }
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    return {QStyledItemDelegate::sizeHint(option, index).width(), ItemHeight};
  }
};

QString EntryText(const Preset& preset) {
  const auto name = QString::fromUtf8(preset.Name.data(), static_cast<qsizetype>(preset.Name.size()));
  const auto equation = QString::fromUtf8(preset.Equation.data(), static_cast<qsizetype>(preset.Equation.size()));
  return name + u'\t' + equation;
}

}  // namespace

// The table is already in the list's order; sorting here would use a
// different comparison and move entries.
PresetList::PresetList(QWidget* parent) : QListWidget(parent) {
  setItemDelegate(new NameOnlyDelegate(this));
  setUniformItemSizes(true);
  setSortingEnabled(false);
  setSelectionMode(SingleSelection);
  for (const Preset& preset : Presets) addItem(EntryText(preset));
  connect(this, &QListWidget::itemClicked, this, &PresetList::Chosen);
}

void PresetList::keyPressEvent(QKeyEvent* event) {
  // The base class moves the current row, so comparing it before and after tells a key that picked
  // another entry from one that did not: Up on the first row emits nothing.
  const int before = currentRow();
  QListWidget::keyPressEvent(event);
  if (currentRow() != before) emit Chosen();
}

}  // namespace orvana
