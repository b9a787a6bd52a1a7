// The drawing's view of the window while it runs on a worker thread: the
// fields as they stood when the drawing began, and images and the step
// field's new text handed to the window's thread.
#pragma once

#include <QObject>
#include <functional>
#include <string>

#include "plot/platform.h"

namespace orvana {

class WindowPlatform : public HeadlessPlatform {
 public:
  using ImageSink = std::function<void(const QImage&)>;
  using TextSink = std::function<void(const std::string&)>;

  // The sinks run on `receiver`'s thread, queued, in the order of the calls.
  WindowPlatform(FieldValues fields, QObject* receiver, ImageSink present, TextSink setStep);

  void PresentImage(const QImage& image) override;
  void SetStepFieldText(const std::string& text) override;
  std::int64_t ReadCounter() override;

 private:
  QObject* receiver_;  // outlives the drawing
  ImageSink present_;
  TextSink setStep_;
};

}  // namespace orvana
