// Whole drawings without a window (column and row pass, every curve): sample
// by sample on one core, in blocks on one core and on all.
#include <benchmark/benchmark.h>

#include <time.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench.h"
#include "interp/fktint.h"
#include "plot/drawing.h"
#include "plot/platform.h"
#include "plot/presets.h"
#include "plot/tracer.h"
#include "plot/viewport.h"

namespace orvana::bench {
namespace {

struct DrawingCase {
  const char* key;
  FieldValues fields;
  std::int64_t curves;
};

// P 0.1, 0.2, ... makes 40 curves up to 4.05: the accumulated sum passes 4
// just before the fortieth, so the end lies half a step beyond.
const std::array<DrawingCase, 3> Cases{{
    {"Kreis", {"X*X+Y*Y-4", "1", "1", "1", false}, 1},
    {"Quartik-Eikurve", {"(Y^2*(1-2*P)-X^2+(P^2*4-1))^2-4*X^2*(1-(1-4)^2*Y^2)", "1", "1", "1", false}, 1},
    {"Bernoullische Lemniskate x40", {"(X*X+Y*Y)^2-2*P*P*(X*X-Y*Y)", "0.1", "4.05", "0.1", true}, 40},
}};

void DrawOnce(const DrawingCase& drawing, const TraceOptions& options, QImage& image, std::int64_t& evaluations) {
  const TraceSummary summary = DrawWithoutWindow(drawing.fields, options, image);
  if (summary.Curves != drawing.curves || summary.Stopped) {
    std::fprintf(stderr, "%s: %lld curves, stopped %d\n", drawing.key, static_cast<long long>(summary.Curves),
                 summary.Stopped);
    std::exit(1);
  }
  evaluations = summary.Evaluations;
}

double SecondsOf(const auto& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void Draw(benchmark::State& state, const DrawingCase* drawing, TraceOptions options) {
  DrawingIdle = 0;
  std::int64_t evaluations = 0;
  QImage image;
  for (auto _ : state) DrawOnce(*drawing, options, image, evaluations);
  DrawingIdle = 1;
  state.counters["samples"] = static_cast<double>(evaluations);
}

// All cores, each drawing after one on a single core: in turn, so that the
// ratio of the two holds while the shared machine's speed drifts, as it does
// by a fifth within seconds. The time is the all-cores drawing's; the
// counter "one_core_ms" that of the drawings on one core between them.
void DrawOnAllCores(benchmark::State& state, const DrawingCase* drawing) {
  DrawingIdle = 0;
  std::int64_t evaluations = 0;
  QImage image;
  double oneCore = 0;
  for (auto _ : state) {
    oneCore += SecondsOf([&] { DrawOnce(*drawing, {.Threads = 1}, image, evaluations); });
    state.SetIterationTime(SecondsOf([&] { DrawOnce(*drawing, {.Threads = 0}, image, evaluations); }));
  }
  DrawingIdle = 1;
  state.counters["samples"] = static_cast<double>(evaluations);
  state.counters["one_core_ms"] = oneCore * 1e3 / static_cast<double>(state.iterations());
}

double ThreadSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

double ThreadSecondsOf(const auto& work) {
  const double start = ThreadSeconds();
  work();
  return ThreadSeconds() - start;
}

// One preset at P = 1 on one thread, culled and evaluating every sample in
// turn, so that their ratio holds while the machine's speed drifts: the
// time is the culled drawing's thread CPU time, the counter "uncut_ms" that
// of the other. Both must leave the same image and counts.
void DrawCulled(benchmark::State& state, std::size_t preset) {
  const FieldValues fields{.Equation = std::string(Presets[preset].Equation)};
  DrawingIdle = 0;
  QImage culledImage, uncutImage;
  double uncut = 0;
  TraceSummary culled, full;
  for (auto _ : state) {
    uncut += ThreadSecondsOf([&] { full = DrawWithoutWindow(fields, {.Threads = 1, .Cull = false}, uncutImage); });
    state.SetIterationTime(
        ThreadSecondsOf([&] { culled = DrawWithoutWindow(fields, {.Threads = 1, .Cull = true}, culledImage); }));
  }
  DrawingIdle = 1;
  if (culledImage != uncutImage || culled.Evaluations != full.Evaluations) {
    std::fprintf(stderr, "%s: culling changed the drawing\n", std::string(Presets[preset].Name).c_str());
    std::exit(1);
  }
  state.counters["uncut_ms"] = uncut * 1e3 / static_cast<double>(state.iterations());
  state.counters["proven"] = static_cast<double>(culled.Proven) / static_cast<double>(culled.Evaluations);
}

}  // namespace

TraceSummary DrawWithoutWindow(const FieldValues& fields, const TraceOptions& options, QImage& image) {
  HeadlessPlatform platform(fields);
  Drawing drawing = RunDrawing(platform, Globals(), {.Size = {755, 681}, .Options = options, .Axes = false});
  image = std::move(drawing.Image);
  return drawing.Trace;
}

void RegisterDrawingBenchmarks() {
  for (std::size_t i = 0; i < Presets.size(); ++i) {
    benchmark::RegisterBenchmark(("culling/" + PresetKey(i)).c_str(), DrawCulled, i)
        ->Unit(benchmark::kMillisecond)
        ->MinTime(0.1)
        ->Repetitions(3)
        ->ReportAggregatesOnly(true)
        ->UseManualTime();
  }
  for (const DrawingCase& drawing : Cases) {
    // "samples": compiled sample by sample on one thread, as before blocks.
    const std::pair<const char*, TraceOptions> variants[] = {
        {"samples", {.Compiled = true, .Blocks = false, .Threads = 1}},
        {"one", {.Compiled = true, .Blocks = true, .Threads = 1}}};
    for (const auto& [variant, options] : variants) {
      benchmark::RegisterBenchmark((std::string("drawing/") + variant + "/" + drawing.key).c_str(), Draw, &drawing,
                                   options)
          ->Unit(benchmark::kMillisecond)
          ->MinTime(0.3)
          ->Repetitions(3)
          ->ReportAggregatesOnly(true)
          ->UseRealTime();
    }
    benchmark::RegisterBenchmark((std::string("drawing/all/") + drawing.key).c_str(), DrawOnAllCores, &drawing)
        ->Unit(benchmark::kMillisecond)
        ->MinTime(0.6)
        ->Repetitions(3)
        ->ReportAggregatesOnly(true)
        ->UseManualTime();
  }
}

}  // namespace orvana::bench
