// Every preset's equation over blocks of samples against the per-sample
// compiled form and the reading, at full-precision points along columns and
// rows, at P = 1, at random P and at the edges of the column kernels.
#include <algorithm>
#include <string>

#include "interp/compiled/block_identity.h"
#include "interp/sample_points.h"
#include "plot/presets.h"

namespace orvana::test {
namespace {

using Along = CompiledExpression::Along;

TEST(PresetBlocks, MatchSamplesAndReading) {
  SamplePoints points(2026);
  EdgePoints edges(points);
  for (const Preset& preset : Presets) {
    std::string text(preset.Equation);
    std::replace(text.begin(), text.end(), 'Y', 'Q');
    const CompiledExpression compiled(text);
    for (int round = 0; round < 8; ++round) {
      const double p = round < 2 ? 1.0 : points.Any();
      for (const Along along : {Along::Q, Along::X})
        if (!ExpectSameLine(text, compiled, along, points.Any(), points.Line(227), p)) return;
    }
    // The edges of the column kernels (sine's 2^63 rule, EXP's clamp, the
    // logarithm's domain, NaN), in the coordinates and in P.
    for (int round = 0; round < 4; ++round)
      for (const Along along : {Along::Q, Along::X})
        if (!ExpectSameLine(text, compiled, along, edges.Any(), edges.Line(227), edges.Any())) return;
  }
}

}  // namespace
}  // namespace orvana::test
