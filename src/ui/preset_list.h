// The list of preset curves: each entry holds "name<tab>equation", of which
// only the name shows.
#pragma once

#include <QListWidget>

namespace orvana {

class PresetList : public QListWidget {
  Q_OBJECT

 public:
  explicit PresetList(QWidget* parent);

 signals:
  // The user picked an entry, with the mouse or with a key; a selection
  // made by the program does not count.
  void Chosen();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace orvana
