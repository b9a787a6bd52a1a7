// Verified drawings of every preset that can be verified, beside the
// sign-change drawing of the same preset: 755 x 681, zoom 1, P = 1, all
// cores.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench.h"
#include "interp/fktint.h"
#include "plot/presets.h"
#include "plot/verified_tracer.h"

namespace orvana::bench {
namespace {

// The mask drops the alpha byte, so 0xFF0000FF and 0x000000FF count as the same blue.
std::int64_t CountPixels(const QImage& image, QRgb colour) {
  std::int64_t count = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) count += (image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF);
  return count;
}

// The image lives outside the timing loop, so the pixel counts describe the last drawing and add
// nothing to the measured time.
void Draw(benchmark::State& state, std::size_t preset, bool verified) {
  const FieldValues fields{.Equation = std::string(Presets[preset].Equation)};
  DrawingIdle = 0;
  QImage image;
  for (auto _ : state) {
    const TraceSummary summary = DrawWithoutWindow(fields, {.Verified = verified}, image);
    // A stopped drawing or one without exactly one curve would give a meaningless time, so it ends
    // the whole process, not just this benchmark.
    if (summary.Curves != 1 || summary.Stopped) {
      std::fprintf(stderr, "%s: %lld curves, stopped %d\n", std::string(Presets[preset].Name).c_str(),
                   static_cast<long long>(summary.Curves), summary.Stopped);
      std::exit(1);
    }
  }
  DrawingIdle = 1;
  if (verified) {
    state.counters["on_curve"] = static_cast<double>(CountPixels(image, qRgb(0, 0, 255)));
    state.counters["undecided"] = static_cast<double>(CountPixels(image, UndecidedColour));
  }
}

}  // namespace

void RegisterVerifiedBenchmarks() {
  for (std::size_t i = 0; i < Presets.size(); ++i) {
    // A non-empty text rules the preset out of both variants, so every proof timing has a fast one
    // beside it.
    if (!Unverifiable(std::string(Presets[i].Equation)).empty()) continue;
    for (const bool verified : {false, true}) {
      const std::string name = std::string("verified/") + (verified ? "proof/" : "fast/") + PresetKey(i);
      benchmark::RegisterBenchmark(name.c_str(), Draw, i, verified)
          ->Unit(benchmark::kMillisecond)
          ->MinTime(0.1)
          ->Repetitions(3)
          ->ReportAggregatesOnly(true)
          ->UseRealTime();
    }
  }
}

}  // namespace orvana::bench
