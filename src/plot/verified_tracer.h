// Draws the curves 0 = F(X, Y) with proof: every pixel is shown on the
// curve (blue) only where its square holds a point of the curve, left as
// drawn where F has no zero in it, and marked undecided (orange) where
// neither could be shown (README, "Verified drawing", says exactly what
// each proves).
#pragma once

#include <QImage>
#include <string>

#include "plot/draw_context.h"
#include "plot/tracer.h"

namespace orvana {

inline constexpr QRgb UndecidedColour = qRgb(255, 128, 0);

// Empty when the equation (upper case, as typed) can be drawn verified with
// g's user functions; otherwise the first thing in it or in the user
// functions it calls that cannot be, as the language spells it ("MCARLO",
// "TIME"). Without g: with the program's instance.
std::string Unverifiable(const std::string& equation, const InterpreterGlobals& g);
std::string Unverifiable(const std::string& equation);

// The reason for the command line: "MCARLO cannot be verified".
std::string UnverifiableReason(const std::string& name);

// TraceCurves with TraceOptions::Verified. Fields, family, refresh checks
// and stop requests behave as in the sign-change tracer, and so do the
// curves drawn and P after them, also where a ";" in the equation carries
// P on from sample to sample there (the sign-change drawing is run unseen
// first to learn them); every point is read from its curve's P, whatever a
// ";" writes. VarQ and EvalError are left alone. An equation
// that cannot be verified is refused before anything is read: the summary
// names it and nothing is drawn.
TraceSummary TraceVerified(DrawContext& context, int threads);

}  // namespace orvana
