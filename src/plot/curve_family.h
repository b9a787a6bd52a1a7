// What every tracer does alike: reading the fields, placing the samples on
// the raster, stepping P from curve to curve and the half-second refresh.
#pragma once

#include <QImage>
#include <cstdint>
#include <string>
#include <vector>

#include "interp/fktint.h"
#include "plot/draw_context.h"
#include "plot/number_field.h"

namespace orvana {

class Platform;

inline constexpr QRgb CurveColour = qRgb(0, 0, 255);

// The equation as the tracers evaluate it: every Y read as the variable Q.
// No function name contains Y, so this reaches only the variable.
std::string SampledEquation(std::string equation);

struct CurveFamily {
  std::string Text;  // the equation as typed
  double End = 0;
  double Step = 0;  // after its replacement
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  double Dx = 0;
  double Dy = 0;
  double XMin = 0;  // the view's left and upper edge
  double YMax = 0;

  // Sample (c, r), columns and rows counted from 1; stored values, rounded
  // once from long double.
  double SampleX(std::int32_t c) const { return c * static_cast<long double>(Dx) + XMin; }
  double SampleY(std::int32_t r) const { return YMax - r * static_cast<long double>(Dy); }
};

// Reads the fields into g.ParamP and the family, for the context's image and
// view. The fields are expressions that may use P, so the order is part of
// their meaning: the start sees the previous P, the end and the step see the
// start.
CurveFamily ReadCurveFamily(DrawContext& context);
// The same without a surface: the equation, P, the end and the step.
CurveFamily ReadParameterFields(Platform& window, InterpreterGlobals& g);

// The P of each curve of a family from `p` on, stepped by the tracers' own
// additions; exact unless the equation stores into P. At most `limit`.
std::vector<double> ParametersFrom(double p, double end, double step, std::size_t limit);
// The same for the window's fields, read as a drawing reads them (the
// family switch too).
std::vector<double> FamilyParameters(Platform& window, InterpreterGlobals& g, std::size_t limit);

// Moves g.ParamP on to the next curve; false when the family is complete.
bool NextCurve(const CurveFamily& family, InterpreterGlobals& g);

// The sample positions of a surface of width × height showing `view`.
void PlaceSamples(CurveFamily& family, const WorldView& view, std::int32_t width, std::int32_t height);

// The check made after every line a tracer draws: a stop already requested
// ends the drawing (true) at once; at most every half second it lets events
// run and then stops or tells how far the sweep got (`at` of the context's
// Sweeping) and presents the image.
bool RefreshStopRequested(DrawContext& context, const QImage& image, std::int32_t at);

}  // namespace orvana
