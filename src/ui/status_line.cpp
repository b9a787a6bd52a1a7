/*
 * Writes numbers with as many digits as the pixel size calls for and shows them in a line whose
 * three children are placed by hand. The pointer's text goes through ShowFitting, which keeps its
 * parts so that a resize can fit them again; the curve's text and the end of a drawing empty those
 * parts, so a later resize leaves the text alone. LayOut has to run after a change of the note or
 * of the bar's visibility, since no Qt layout manages the children.
 */
#include "ui/status_line.h"

#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <algorithm>
#include <cmath>

namespace orvana {

namespace {

constexpr int SignificantDigits = 15;
constexpr int MostDecimals = 17;
// Fixed point only up to these: beyond, it would be long or show zeros.
constexpr int MostFixedDecimals = 10;
constexpr double LeastFixedMagnitude = 1e10;
constexpr int MostSignificant = 17;
constexpr int Margin = 6;
constexpr int ProgressWidth = 140;

QLocale German() {
  QLocale locale(QLocale::German, QLocale::Germany);
  locale.setNumberOptions(QLocale::OmitGroupSeparator);
  return locale;
}

}  // namespace

QString GermanNumber(double value, int decimals) {
  if (std::isnan(value)) return "keine Zahl";
  if (std::isinf(value)) return value > 0 ? "\u221e" : "-\u221e";
  const QLocale locale = German();
  if (decimals < 0) return locale.toString(value, 'g', SignificantDigits);
  return locale.toString(value, 'f', decimals);
}

// One decimal more than the step's magnitude needs: for 0.02, -log10 is about 1.7, rounded up to
// 2, plus 1 gives 3. A step of 100 gives -2 + 1 and is raised to 0.
int DecimalsFor(double step) {
  // Written as a negation so that a NaN step, which compares false, also ends here.
  if (!(step > 0) || !std::isfinite(step)) return 0;
  return std::clamp(static_cast<int>(std::ceil(-std::log10(step))) + 1, 0, MostDecimals);
}

QString CoordinateNumber(double value, double step) {
  // Zero has no logarithm to count digits from.
  if (!std::isfinite(value) || value == 0) return GermanNumber(value);
  const int decimals = DecimalsFor(step);
  if (decimals <= MostFixedDecimals && std::abs(value) < LeastFixedMagnitude) return GermanNumber(value, decimals);
  // An unusable step gets 0 decimals above, so it comes this far only with magnitudes from 1e10
  // up; the value then stands in for it and digits becomes 2.
  const double resolution = std::isfinite(step) && step > 0 ? step : std::abs(value);
  // Powers of ten from the value down to the step, plus 2: 1.2345e-21 with a step of 2e-25 gives
  // -21 + 25 + 2 = 6 digits. The 'e' format counts only those after the comma, hence the - 1
  // below.
  const int digits = static_cast<int>(std::floor(std::log10(std::abs(value))) - std::floor(std::log10(resolution))) + 2;
  return German().toString(value, 'e', std::clamp(digits, 1, MostSignificant) - 1);
}

StatusLine::StatusLine(QWidget* parent) : QFrame(parent) {
  setObjectName("StatusLine");
  text_ = new QLabel(this);
  text_->setObjectName("StatusText");
  progress_ = new QProgressBar(this);
  progress_->setObjectName("StatusProgress");
  progress_->setRange(0, 1000);
  progress_->setTextVisible(true);
  progress_->hide();
  verified_ = new QLabel(this);
  verified_->setObjectName("StatusVerified");
  verified_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  LayOut();
}

void StatusLine::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  LayOut();
  // Fitted from the kept parts rather than the shown text, so parts left out of a narrow line
  // return when it widens.
  if (!parts_.isEmpty()) ShowFitting(parts_);
}

// From the right: the verified drawing's note as wide as its text, the bar
// while a drawing runs, and the text in all that is left.
void StatusLine::LayOut() {
  const int noteWidth = verified_->text().isEmpty() ? 0 : verified_->fontMetrics().horizontalAdvance(verified_->text());
  const int noteLeft = width() - Margin - noteWidth;
  verified_->setGeometry(noteLeft, 3, noteWidth, 18);
  const int barLeft = noteLeft - (noteWidth > 0 ? Margin : 0) - ProgressWidth;
  progress_->setGeometry(barLeft, 5, ProgressWidth, 16);
  // isHidden asks for the bar's own state; isVisible would also be false while the window is not
  // on screen.
  const int textRight = progress_->isHidden() ? noteLeft - (noteWidth > 0 ? Margin : 0) : barLeft - Margin;
  text_->setGeometry(Margin, 3, std::max(0, textRight - Margin), 18);
}

void StatusLine::ShowPointer(double x, double y, double step, double value, int error, double p) {
  ShowFitting({QString("X = %1").arg(CoordinateNumber(x, step)), QString("Y = %1").arg(CoordinateNumber(y, step)),
               QString("F = %1 (Fehler %2)").arg(GermanNumber(value)).arg(error),
               QString("P = %1").arg(GermanNumber(p))});
}

void StatusLine::ShowFitting(const QStringList& parts) {
  parts_ = parts;
  const QFontMetrics metrics = text_->fontMetrics();
  const auto fits = [&](const QString& text) { return metrics.horizontalAdvance(text) <= text_->width(); };
  QString text = parts.join("   ");
  setToolTip(text);
  for (const char* gap : {"  ", " "}) {
    if (fits(text)) break;
    text = parts.join(gap);
  }
  // Four parts that do not fit even with single spaces are tried as three, two and one. The first
  // part stays even if it is too wide.
  for (qsizetype kept = parts.size() - 1; kept > 0 && !fits(text); --kept) text = parts.first(kept).join(" ");
  text_->setText(text);
}

void StatusLine::ClearPointer() {
  // While the bar shows, the text is the drawing's, and the pointer must not erase it.
  if (!progress_->isHidden()) return;
  parts_.clear();
  text_->clear();
  setToolTip({});
}

void StatusLine::ShowCurve(std::int64_t number, std::int64_t total, double p) {
  parts_.clear();
  // The larger of the two keeps the line from reading "Kurve 8 von 7" when the total was counted
  // lower.
  text_->setText(QString("Kurve %1 von %2, P = %3").arg(number).arg(std::max(number, total)).arg(GermanNumber(p)));
  progress_->setValue(0);
}

// The row pass follows the column pass over the same picture; the tiles of
// a verified drawing cover it once.
void StatusLine::ShowProgress(Sweep kind, double share) {
  // Indexed by the enumerator's value, so the order here must follow Sweep's.
  const char* passes[] = {QT_TRANSLATE_NOOP("StatusLine", "Spalten"), QT_TRANSLATE_NOOP("StatusLine", "Zeilen"),
                          QT_TRANSLATE_NOOP("StatusLine", "Felder")};
  progress_->setFormat(tr(passes[static_cast<int>(kind)]) + " %p %");
  progress_->setValue(static_cast<int>(std::clamp(share, 0.0, 1.0) * progress_->maximum()));
  if (progress_->isHidden()) {
    progress_->show();
    LayOut();
  }
}

void StatusLine::DrawingEnded() {
  progress_->hide();
  parts_.clear();
  text_->clear();
  setToolTip({});
  LayOut();
}

void StatusLine::ShowVerified(bool on) {
  verified_->setText(on ? "Gepr\u00fcfte Darstellung" : QString());
  LayOut();
}

QString StatusLine::Text() const { return text_->text(); }

QString StatusLine::ProgressText() const {
  if (progress_->isHidden()) return {};
  return progress_->text();
}

}  // namespace orvana
