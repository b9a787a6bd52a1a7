#include "ui/window_platform.h"

namespace orvana {

WindowPlatform::WindowPlatform(FieldValues fields, QObject* receiver, WindowSinks sinks)
    : HeadlessPlatform(std::move(fields)), receiver_(receiver), sinks_(std::move(sinks)) {}

// The copy shares the pixels until the tracer writes its next mark.
void WindowPlatform::PresentImage(const QImage& image) {
  QMetaObject::invokeMethod(receiver_, [sink = sinks_.Present, image] { sink(image); }, Qt::QueuedConnection);
}

void WindowPlatform::SetStepFieldText(const std::string& text) {
  HeadlessPlatform::SetStepFieldText(text);
  QMetaObject::invokeMethod(receiver_, [sink = sinks_.SetStep, text] { sink(text); }, Qt::QueuedConnection);
}

void WindowPlatform::CurveBegun(std::int64_t number, double p, double end, double step) {
  QMetaObject::invokeMethod(
      receiver_, [sink = sinks_.CurveBegun, number, p, end, step] { sink(number, p, end, step); },
      Qt::QueuedConnection);
}

void WindowPlatform::Progressed(Sweep kind, double share) {
  QMetaObject::invokeMethod(receiver_, [sink = sinks_.Progressed, kind, share] { sink(kind, share); },
                            Qt::QueuedConnection);
}

// The window's events run on their own thread, so a stop request can come at
// any moment; letting the half second pass at once makes the tracer see it
// after the current column or row rather than up to half a second later.
std::int64_t WindowPlatform::ReadCounter() {
  const std::int64_t now = Platform::ReadCounter();
  return DrawingIdle.load() != 0 ? now + CounterFrequency() : now;
}

}  // namespace orvana
