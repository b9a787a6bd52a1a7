// The whole program: orvana-cli render --json on the window's surface, all
// cores, fixed parts (axes, image, threads) included.
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "bench.h"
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

}  // namespace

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
