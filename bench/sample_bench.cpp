// Per-sample cost of one preset at P = 1 on the column-pass points of the
// 755 x 681 surface at zoom 1: read anew per sample, compiled per sample,
// compiled over column blocks, muparser per sample and in its bulk mode,
// and, for five presets, native C++.
#include <benchmark/benchmark.h>
#include <muParser.h>
#include <omp.h>

#include <algorithm>
#include <barrier>
#include <memory>
#include <cstdio>
#include <cstdlib>
#include <bit>
#include <thread>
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

// The x of each column and the y of each row sampled in it.
struct Grid {
  std::vector<double> xs;
  std::vector<double> ys;
  std::vector<double> everyX;  // all 755 columns
};

Grid ColumnPassGrid() {
  HeadlessPlatform platform;
  InterpreterGlobals g;
  DrawContext context{.Window = platform, .Interpreter = g};
  context.OffscreenImage = QImage(755, 681, QImage::Format_RGB32);
  SetUpViewport(context, -6, 6, {});
  const WorldView& view = context.View;
  const long double dx = static_cast<long double>(view.XRange) / 755;
  const long double dy = static_cast<long double>(view.YRange) / 681;
  Grid grid;
  for (int c = 1; c <= 755; ++c) grid.everyX.push_back(static_cast<double>(c * dx + view.XMin));
  for (int c = 1; c <= 755; c += ColumnStride) grid.xs.push_back(grid.everyX[static_cast<std::size_t>(c - 1)]);
  for (int r = 1; r <= 681; r += 3) grid.ys.push_back(static_cast<double>(view.YMax - r * dy));
  return grid;
}

const Grid& ColumnGrid() {
  static const Grid grid = ColumnPassGrid();
  return grid;
}

// Column by column, as the column pass takes them.
std::vector<Point> ColumnsAt(const std::vector<double>& xs) {
  std::vector<Point> all;
  for (const double x : xs)
    for (const double y : ColumnGrid().ys) all.push_back({x, y});
  return all;
}

