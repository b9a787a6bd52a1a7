// The whole program: orvana-cli render --json on the window's surface, all
// cores, fixed parts (axes, image, threads) included.
#include <QGuiApplication>
#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench.h"
#include "plot/drawing.h"
#include "plot/presets.h"

namespace orvana::bench {
namespace {

// Five polynomial presets, then three dominated by sine, cosine and powers.
constexpr std::array<std::string_view, 8> ProgramPresets{
    "Kreis",   "Bernoullische Lemniskate", "Herz-Kurve", "Quartik-Eikurve", "Deltoid-Kurve",
    "Kurve 1", "Astroide",                 "Katzenaugen-Kurve"};

// Nanoseconds per evaluation of one run, 0 when it failed.
double RenderOnce(std::string_view preset) {
  const std::string command = std::string(ORVANA_CLI) + " render --preset '" + std::string(preset) + "' --json 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return 0;
  std::string output;
  char buffer[4096];
  while (const std::size_t got = std::fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, got);
  if (pclose(pipe) != 0) return 0;
  const nlohmann::json summary = nlohmann::json::parse(output, nullptr, false);
  if (summary.is_discarded()) return 0;
  const double evaluations = summary.value("evaluations", 0.0);
  return evaluations > 0 ? summary.value("elapsed_ms", 0.0) * 1e6 / evaluations : 0;
}

// Milliseconds of the first drawing in a fresh process of this program.
double FirstDrawingMs(const std::string& equation, int threads) {
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  const std::string command =
      "'" + self + "' --first-drawing " + std::to_string(threads) + " '" + equation + "' 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return 0;
  double ms = 0;
  if (std::fscanf(pipe, "%lf", &ms) != 1) ms = 0;
  pclose(pipe);
  return ms;
}

}  // namespace

int DrawFirst(int threads, const std::string& equation) {
  PrepareDrawings({755, 681});
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  int argc = 1;
  char name[] = "orvana_bench";
  char* argv[] = {name, nullptr};
  QGuiApplication application(argc, argv);
  LoadAxesFont();
  HeadlessPlatform platform({.Equation = equation});
  InterpreterGlobals g;
  DrawingIdle = 0;
  // The drawing is kept past the clock, as orvana-cli keeps it to write it.
  const auto start = std::chrono::steady_clock::now();
  const Drawing drawing = RunDrawing(platform, g, {.Size = {755, 681}, .Options = {.Threads = threads}});
  const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
  DrawingIdle = 1;
  std::printf("%.4f\n", elapsed.count());
  return 0;
}

namespace {

// Fresh processes per thread count, interleaved; medians, since a shared
// machine now and then stops a process for longer than the whole drawing.
constexpr int FirstDrawingRuns = 7;

// The first drawing as orvana-cli render makes it, on one thread, on two and
// on one again in turn, each in a fresh process: the time is the two-thread
// drawing's, the counters "one_thread_ms" and "one_thread_again_ms" those of
// the others. One thread against itself shows how far two equal drawings
// differ on this machine.
void FirstDrawing(benchmark::State& state, const std::string& equation) {
  std::vector<double> one, two, again;
  for (auto _ : state) {
    for (int run = 0; run < FirstDrawingRuns; ++run) {
      one.push_back(FirstDrawingMs(equation, 1));
      two.push_back(FirstDrawingMs(equation, 2));
      again.push_back(FirstDrawingMs(equation, 1));
    }
    state.SetIterationTime(Median(two) * 1e-3);
  }
  state.counters["one_thread_ms"] = Median(one);
  state.counters["one_thread_again_ms"] = Median(again);
}

}  // namespace

void RegisterFirstDrawingBenchmarks() {
  std::vector<std::pair<std::string, std::string>> cases{{"constant", "1"}};
  for (std::size_t i = 0; i < Presets.size(); ++i) cases.emplace_back(PresetKey(i), std::string(Presets[i].Equation));
  for (const auto& [key, equation] : cases) {
    benchmark::RegisterBenchmark(("first_drawing/" + key).c_str(), FirstDrawing, equation)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->UseManualTime();
  }
}

bool IsFunctionProgramPreset(std::string_view name) {
  return std::find(ProgramPresets.begin() + 5, ProgramPresets.end(), name) != ProgramPresets.end();
}

bool IsProgramPreset(std::string_view name) {
  return std::find(ProgramPresets.begin(), ProgramPresets.end(), name) != ProgramPresets.end();
}

std::map<int, double> MeasureProgram() {
  std::map<int, double> perEvaluation;
  for (std::size_t i = 0; i < Presets.size(); ++i) {
    if (!IsProgramPreset(Presets[i].Name)) continue;
    std::vector<double> runs;
    for (int run = 0; run < 3; ++run) runs.push_back(RenderOnce(Presets[i].Name));
    std::sort(runs.begin(), runs.end());
    perEvaluation[static_cast<int>(i)] = runs[1];
  }
  return perEvaluation;
}

}  // namespace orvana::bench
