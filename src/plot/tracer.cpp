#include "plot/tracer.h"

#include <algorithm>

#include "interp/fktint.h"
#include "plot/platform.h"
#include "plot/viewport.h"

namespace orvana {

namespace {

constexpr QRgb CurveColour = qRgb(0, 0, 255);

// Points the interpreter at DrawingIdle for the tracer's lifetime, so a stop
// request also ends an evaluation that would otherwise run for seconds.
class InterruptBinding {
 public:
  explicit InterruptBinding(InterpreterGlobals& g) : g_(g), previous_(g.Interrupt) {
    g_.Interrupt = &DrawingIdle;
  }
  ~InterruptBinding() { g_.Interrupt = previous_; }
  InterruptBinding(const InterruptBinding&) = delete;
  InterruptBinding& operator=(const InterruptBinding&) = delete;

 private:
  InterpreterGlobals& g_;
  const std::atomic<std::uint8_t>* previous_;
};

class Tracer {
 public:
  Tracer(QImage& image, DrawContext& context)
      : image_(image), context_(context), window_(context.Window), g_(Globals()) {}

  void Run();
  TraceSummary& Summary() { return summary_; }

 private:
  bool ReadInputs();
  bool ColumnPass();
  bool RowPass();
  int SignAt(double x);
  int SignAtRow(double x, std::int32_t r);
  void Mark(std::int32_t c, std::int32_t r);
  void Widen(std::int32_t c, std::int32_t r);
  bool StopRequested();

  // Sample coordinates are stored values, rounded once from long double.
  double SampleX(std::int32_t c) const { return c * static_cast<long double>(dx_) + ViewXMin; }
  double SampleY(std::int32_t r) const { return ViewYMax - r * static_cast<long double>(dy_); }

  QImage& image_;
  DrawContext& context_;
  Platform& window_;
  InterpreterGlobals& g_;
  std::string text_;
  double end_ = 0;
  double dx_ = 0;
  double dy_ = 0;
  std::int32_t width_ = 0;
  std::int32_t height_ = 0;
  TraceSummary summary_;
};

// The fields are expressions that may use P, so the order of reading is
// part of their meaning: the start sees the previous P, the end and the
// step see the start.
bool Tracer::ReadInputs() {
  text_ = window_.FieldText(InputField::Equation);
  g_.ParamP = ReadNumberField(window_.FieldText(InputField::ParamStart));
  end_ = ReadNumberField(window_.FieldText(InputField::ParamEnd));
  summary_.Step = ReadNumberField(window_.FieldText(InputField::ParamStep));
  if (summary_.Step < 0.01L) {
    summary_.Step = 0.1;
    window_.SetStepFieldText("0.1");
  }
  if (!window_.FamilyChecked()) end_ = g_.ParamP;
  width_ = image_.width();
  height_ = image_.height();
  dx_ = static_cast<long double>(ViewXRange) / width_;
  dy_ = static_cast<long double>(ViewYRange) / height_;
  return !text_.empty();
}

void Tracer::Run() {
  if (!ReadInputs()) return;
  // No function name contains Y, so this reaches only the variable.
  std::replace(text_.begin(), text_.end(), 'Y', 'Q');
  do {
    window_.CurveBegun(++summary_.Curves, g_.ParamP, end_, summary_.Step);
    summary_.LastHitBox = HitBox{};
    if (!ColumnPass() || !RowPass()) {
      summary_.Stopped = true;
      return;
    }
    g_.ParamP = static_cast<long double>(g_.ParamP) + summary_.Step;
  } while (g_.ParamP <= end_);
}

int Tracer::SignAt(double x) {
  ++summary_.Evaluations;
  return EvalExpression(text_, x) >= 0 ? 1 : -1;
}

int Tracer::SignAtRow(double x, std::int32_t r) {
  g_.VarQ = SampleY(r);
  return SignAt(x);
}

void Tracer::Mark(std::int32_t c, std::int32_t r) {
  if (image_.valid(c - 1, r - 1)) image_.setPixel(c - 1, r - 1, CurveColour);
}

void Tracer::Widen(std::int32_t c, std::int32_t r) {
  HitBox& box = summary_.LastHitBox;
  box.MinColumn = std::min(c, box.MinColumn);
  box.MinRow = std::min(r, box.MinRow);
  box.MaxColumn = std::max(c, box.MaxColumn);
  box.MaxRow = std::max(r, box.MaxRow);
}

// Every third row, each sign change refined to the first of the three rows
// whose sign differs. The next sample is three rows below the refined row,
// and Prev keeps the sign of the coarse sample: both shape the marks.
bool Tracer::ColumnPass() {
  for (std::int32_t c = 1; c <= width_; ++c) {
    const double x = SampleX(c);
    int prev = 0;
    for (std::int32_t r = 1; r <= height_; r += 3) {
      const int sign = SignAtRow(x, r);
      if (prev != 0 && sign != prev) {
        if (SignAtRow(x, r - 2) != prev) {
          r -= 2;
        } else if (SignAtRow(x, r - 1) != prev) {
          r -= 1;
        }
        Mark(c, r);
        Widen(c, r);
      }
      prev = sign;
    }
    if (StopRequested()) return false;
  }
  return true;
}

// Full resolution inside the column pass's box, enlarged by 10, to catch the
// nearly vertical parts a column misses.
bool Tracer::RowPass() {
  const HitBox box = summary_.LastHitBox;
  for (std::int32_t r = box.MinRow - 10; r <= box.MaxRow + 10; ++r) {
    g_.VarQ = SampleY(r);
    int prev = 0;
    for (std::int32_t c = box.MinColumn - 10; c <= box.MaxColumn + 10; ++c) {
      const int sign = SignAt(SampleX(c));
      if (prev != 0 && sign != prev) Mark(c, r);
      prev = sign;
    }
    if (StopRequested()) return false;
  }
  return true;
}

bool Tracer::StopRequested() {
  const std::int64_t now = window_.ReadCounter();
  if (now - context_.LastRefresh <= context_.RefreshInterval) return false;
  window_.ProcessPendingEvents();
  if (DrawingIdle.load() != 0) return true;
  window_.PresentImage(image_);
  context_.LastRefresh = now;
  return false;
}

}  // namespace

double ReadNumberField(std::string text) {
  for (char& ch : text) {
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    if (ch == ',') ch = '.';
  }
  InterpreterGlobals& g = Globals();
  g.EvalError = 0;
  const double value = EvalExpression(text, 1.0);
  return g.EvalError != 0 ? 0.0 : value;
}

TraceSummary TraceCurves(QImage& image, DrawContext& context) {
  Tracer tracer(image, context);
  InterruptBinding binding(Globals());
  try {
    tracer.Run();
  } catch (const EvaluationInterrupted&) {
    tracer.Summary().Stopped = true;
  }
  return tracer.Summary();
}

}  // namespace orvana
