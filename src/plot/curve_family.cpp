#include "plot/curve_family.h"

#include <algorithm>

#include "plot/platform.h"

namespace orvana {

std::string SampledEquation(std::string equation) {
  std::replace(equation.begin(), equation.end(), 'Y', 'Q');
  return equation;
}

CurveFamily ReadCurveFamily(DrawContext& context) {
  Platform& window = context.Window;
  InterpreterGlobals& g = context.Interpreter;
  CurveFamily family;
  family.Text = window.FieldText(InputField::Equation);
  g.ParamP = ReadNumberField(window.FieldText(InputField::ParamStart), g);
  family.End = ReadNumberField(window.FieldText(InputField::ParamEnd), g);
  family.Step = ReadNumberField(window.FieldText(InputField::ParamStep), g);
  if (family.Step < 0.01L) {
    family.Step = 0.1;
    window.SetStepFieldText("0.1");
  }
  if (!window.FamilyChecked()) family.End = g.ParamP;
  family.Width = context.OffscreenImage.width();
  family.Height = context.OffscreenImage.height();
  family.Dx = static_cast<long double>(context.View.XRange) / family.Width;
  family.Dy = static_cast<long double>(context.View.YRange) / family.Height;
  family.XMin = context.View.XMin;
  family.YMax = context.View.YMax;
  return family;
}

// A step lost in the addition (P infinite, or beyond about 2^53 times the
// step) would draw the same curve for ever.
bool NextCurve(const CurveFamily& family, InterpreterGlobals& g) {
  const double drawn = g.ParamP;
  g.ParamP = static_cast<long double>(g.ParamP) + family.Step;
  return g.ParamP != drawn && g.ParamP <= family.End;
}

bool RefreshStopRequested(DrawContext& context, const QImage& image) {
  Platform& window = context.Window;
  const std::int64_t now = window.ReadCounter();
  if (now - context.LastRefresh <= context.RefreshInterval) return false;
  window.ProcessPendingEvents();
  if (DrawingIdle.load() != 0) return true;
  window.PresentImage(image);
  context.LastRefresh = now;
  return false;
}

}  // namespace orvana
