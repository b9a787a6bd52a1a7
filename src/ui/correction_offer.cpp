/*
 * Shows a hint below an input field that explains a correction and, where there is a corrected
 * text, offers to put it in. Follow is the way in: given the current correction or none, it fills,
 * places and shows the panel or hides it. Take writes the corrected text into the field and emits
 * Taken, while Dismiss hides the panel and remembers the explanation so that Follow does not bring
 * the same one straight back.
 */
#include "ui/correction_offer.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace orvana {

namespace {

constexpr int PanelMargin = 6;
constexpr int MinimumWidth = 200;
const QColor OfferBackground(0xFF, 0xF8, 0xD0);

}  // namespace

// The parent is the field's window, not its panel, so the frame can lie over neighbouring widgets;
// it belongs to no layout and Place positions it by hand.
CorrectionOffer::CorrectionOffer(QLineEdit* field) : QFrame(field->window()), field_(field) {
  setObjectName("CorrectionOffer");
  setFrameShape(QFrame::Box);
  setAutoFillBackground(true);
  QPalette look = palette();
  look.setColor(QPalette::Window, OfferBackground);
  setPalette(look);
  text_ = new QLabel(this);
  text_->setWordWrap(true);
  take_ = new QPushButton(tr("&Übernehmen"), this);
  // Without a focus policy a click leaves the keyboard focus in the field.
  take_->setFocusPolicy(Qt::NoFocus);
  take_->setToolTip(tr("Die verbesserte Gleichung übernehmen (Alt+Ü); Strg+Z macht es rückgängig."));
  auto* close = new QToolButton(this);
  close->setText(QStringLiteral("×"));
  close->setAutoRaise(true);
  close->setFocusPolicy(Qt::NoFocus);
  close->setToolTip(tr("Hinweis schließen"));
  auto* top = new QHBoxLayout;
  top->addWidget(text_, 1);
  top->addWidget(close, 0, Qt::AlignTop);
  auto* bottom = new QHBoxLayout;
  bottom->addStretch(1);
  bottom->addWidget(take_);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 4, 4, 4);
  layout->setSpacing(2);
  layout->addLayout(top);
  layout->addLayout(bottom);
  connect(take_, &QPushButton::clicked, this, &CorrectionOffer::Take);
  connect(close, &QToolButton::clicked, this, &CorrectionOffer::Dismiss);
  hide();
}

void CorrectionOffer::Follow(const std::optional<Correction>& correction) {
  const QString explanation = correction ? QString::fromStdString(correction->explanation) : QString();
  // A dismissal lasts while the same explanation keeps coming. A different one, or no correction
  // at all, clears it, and the old hint may then appear again.
  if (explanation != dismissed_) dismissed_.clear();
  if (!correction || explanation == dismissed_) {
    hide();
    return;
  }
  explanation_ = explanation;
  corrected_ = QString::fromStdString(correction->corrected);
  text_->setText(corrected_.isEmpty() ? explanation : explanation + "\n" + tr("Gemeint: %1").arg(corrected_));
  take_->setVisible(!corrected_.isEmpty());
  Place();
  show();
  raise();
}

// Across the field's panel, below the field, as high as the text needs.
void CorrectionOffer::Place() {
  const QWidget* panel = field_->parentWidget();
  const int top = field_->mapTo(parentWidget(), QPoint(0, field_->height() + 2)).y();
  const int left = panel->mapTo(parentWidget(), QPoint(PanelMargin, 0)).x();
  // A panel 180 wide leaves 180 - 12 = 168, which is raised to 200.
  const int width = std::max(panel->width() - 2 * PanelMargin, MinimumWidth);
  // The label wraps its words, so the height follows from the width and has to be asked for after
  // the width is settled.
  setFixedSize(width, layout()->totalHeightForWidth(width));
  move(left, top);
}

// One step for Ctrl+Z: the whole text is selected and replaced.
void CorrectionOffer::Take() {
  if (corrected_.isEmpty() || !isVisible()) return;
  // A copy, because insert makes the field signal its change, and a Follow called in response
  // would overwrite corrected_ in the middle of the insertion.
  const QString corrected = corrected_;
  field_->selectAll();
  field_->insert(corrected);
  field_->setFocus();
  emit Taken();
}

QString CorrectionOffer::Explanation() const { return isVisible() ? text_->text() : QString(); }

void CorrectionOffer::Dismiss() {
  dismissed_ = explanation_;
  hide();
}

}  // namespace orvana
