// P live: the slider draws the family's curve at its position, and
// "Abspielen" walks it from the start to the end and back.
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QTimer>
#include <algorithm>

#include "plot/platform.h"
#include "ui/main_window.h"

namespace orvana {

namespace {

// An animation shows at most 25 pictures a second, however fast they draw.
constexpr int FrameMs = 40;

}  // namespace

// A move stops a running drawing; the position last moved to is drawn once
// the drawing has returned, however many moves came meanwhile.
void TZovarar::SliderChanged(int index) {
  sliderPending_ = index;
  if (DrawingIdle.load() == 0) StopRequest();
  DrawSliderPosition();
}

void TZovarar::DrawSliderPosition() {
  if (!sliderPending_) return;
  if (WorkerRunning()) {
    if (!sliderDeferred_) {
      sliderDeferred_ = true;
      deferred_.push_back([this] {
        sliderDeferred_ = false;
        DrawSliderPosition();
      });
    }
    return;
  }
  const auto index = static_cast<std::size_t>(*sliderPending_);
  sliderPending_.reset();
  if (index < sliderValues_.size()) StartDrawingNow(sliderValues_[index]);
}

// A new family keeps the slider where it was, as far as it reaches.
void TZovarar::SetSliderValues(const std::vector<double>& values) {
  sliderValues_ = values;
  const QSignalBlocker quiet(Slider);
  Slider->setRange(0, static_cast<int>(values.size()) - 1);
}

// While P plays, "Anhalten" is a stop request like every other handler,
// also in the pause between two pictures.
void TZovarar::PlayClick() {
  if (Busy([this] { PlayClick(); })) return;
  if (sliderValues_.size() < 2) return;
  playing_ = true;
  PlayButton->setText("Anhalten");
  AdvanceAnimation();
}

// The next picture follows the last one as soon as it is drawn, but not
// sooner than a frame's time after the last one began.
void TZovarar::QueueNextFrame() {
  const qint64 waited = frameClock_.isValid() ? frameClock_.elapsed() : FrameMs;
  frameClock_.start();
  QTimer::singleShot(std::max<qint64>(0, FrameMs - waited), this, [this] {
    if (playing_ && DrawingIdle.load() != 0 && !WorkerRunning()) AdvanceAnimation();
  });
}

// Start to end and back, turning at each end.
void TZovarar::AdvanceAnimation() {
  const int last = Slider->maximum();
  int next = Slider->value() + playDirection_;
  if (next < 0 || next > last) {
    playDirection_ = -playDirection_;
    next = Slider->value() + playDirection_;
  }
  {
    const QSignalBlocker quiet(Slider);
    Slider->setValue(std::clamp(next, 0, last));
  }
  sliderPending_ = Slider->value();
  DrawSliderPosition();
}

void TZovarar::StopPlaying() {
  if (!playing_) return;
  playing_ = false;
  PlayButton->setText("Abspielen");
}

}  // namespace orvana
