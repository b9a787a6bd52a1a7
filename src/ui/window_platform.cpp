#include "ui/window_platform.h"

namespace orvana {

WindowPlatform::WindowPlatform(FieldValues fields, QObject* receiver, ImageSink present, TextSink setStep)
    : HeadlessPlatform(std::move(fields)),
      receiver_(receiver),
      present_(std::move(present)),
      setStep_(std::move(setStep)) {}

// The copy shares the pixels until the tracer writes its next mark.
void WindowPlatform::PresentImage(const QImage& image) {
  QMetaObject::invokeMethod(receiver_, [sink = present_, image] { sink(image); }, Qt::QueuedConnection);
}

void WindowPlatform::SetStepFieldText(const std::string& text) {
  HeadlessPlatform::SetStepFieldText(text);
  QMetaObject::invokeMethod(receiver_, [sink = setStep_, text] { sink(text); }, Qt::QueuedConnection);
}

// The window's events run on their own thread, so a stop request can come at
// any moment; letting the half second pass at once makes the tracer see it
// after the current column or row rather than up to half a second later.
std::int64_t WindowPlatform::ReadCounter() {
  const std::int64_t now = Platform::ReadCounter();
  return DrawingIdle.load() != 0 ? now + CounterFrequency() : now;
}

}  // namespace orvana
