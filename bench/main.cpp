// Runs every benchmark, then prints the ratios the speed targets are about.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench.h"
#include "native_presets.h"
#include "plot/presets.h"

namespace orvana::bench {
namespace {

// Keeps the median of the repetitions (or the single run) of each
// benchmark, in seconds per iteration.
class CollectingReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (!median && run.run_type == Run::RT_Aggregate) continue;
      const std::string name = run.run_name.function_name;
      // Single-threaded runs count CPU time, which other load on the
      // machine disturbs less; drawings on several threads need real time.
      const double time = run.run_name.time_type.empty() ? run.GetAdjustedCPUTime() : run.GetAdjustedRealTime();
      if (median || !seconds.contains(name)) seconds[name] = time / benchmark::GetTimeUnitMultiplier(run.time_unit);
    }
  }
  std::map<std::string, double> seconds;
};

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

class Summary {
 public:
  explicit Summary(const std::map<std::string, double>& seconds) : seconds_(seconds) {}

  void Print() {
    PrintSamples();
    PrintNatives();
    PrintDrawings();
    PrintVerified();
  }

 private:
  // Nanoseconds per sample, 0 when the benchmark did not run.
  double PerSample(const std::string& variant, const std::string& key) const {
    const auto it = seconds_.find("sample/" + variant + "/" + key);
    return it == seconds_.end() ? 0 : it->second * 1e9 / static_cast<double>(SamplesPerIteration());
  }

  void PrintSamples() {
    std::printf("\nNanoseconds per sample (median of repetitions), P = 1:\n");
    std::printf("%-32s %10s %10s %10s %9s %9s\n", "preset", "reading", "compiled", "muparser", "read/cmp", "mup/cmp");
    for (std::size_t i = 0; i < Presets.size(); ++i) {
      const std::string key = PresetKey(i);
      const double reading = PerSample("reading", key);
      const double compiled = PerSample("compiled", key);
      const double muparser = PerSample("muparser", key);
      if (compiled == 0) continue;
      std::printf("%-32.32s %10.1f %10.1f ", std::string(Presets[i].Name).c_str(), reading, compiled);
      if (reading > 0) readingRatios_.push_back(reading / compiled);
      if (muparser > 0) {
        muparserRatios_.push_back(muparser / compiled);
        std::printf("%10.1f %9.1f %9.2f\n", muparser, reading / compiled, muparser / compiled);
      } else {
        std::printf("%10s %9.1f %9s   (%s)\n", "-", reading / compiled, "-",
                    MuparserSkipReason(static_cast<int>(i)).c_str());
      }
    }
    std::printf("median reading / compiled over %zu presets: %.1f (target >= 25)\n", readingRatios_.size(),
                Median(readingRatios_));
    std::printf("median muparser / compiled over %zu presets: %.2f (target >= 1)\n", muparserRatios_.size(),
                Median(muparserRatios_));
  }

  void PrintNatives() {
    std::printf("\nCompiled against native C++ with the same long double steps:\n");
    for (std::size_t i = 0; i < Presets.size(); ++i) {
      const std::string key = PresetKey(i);
      const double native = PerSample("native", key);
      if (native == 0) continue;
      const double compiled = PerSample("compiled", key);
      std::printf("%-32.32s native %6.1f ns, compiled %6.1f ns, compiled / native %.2f (target <= 3)\n",
                  std::string(Presets[i].Name).c_str(), native, compiled, compiled / native);
    }
  }

  void PrintDrawings() {
    std::printf("\nWhole drawings, 755 x 681, compiled:\n");
    for (const auto& [name, one] : seconds_) {
      if (!name.starts_with("drawing/one/")) continue;
      const std::string key = name.substr(12);
      const auto all = seconds_.find("drawing/all/" + key);
      if (all == seconds_.end()) continue;
      std::printf("%-32s one core %8.1f ms, all cores %8.1f ms, speed-up %.2f (target >= 1.8)\n", key.c_str(),
                  one * 1e3, all->second * 1e3, one / all->second);
    }
  }

  void PrintVerified() {
    std::printf("\nVerified against sign-change drawings, 755 x 681, zoom 1, P = 1, all cores:\n");
    std::vector<double> proofs;
    std::vector<double> ratios;
    for (std::size_t i = 0; i < Presets.size(); ++i) {
      const auto proof = seconds_.find("verified/proof/" + PresetKey(i));
      const auto fast = seconds_.find("verified/fast/" + PresetKey(i));
      if (proof == seconds_.end() || fast == seconds_.end()) continue;
      proofs.push_back(proof->second);
      ratios.push_back(proof->second / fast->second);
      std::printf("%-32.32s fast %8.1f ms, verified %8.1f ms, verified / fast %6.1f\n",
                  std::string(Presets[i].Name).c_str(), fast->second * 1e3, proof->second * 1e3, ratios.back());
    }
    if (proofs.empty()) return;
    std::printf("over %zu presets: verified median %.1f ms, slowest %.1f ms (target well under 1000); "
                "median verified / fast %.1f\n",
                proofs.size(), Median(proofs) * 1e3, *std::max_element(proofs.begin(), proofs.end()) * 1e3,
                Median(ratios));
  }

  const std::map<std::string, double>& seconds_;
  std::vector<double> readingRatios_;
  std::vector<double> muparserRatios_;
};

}  // namespace

std::string PresetKey(std::size_t preset) {
  char key[8];
  std::snprintf(key, sizeof key, "%02zu", preset);
  return key;
}

}  // namespace orvana::bench

int main(int argc, char** argv) {
  using namespace orvana::bench;
  RegisterSampleBenchmarks();
  RegisterDrawingBenchmarks();
  RegisterVerifiedBenchmarks();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  CollectingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  Summary(reporter.seconds).Print();
  return 0;
}
