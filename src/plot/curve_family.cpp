/*
 * Gathers what a tracer needs before its first curve and between its lines. ReadCurveFamily reads
 * the fields and then places the samples, while the running P stays in the interpreter's globals,
 * where NextCurve advances it. ParametersFrom repeats those additions on a list of its own, so its
 * stop conditions must stay in step with NextCurve.
 */
#include "plot/curve_family.h"

#include <algorithm>

#include "plot/platform.h"

namespace orvana {

std::string SampledEquation(std::string equation) {
  std::replace(equation.begin(), equation.end(), 'Y', 'Q');
  return equation;
}

// The context's image and view must already be set, since the sample spacing is computed from
// them.
CurveFamily ReadCurveFamily(DrawContext& context) {
  CurveFamily family = ReadParameterFields(context.Window, context.Interpreter);
  PlaceSamples(family, context.View, context.OffscreenImage.width(), context.OffscreenImage.height());
  return family;
}

CurveFamily ReadParameterFields(Platform& window, InterpreterGlobals& g) {
  CurveFamily family;
  family.Text = window.FieldText(InputField::Equation);
  g.ParamP = ReadNumberField(window.FieldText(InputField::ParamStart), g);
  family.End = ReadNumberField(window.FieldText(InputField::ParamEnd), g);
  family.Step = ReadNumberField(window.FieldText(InputField::ParamStep), g);
  // Zero and negative steps land here as well; the field is rewritten so that the window shows the
  // step in use.
  if (family.Step < 0.01L) {
    family.Step = 0.1;
    window.SetStepFieldText("0.1");
  }
  // With the end equal to the start, the first addition already passes it and one curve is drawn.
  if (!window.FamilyChecked()) family.End = g.ParamP;
  return family;
}

// The start is listed even if it lies beyond the end: 1 to 2 by 0.5 gives 1, 1.5 and 2, while 3 to
// 2 gives just 3.
std::vector<double> ParametersFrom(double p, double end, double step, std::size_t limit) {
  std::vector<double> values{p};
  while (values.size() < limit) {
    const double next = static_cast<long double>(values.back()) + step;
    if (next == values.back() || !(next <= end)) break;
    values.push_back(next);
  }
  return values;
}

// Leaves g.ParamP at the start value and may rewrite the step field, as any reading of the fields
// does.
std::vector<double> FamilyParameters(Platform& window, InterpreterGlobals& g, std::size_t limit) {
  const CurveFamily family = ReadParameterFields(window, g);
  return ParametersFrom(g.ParamP, family.End, family.Step, limit);
}

void PlaceSamples(CurveFamily& family, const WorldView& view, std::int32_t width, std::int32_t height) {
  family.Width = width;
  family.Height = height;
  // A range of 12 over 600 columns gives 0.02: sample 1 lies one step inside the left edge and
  // sample 600 on the right edge.
  family.Dx = static_cast<long double>(view.XRange) / width;
  family.Dy = static_cast<long double>(view.YRange) / height;
  family.XMin = view.XMin;
  family.YMax = view.YMax;
}

// A step lost in the addition (P infinite, or beyond about 2^53 times the
// step) would draw the same curve for ever.
bool NextCurve(const CurveFamily& family, InterpreterGlobals& g) {
  const double drawn = g.ParamP;
  g.ParamP = static_cast<long double>(g.ParamP) + family.Step;
  return g.ParamP != drawn && g.ParamP <= family.End;
}

bool RefreshStopRequested(DrawContext& context, const QImage& image, std::int32_t at) {
  // The window stores its stop from its own thread: seen at once, not at
  // the next refresh half a second of every core's work later.
  if (DrawingIdle.load() != 0) return true;
  Platform& window = context.Window;
  const std::int64_t now = window.ReadCounter();
  if (now - context.LastRefresh <= context.RefreshInterval) return false;
  window.ProcessPendingEvents();
  // The events just run may have requested the stop, so it is tested again before progress is
  // reported.
  if (DrawingIdle.load() != 0) return true;
  const SweepRange& sweep = context.Sweeping;
  // At least 1, so an empty range cannot divide by zero. Line `at` counts as done: 50 of 1 to 200
  // reports 0.25.
  const long double lines = std::max(std::int64_t{sweep.Last} - sweep.First + 1, std::int64_t{1});
  window.Progressed(sweep.Kind, static_cast<double>((std::int64_t{at} - sweep.First + 1) / lines));
  window.PresentImage(image);
  context.LastRefresh = now;
  return false;
}

}  // namespace orvana
