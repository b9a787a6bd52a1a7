// What the drawing needs from whoever shows it: the window (which may run
// the drawing on a worker thread) or the command line. No widgets here.
#pragma once

#include <QImage>
#include <atomic>
#include <cstdint>
#include <string>
#include <utility>

#include "plot/draw_context.h"

namespace orvana {

// 1 while idle, 0 while a drawing runs. Any thread may store 1 to ask the
// running drawing to stop; the drawing sees it after its next event
// processing, or at once inside a slow evaluation.
extern std::atomic<std::uint8_t> DrawingIdle;

// The input fields the tracer reads; texts are Windows-1252 bytes.
enum class InputField { Equation, ParamStart, ParamEnd, ParamStep };

class Platform {
 public:
  virtual ~Platform() = default;

  // Shows a copy of the whole image with its top-left corner at (0, 0).
  // Called from the drawing's thread, so a window on another thread must
  // take a copy (QImage copies are cheap and detach on write).
  virtual void PresentImage(const QImage& image) = 0;
  // Lets pending events run; a handler may store 1 into DrawingIdle.
  virtual void ProcessPendingEvents() = 0;
  // A monotonic tick count and its ticks per second; a steady clock in
  // nanoseconds unless overridden.
  virtual std::int64_t ReadCounter();
  virtual std::int64_t CounterFrequency();

  // Told when a curve of the family begins (numbered from 1), with P and
  // the loop's end and step, for a progress display.
  virtual void CurveBegun(std::int64_t /*number*/, double /*p*/, double /*end*/, double /*step*/) {}
  // Told at a refresh, at most every half second and so only in a drawing
  // that takes longer: the share of the current pass done, from 0 to 1.
  virtual void Progressed(Sweep /*kind*/, double /*share*/) {}

  virtual std::string FieldText(InputField field) = 0;
  virtual void SetStepFieldText(const std::string& text) = 0;
  virtual bool FamilyChecked() = 0;
};

// The field contents a window starts with.
struct FieldValues {
  std::string Equation = "X*X+Y*Y-4";
  std::string ParamStart = "1";
  std::string ParamEnd = "4";
  std::string ParamStep = "1";
  bool Family = false;
};

// A platform whose fields are given up front and which has nowhere to show
// the image: the command line and the tests build on it.
class HeadlessPlatform : public Platform {
 public:
  explicit HeadlessPlatform(FieldValues fields = {}) : fields_(std::move(fields)) {}

  void PresentImage(const QImage&) override {}
  void ProcessPendingEvents() override {}
  std::string FieldText(InputField field) override;
  void SetStepFieldText(const std::string& text) override { fields_.ParamStep = text; }
  bool FamilyChecked() override { return fields_.Family; }

  const FieldValues& Fields() const { return fields_; }

 private:
  FieldValues fields_;
};

}  // namespace orvana
