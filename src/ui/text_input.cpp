/*
 * Turns text into capitals on its way into a field. Key, input method and drop events are copied
 * with capital text, the copy goes to QLineEdit, and its outcome is carried back to the original
 * event; pastes by key or menu go through PasteCapitals instead. All these paths and the validator
 * share UpperCaseLetters, so the validator finds nothing left to change.
 */
#include "ui/text_input.h"

#include <QContextMenuEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QLocale>
#include <QMenu>
#include <QMimeData>
#include <QToolTip>
#include <algorithm>

#include "interp/text_encoding.h"

namespace orvana {

std::string ToWindows1252(const QString& text) {
  return Utf8ToWindows1252(text.toUtf8().toStdString());
}

QString FromWindows1252(const std::string& text) {
  return QString::fromStdString(Windows1252ToUtf8(text));
}

namespace {

// "?" is also the mark for a character without a code, so a real question mark is let through
// before the comparison.
bool HasWindows1252Code(QChar ch) { return ch == u'?' || ToWindows1252(QString(ch)) != "?"; }

}  // namespace

QString UpperCaseLetters(const QString& text) {
  QString result = text;
  for (QChar& ch : result) {
    // The one-character mapping: QString::toUpper would turn "ß" into "SS".
    const QChar upper = ch.toUpper();
    // The capital of "µ" is the Greek letter Mu, which has no Windows-1252 code, so "µ" is kept.
    if (upper != ch && HasWindows1252Code(upper)) ch = upper;
  }
  return result;
}

QValidator::State UpperCaseValidator::validate(QString& input, int&) const {
  input = UpperCaseLetters(input);
  return Acceptable;
}

CapitalsField::CapitalsField(QWidget* parent) : QLineEdit(parent) { setValidator(new UpperCaseValidator(this)); }

void CapitalsField::PasteCapitals(QClipboard::Mode mode) {
  if (isReadOnly()) return;
  QString text = UpperCaseLetters(QGuiApplication::clipboard()->text(mode));
  // The paste replaces the selection, so selected characters count as room: a limit of 10 with 8
  // characters, 3 of them selected, leaves 10 - (8 - 3) = 5.
  const qsizetype room = maxLength() - (this->text().size() - selectedText().size());
  if (text.size() > room) {
    text.truncate(std::max<qsizetype>(room, 0));
    const QString message = tr("Der eingefügte Text wurde gekürzt: das Feld fasst höchstens %1 Zeichen.")
                                .arg(QLocale(QLocale::German).toString(maxLength()));
    QToolTip::showText(mapToGlobal(QPoint(0, height())), message, this);
    emit PasteCut(message);
  }
  // With a selection, even an empty text is inserted, which deletes what was selected.
  if (!text.isEmpty() || hasSelectedText()) insert(text);
}

void CapitalsField::keyPressEvent(QKeyEvent* event) {
  if (event->matches(QKeySequence::Paste)) {
    PasteCapitals();
    return;
  }
  const QString upper = UpperCaseLetters(event->text());
  if (upper == event->text()) {
    QLineEdit::keyPressEvent(event);
    return;
  }
  QKeyEvent capital(event->type(), event->key(), event->modifiers(), upper, event->isAutoRepeat(),
                    static_cast<quint16>(event->count()));
  QLineEdit::keyPressEvent(&capital);
  // Qt looks at the original event to decide whether the key goes on to the parent widget.
  event->setAccepted(capital.isAccepted());
}

void CapitalsField::inputMethodEvent(QInputMethodEvent* event) {
  // The preedit text stays as typed; only the committed text enters the field's contents.
  QInputMethodEvent capital(event->preeditString(), event->attributes());
  capital.setCommitString(UpperCaseLetters(event->commitString()), event->replacementStart(),
                          event->replacementLength());
  QLineEdit::inputMethodEvent(&capital);
  event->setAccepted(capital.isAccepted());
}

void CapitalsField::dropEvent(QDropEvent* event) {
  if (!event->mimeData()->hasText()) {
    QLineEdit::dropEvent(event);
    return;
  }
  QMimeData capitals;
  capitals.setText(UpperCaseLetters(event->mimeData()->text()));
  QDropEvent capital(event->position(), event->possibleActions(), &capitals, event->buttons(), event->modifiers());
  capital.setDropAction(event->proposedAction());
  QLineEdit::dropEvent(&capital);
  // The drag's source learns from the original event whether its text was copied or moved.
  event->setDropAction(capital.dropAction());
  event->setAccepted(capital.isAccepted());
}

// The menu's "Einfügen" pastes in capitals as the key does.
void CapitalsField::contextMenuEvent(QContextMenuEvent* event) {
  QMenu* menu = createStandardContextMenu();
  menu->setAttribute(Qt::WA_DeleteOnClose);
  if (QAction* paste = menu->findChild<QAction*>("edit-paste")) {
    // Left connected, the entry's own slot would paste the text a second time.
    disconnect(paste, &QAction::triggered, nullptr, nullptr);
    connect(paste, &QAction::triggered, this, [this] { PasteCapitals(); });
  }
  menu->popup(event->globalPos());
}

}  // namespace orvana