const std::vector<Point>& Points() {
  static const std::vector<Point> points = ColumnsAt(ColumnGrid().xs);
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

// Each column of samples as one block.
void Blocks(benchmark::State& state, std::string text) {
  const CompiledExpression compiled(text);
  InterpreterGlobals& g = Globals();
  g.ParamP = 1;
  const Grid& grid = ColumnGrid();
  std::vector<double> values(grid.ys.size());
  std::vector<std::uint8_t> errors(grid.ys.size());
  long negative = 0;
  for (auto _ : state) {
    for (const double x : grid.xs) {
      compiled.EvaluateBlock(CompiledExpression::Along::Q, x, grid.ys.data(), grid.ys.size(), values.data(),
                             errors.data(), g);
      for (const double v : values) negative += v < 0;
    }
    benchmark::DoNotOptimize(negative);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<long>(Points().size()));
}

void Muparser(benchmark::State& state, std::string text) {
  double x = 0;
  double y = 0;
  double p = 1;
  mu::Parser parser = MuparserFor(text, &x, &y, &p);
  Sweep(state, [&](const Point& point) {
    x = point.x;
    y = point.y;
    return parser.Eval();
  });
}

// muparser's bulk mode: every variable is an array with one value per
// sample, Eval(results, n) runs the bytecode for each. It would spread the
// samples over OpenMP threads; one thread keeps it per sample.
void MuparserBulk(benchmark::State& state, std::string text) {
  const std::size_t n = Points().size();
  std::vector<double> xs(n), ys(n), ps(n, 1.0), results(n);
  for (std::size_t i = 0; i < n; ++i) {
    xs[i] = Points()[i].x;
    ys[i] = Points()[i].y;
  }
  mu::Parser parser = MuparserFor(text, xs.data(), ys.data(), ps.data());
  omp_set_num_threads(1);
  long negative = 0;
  for (auto _ : state) {
    parser.Eval(results.data(), static_cast<int>(n));
    for (const double v : results) negative += v < 0;
    benchmark::DoNotOptimize(negative);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<long>(n));
}

// Every column's points, so that starting the threads weighs little.
const std::vector<Point>& EveryColumnsPoints() {
  static const std::vector<Point> points = ColumnsAt(ColumnGrid().everyX);
  return points;
}

// muparser as a user runs it on every core: one thread per core (the
// benchmark's own among them), each with its parser built before the clock
// and an equal share of every column's points; the threads are kept from
// one iteration to the next and count in locals, so no cache line passes
// between the cores while they evaluate. Wall time per sample.
class MuparserCrew {
 public:
  MuparserCrew(const std::string& text, std::size_t threads)
      : text_(text), threads_(threads), start_(static_cast<std::ptrdiff_t>(threads)),
        done_(static_cast<std::ptrdiff_t>(threads)), results_(threads) {
    parsers_.reserve(threads);
    for (std::size_t t = 0; t < threads; ++t) parsers_.push_back(std::make_unique<Share>(text_));
    for (std::size_t t = 1; t < threads; ++t) workers_.emplace_back([this, t] { Work(t); });
  }
  ~MuparserCrew() {
    stopping_ = true;
    start_.arrive_and_wait();
    for (std::thread& worker : workers_) worker.join();
  }

  // One sweep over every point; the negatives found, for DoNotOptimize.
  long Sweep() {
    start_.arrive_and_wait();
    Evaluate(0);
    done_.arrive_and_wait();
    long negative = 0;
    for (const Result& result : results_) negative += result.negative;
    return negative;
  }

 private:
  // A parser and the variables it reads, apart from every other thread's.
  // muparser turns the text into bytecode at the first Eval(): done here.
  struct alignas(64) Share {
    explicit Share(const std::string& text) : parser(MuparserFor(text, &x, &y, &p)) { parser.Eval(); }
    double x = 0;
    double y = 0;
    double p = 1;
    mu::Parser parser;
  };
  struct alignas(64) Result {
    long negative = 0;
  };

  void Work(std::size_t t) {
    for (;;) {
      start_.arrive_and_wait();
      if (stopping_) return;
      Evaluate(t);
      done_.arrive_and_wait();
    }
  }

  void Evaluate(std::size_t t) {
    const std::vector<Point>& points = EveryColumnsPoints();
    const std::size_t n = points.size();
    Share& share = *parsers_[t];
    long negative = 0;
    for (std::size_t i = n * t / threads_; i < n * (t + 1) / threads_; ++i) {
      share.x = points[i].x;
      share.y = points[i].y;
      negative += share.parser.Eval() < 0;
    }
    results_[t].negative = negative;
  }

  std::string text_;
  std::size_t threads_;
  std::vector<std::unique_ptr<Share>> parsers_;
  std::barrier<> start_;
  std::barrier<> done_;
  std::vector<Result> results_;
  std::vector<std::thread> workers_;
  bool stopping_ = false;  // written before the start barrier it is read after
};

void MuparserOnEveryCore(benchmark::State& state, std::string text) {
  const std::size_t n = EveryColumnsPoints().size();
  MuparserCrew crew(text, std::max(1u, std::thread::hardware_concurrency()));
  for (auto _ : state) benchmark::DoNotOptimize(crew.Sweep());
  state.SetItemsProcessed(state.iterations() * static_cast<long>(n));
  state.counters["samples"] = static_cast<double>(n);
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

bool CallsFunctions(int preset) {
  const CompiledExpression compiled(WithQ(Presets[static_cast<std::size_t>(preset)].Equation));
  const auto& code = compiled.Code();
  return std::any_of(code.begin(), code.end(),
                     [](const CompiledExpression::Instruction& in) { return in.op == CompiledExpression::Op::Function; });
}

long SamplesPerIteration() { return static_cast<long>(Points().size()); }

long EveryColumnSamples() { return static_cast<long>(EveryColumnsPoints().size()); }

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
    add("blocks", Blocks, text);
    if (const auto translated = ToMuparser(preset.Equation)) {
      add("muparser", Muparser, *translated);
      add("muparser_bulk", MuparserBulk, *translated);
      if (IsProgramPreset(preset.Name))
        benchmark::RegisterBenchmark(("sample/muparser_cores/" + std::string(key)).c_str(), MuparserOnEveryCore,
                                     *translated)
            ->MinTime(0.2)
            ->Repetitions(3)
            ->ReportAggregatesOnly(true)
            ->UseRealTime();
    }
    if (const NativePreset* native = NativeOf(preset.Name)) {
      CheckNative(*native, text);
      add("native", Native, native->function);
    }
  }
}

}  // namespace orvana::bench
