/*
 * Offers function names in a popup below a line edit and writes the chosen one into the text. Each
 * edit by the user looks up the word that ends at the cursor and shows, refreshes or hides the
 * list; an activated row then replaces just that word. The list is built once from the language
 * reference. Both the lookup and the replacement find the word in the same way, so what was
 * matched is also what gets replaced.
 */
#include "ui/function_completion.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStandardItemModel>

#include "help/function_texts.h"
#include "help/language_reference.h"

namespace orvana {

namespace {

constexpr int NameRole = Qt::UserRole;
constexpr int LettersBeforeOffer = 2;

// One row per name, synonyms included: "WURZEL(t)   Quadratwurzel √t".
QStandardItemModel* NameModel(QObject* parent) {
  auto* model = new QStandardItemModel(parent);
  for (const HelpEntry& entry : LanguageReference()) {
    if (entry.names.empty()) continue;
    // The signature starts with the entry's key, so cutting that many characters leaves the
    // arguments: "WURZEL(t)" without its first 6 characters gives "(t)", which each synonym gets
    // behind its own name.
    const QString arguments = QString::fromStdString(entry.signature).mid(static_cast<int>(entry.key.size()));
    std::string meaning;
    for (const FunctionText& text : FunctionTexts()) {
      if (text.name == entry.key) meaning = text.meaning;
    }
    for (const std::string& name : entry.names) {
      auto* item = new QStandardItem(QString::fromStdString(name) + arguments + "   " + QString::fromStdString(meaning));
      item->setData(QString::fromStdString(name), NameRole);
      item->setEditable(false);
      model->appendRow(item);
    }
  }
  // The completer is told below that its model is sorted and relies on that to find a prefix, so
  // the rows must be ordered by the same role it completes on.
  model->setSortRole(NameRole);
  model->sort(0);
  return model;
}

// A lower-case letter ends a word, so this counts on a field that turns typed letters into
// capitals.
bool IsNameCharacter(QChar c) { return (c >= 'A' && c <= 'Z') || c.isDigit(); }

}  // namespace

FunctionCompletion::FunctionCompletion(QLineEdit* field) : QObject(field), field_(field) {
  completer_ = new QCompleter(NameModel(this), this);
  completer_->setCompletionRole(NameRole);
  completer_->setCaseSensitivity(Qt::CaseInsensitive);
  completer_->setModelSorting(QCompleter::CaseInsensitivelySortedModel);
  completer_->setCompletionMode(QCompleter::PopupCompletion);
  completer_->setMaxVisibleItems(10);
  // setWidget rather than the field's own setCompleter, which would match the whole equation and
  // replace all of it instead of the word at the cursor.
  completer_->setWidget(field);
  connect(completer_, qOverload<const QModelIndex&>(&QCompleter::activated), this,
          [this](const QModelIndex& index) { Take(index.data(NameRole).toString()); });
  connect(field, &QLineEdit::textEdited, this, [this] { Offer(false); });
  completer_->popup()->installEventFilter(this);
}

// While the list is open, Enter takes a name rather than pressing the
// window's "Darstellung", and Esc closes the list.
bool FunctionCompletion::eventFilter(QObject* watched, QEvent* event) {
  if (watched == completer_->popup() && event->type() == QEvent::ShortcutOverride) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape || key == Qt::Key_Tab) {
      // Accepting a ShortcutOverride tells Qt to deliver the key as an ordinary key press to the
      // list instead of triggering a shortcut with it.
      event->accept();
      return true;
    }
  }
  return QObject::eventFilter(watched, event);
}

QString FunctionCompletion::WordBeforeCursor() const {
  const QString text = field_->text();
  // Walks left over letters and digits, then drops leading digits, which belong to a number. In
  // "2SIN" with the cursor at 4, first runs back to 0 and on to 1, giving "SIN"; "F1" stays whole
  // and "12" gives an empty word.
  int first = field_->cursorPosition();
  while (first > 0 && IsNameCharacter(text[first - 1])) --first;
  while (first < field_->cursorPosition() && text[first].isDigit()) ++first;
  return text.mid(first, field_->cursorPosition() - first);
}

void FunctionCompletion::Offer(bool always) {
  const QString word = WordBeforeCursor();
  const bool followedByName = field_->cursorPosition() < field_->text().size() &&
                              IsNameCharacter(field_->text()[field_->cursorPosition()]);
  // An edit inside a name or with a selection brings up no list, and one shown earlier is closed.
  // Ctrl+Space skips these tests, and with an empty word it lists all names.
  if ((!always && (word.size() < LettersBeforeOffer || followedByName || field_->hasSelectedText()))) {
    completer_->popup()->hide();
    return;
  }
  completer_->setCompletionPrefix(word);
  // A name typed out in full, with no longer one starting the same way, leaves nothing to
  // complete.
  const bool onlyItself = completer_->completionCount() == 1 && completer_->currentCompletion() == word;
  if (completer_->completionCount() == 0 || (!always && onlyItself)) {
    completer_->popup()->hide();
    return;
  }
  QRect below = field_->rect();
  below.setWidth(std::max(below.width(), 320));
  completer_->complete(below);
  // The first row is preselected so that Enter takes it without an arrow key.
  completer_->popup()->setCurrentIndex(completer_->completionModel()->index(0, 0));
}

// The name replaces the letters before the cursor; "(" follows unless one
// is there already.
void FunctionCompletion::Take(const QString& name) {
  const QString word = WordBeforeCursor();
  const int cursor = field_->cursorPosition();
  const bool bracketFollows = cursor < field_->text().size() && field_->text()[cursor] == '(';
  // The insertion overwrites this selection: "2WU" becomes "2WURZEL(". For "WU(3)" with the cursor
  // after "WU", only the name is written and the cursor then steps over the existing bracket, so
  // it ends behind "(" in both cases.
  field_->setSelection(cursor - static_cast<int>(word.size()), static_cast<int>(word.size()));
  field_->insert(bracketFollows ? name : name + "(");
  if (bracketFollows) field_->cursorForward(false);
}

}  // namespace orvana
