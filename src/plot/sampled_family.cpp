/*
 * Finds the P of each curve by running TraceCurves once on a second context with the same
 * geometry. A HiddenWindow stands in for the real one: it passes fields, clock and events through,
 * drops the images and collects P as curves begin. Both contexts work on the same interpreter
 * globals, so the final P is read from them before the caller's values are put back.
 */
#include "plot/sampled_family.h"

#include "plot/platform.h"
#include "plot/tracer.h"

namespace orvana {

namespace {

// The window as the hidden drawing sees it: its fields, clock and events,
// but nothing shown and no progress told.
class HiddenWindow : public Platform {
 public:
  explicit HiddenWindow(Platform& window) : window_(window) {}

  void PresentImage(const QImage&) override {}
  void ProcessPendingEvents() override { window_.ProcessPendingEvents(); }
  std::int64_t ReadCounter() override { return window_.ReadCounter(); }
  std::int64_t CounterFrequency() override { return window_.CounterFrequency(); }
  // TraceCurves reports each curve here as it begins, so the order of the entries is the order of
  // drawing.
  void CurveBegun(std::int64_t, double p, double, double) override { curveP.push_back(p); }
  std::string FieldText(InputField field) override { return window_.FieldText(field); }
  void SetStepFieldText(const std::string& text) override { window_.SetStepFieldText(text); }
  bool FamilyChecked() override { return window_.FamilyChecked(); }

  std::vector<double> curveP;

 private:
  Platform& window_;
};

}  // namespace

SampledFamily SampleFamily(DrawContext& context) {
  InterpreterGlobals& g = context.Interpreter;
  // Taken before the trace, which overwrites P, Q and the error flag in the shared globals.
  const InterpreterGlobals before = g;
  HiddenWindow hidden(context.Window);
  DrawContext sampled{.Window = hidden, .Interpreter = g};
  sampled.SurfaceWidth = context.SurfaceWidth;
  sampled.SurfaceHeight = context.SurfaceHeight;
  sampled.PixelsPerUnitX = context.PixelsPerUnitX;
  sampled.PixelsPerUnitY = context.PixelsPerUnitY;
  sampled.OriginColumn = context.OriginColumn;
  sampled.OriginRow = context.OriginRow;
  sampled.AnchorX = context.AnchorX;
  sampled.AnchorY = context.AnchorY;
  sampled.AnchorColumn = context.AnchorColumn;
  sampled.AnchorRow = context.AnchorRow;
  sampled.View = context.View;
  // An image of its own with equal size and format: the trace can write its pixels without
  // touching the caller's drawing.
  sampled.OffscreenImage = QImage(context.OffscreenImage.size(), context.OffscreenImage.format());
  sampled.RefreshInterval = context.RefreshInterval;
  sampled.LastRefresh = context.LastRefresh;
  const TraceSummary summary = TraceCurves(sampled);
  // The refresh time went in with the context and comes back out, so the caller's next refresh is
  // timed from the latest one.
  context.LastRefresh = sampled.LastRefresh;
  // P must be read here, before the next line restores the old one.
  SampledFamily family{std::move(hidden.curveP), g.ParamP, summary.Stopped};
  g.ParamP = before.ParamP;
  g.VarQ = before.VarQ;
  g.EvalError = before.EvalError;
  return family;
}

}  // namespace orvana
