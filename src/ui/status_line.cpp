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

int DecimalsFor(double step) {
  if (!(step > 0) || !std::isfinite(step)) return 0;
  return std::clamp(static_cast<int>(std::ceil(-std::log10(step))) + 1, 0, MostDecimals);
}

StatusLine::StatusLine(QWidget* parent) : QFrame(parent) {
  setObjectName("StatusLine");
  text_ = new QLabel(this);
  text_->setObjectName("StatusText");
  text_->setGeometry(6, 3, 480, 18);
  progress_ = new QProgressBar(this);
  progress_->setObjectName("StatusProgress");
  progress_->setGeometry(492, 5, 110, 16);
  progress_->setRange(0, 1000);
  progress_->setTextVisible(false);
  progress_->hide();
  verified_ = new QLabel(this);
  verified_->setObjectName("StatusVerified");
  verified_->setGeometry(606, 3, 143, 18);
  verified_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

void StatusLine::ShowPointer(double x, double y, int decimals, double value, int error, double p) {
  text_->setText(QString("X = %1   Y = %2   F = %3 (Fehler %4)   P = %5")
                     .arg(GermanNumber(x, decimals), GermanNumber(y, decimals), GermanNumber(value))
                     .arg(error)
                     .arg(GermanNumber(p)));
}

void StatusLine::ClearPointer() {
  if (progress_->isHidden()) text_->clear();
}

void StatusLine::ShowCurve(std::int64_t number, std::int64_t total, double p) {
  text_->setText(QString("Kurve %1 von %2, P = %3").arg(number).arg(std::max(number, total)).arg(GermanNumber(p)));
  progress_->setValue(0);
}

// The row pass follows the column pass over the same picture; the tiles of
// a verified drawing cover it once.
void StatusLine::ShowProgress(Sweep kind, double share) {
  const char* passes[] = {"Spalten", "Zeilen", "Felder"};
  pass_ = passes[static_cast<int>(kind)];
  progress_->setValue(static_cast<int>(std::clamp(share, 0.0, 1.0) * progress_->maximum()));
  progress_->show();
}

void StatusLine::DrawingEnded() {
  progress_->hide();
  text_->clear();
}

void StatusLine::ShowVerified(bool on) { verified_->setText(on ? "Gepr\u00fcfte Darstellung" : QString()); }

QString StatusLine::Text() const { return text_->text(); }

QString StatusLine::ProgressText() const {
  if (progress_->isHidden()) return {};
  return QString("%1 %2 %").arg(pass_).arg(progress_->value() / 10);
}

}  // namespace orvana
