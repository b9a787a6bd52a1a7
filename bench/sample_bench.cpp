// Per-sample cost of one preset at P = 1 on the column-pass points of the
// 755 x 681 surface at zoom 1: read anew per sample, compiled, muparser and,
// for five presets, native C++.
#include <benchmark/benchmark.h>
#include <muParser.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <bit>
#include <vector>

#include "bench.h"
#include "interp/compiled.h"
#include "muparser_translation.h"
#include "native_presets.h"
#include "plot/platform.h"
#include "plot/presets.h"
#include "plot/viewport.h"

namespace orvana::bench {
namespace {

struct Point {
  double x;
  double y;
};

// Every eighth column keeps the slowest variant's iteration short; within
// a column the rows are the column pass's 1, 4, 7, ...
constexpr int ColumnStride = 8;

std::vector<Point> ColumnPassPoints() {
  HeadlessPlatform platform;
  DrawContext context{.Window = platform};
  context.OffscreenImage = QImage(755, 681, QImage::Format_RGB32);
  ZoomFactor = 1.0;
  SetUpViewport(context, -6, 6);
  const long double dx = static_cast<long double>(ViewXRange) / 755;
  const long double dy = static_cast<long double>(ViewYRange) / 681;
  std::vector<Point> points;
  for (int c = 1; c <= 755; c += ColumnStride)
    for (int r = 1; r <= 681; r += 3) points.push_back({static_cast<double>(c * dx + ViewXMin),
                                                        static_cast<double>(ViewYMax - r * dy)});
  return points;
}

const std::vector<Point>& Points() {
  static const std::vector<Point> points = ColumnPassPoints();
  return points;
}

std::string WithQ(std::string_view equation) {
  std::string text(equation);
  std::replace(text.begin(), text.end(), 'Y', 'Q');
  return text;
}

template <class Evaluate>
void Sweep(benchmark::State& state, Evaluate evaluate) {
  long negative = 0;
  for (auto _ : state) {
    for (const Point& p : Points()) negative += evaluate(p) < 0;
    benchmark::DoNotOptimize(negative);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<long>(Points().size()));
}

void Reading(benchmark::State& state, std::string text) {
  InterpreterGlobals& g = Globals();
  g.ParamP = 1;
  Sweep(state, [&](const Point& p) {
    g.VarQ = p.y;
    return EvalExpression(text, p.x);
  });
}

void Compiled(benchmark::State& state, std::string text) {
  const CompiledExpression compiled(text);
  InterpreterGlobals& g = Globals();
  g.ParamP = 1;
  Sweep(state, [&](const Point& p) {
    g.VarQ = p.y;
    return compiled.Evaluate(p.x, g);
  });
}

void Muparser(benchmark::State& state, std::string text) {
  double x = 0;
  double y = 0;
  double p = 1;
  mu::Parser parser;
  parser.DefineVar("X", &x);
  parser.DefineVar("Y", &y);
  parser.DefineVar("P", &p);
  parser.SetExpr(text);
  Sweep(state, [&](const Point& point) {
    x = point.x;
    y = point.y;
    return parser.Eval();
  });
}

void Native(benchmark::State& state, double (*function)(double, double, double)) {
  Sweep(state, [&](const Point& p) { return function(p.x, p.y, 1); });
}

// The native functions must compute what the interpreter computes, or the
// comparison means nothing.
void CheckNative(const NativePreset& native, const std::string& text) {
  const CompiledExpression compiled(text);
  InterpreterGlobals g;
  g.ParamP = 1;
  for (const Point& p : Points()) {
    g.VarQ = p.y;
    const double expected = compiled.Evaluate(p.x, g);
    if (std::bit_cast<std::uint64_t>(native.function(p.x, p.y, 1)) != std::bit_cast<std::uint64_t>(expected)) {
      std::fprintf(stderr, "native %s differs at x=%.17g y=%.17g\n", std::string(native.name).c_str(), p.x, p.y);
      std::exit(1);
    }
  }
}

const NativePreset* NativeOf(std::string_view name) {
  for (const NativePreset& native : NativePresets())
    if (native.name == name) return &native;
  return nullptr;
}

}  // namespace

long SamplesPerIteration() { return static_cast<long>(Points().size()); }

std::string MuparserSkipReason(int preset) {
  if (ToMuparser(Presets[static_cast<std::size_t>(preset)].Equation)) return {};
  return "uses a function muparser lacks (COT) or a power chain that associates differently";
}

void RegisterSampleBenchmarks() {
  for (std::size_t i = 0; i < Presets.size(); ++i) {
    const Preset& preset = Presets[i];
    const std::string key = PresetKey(i);
    const std::string text = WithQ(preset.Equation);
    auto add = [&](const std::string& variant, auto function, auto argument) {
      benchmark::RegisterBenchmark(("sample/" + variant + "/" + key).c_str(), function, argument)
          ->MinTime(0.05)
          ->Repetitions(3)
          ->ReportAggregatesOnly(true);
    };
    add("reading", Reading, text);
    add("compiled", Compiled, text);
    if (const auto translated = ToMuparser(preset.Equation)) add("muparser", Muparser, *translated);
    if (const NativePreset* native = NativeOf(preset.Name)) {
      CheckNative(*native, text);
      add("native", Native, native->function);
    }
  }
}

}  // namespace orvana::bench
