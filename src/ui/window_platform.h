// The drawing's view of the window while it runs on a worker thread: the
// fields as they stood when the drawing began, and images, the step field's
// new text and the drawing's progress handed to the window's thread.
#pragma once

#include <QObject>
#include <functional>
#include <string>

#include "plot/platform.h"

namespace orvana {

// Each runs on the receiver's thread, queued, in the order of the calls.
struct WindowSinks {
  std::function<void(const QImage&)> Present;
  std::function<void(const std::string&)> SetStep;
  std::function<void(std::int64_t number, double p, double end, double step)> CurveBegun;
  std::function<void(Sweep kind, double share)> Progressed;
};

class WindowPlatform : public HeadlessPlatform {
 public:
  WindowPlatform(FieldValues fields, QObject* receiver, WindowSinks sinks);

  void PresentImage(const QImage& image) override;
  void SetStepFieldText(const std::string& text) override;
  void CurveBegun(std::int64_t number, double p, double end, double step) override;
  void Progressed(Sweep kind, double share) override;
  std::int64_t ReadCounter() override;

 private:
  QObject* receiver_;  // outlives the drawing
  WindowSinks sinks_;
};

}  // namespace orvana
