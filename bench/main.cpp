// Runs every benchmark, then prints the ratios the speed targets are about.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "bench.h"
#include "native_presets.h"
#include "plot/presets.h"

namespace orvana::bench {

// Takes its own copy, so sorting leaves the caller's order alone. {3, 1, 2} gives 2, {4, 1, 3, 2}
// gives (2 + 3) / 2 = 2.5, and an empty list gives 0, which lets the summaries print a median even
// when nothing was collected.
double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

namespace {

// Keeps the median of the repetitions (or the single run) of each
// benchmark, in seconds per iteration.
class CollectingReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    // The base class still prints the usual console table; the collecting below comes on top of
    // it.
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      // Leaves out the other aggregates, such as mean and standard deviation, which would
      // otherwise be stored under the same name as the median.
      if (!median && run.run_type == Run::RT_Aggregate) continue;
      // The function name is the one given at registration, without the suffixes the library adds
      // for minimum time or repetitions. The summaries can therefore look up exactly the names
      // that were registered.
      const std::string name = run.run_name.function_name;
      // Single-threaded runs count CPU time, which other load on the
      // machine disturbs less; drawings on several threads need real time.
      const double time = run.run_name.time_type.empty() ? run.GetAdjustedCPUTime() : run.GetAdjustedRealTime();
      // A median replaces whatever is stored, while a single run only fills an empty place, so it
      // can never displace a median.
      if (median || !seconds.contains(name)) {
        // The adjusted time is per iteration in the benchmark's own unit, and the multiplier is
        // that unit's count per second: 12 ms / 1000 = 0.012 s. The later code can thus treat
        // times of differently configured benchmarks alike.
        seconds[name] = time / benchmark::GetTimeUnitMultiplier(run.time_unit);
        // Counters come from the same report as the time and keep their own units, for example
        // "culling/00#uncut_ms" in milliseconds.
        for (const auto& [counter, value] : run.counters) counters[name + "#" + counter] = value;
      }
    }
  }
  std::map<std::string, double> seconds;
  std::map<std::string, double> counters;  // "<benchmark>#<counter>"
};

// Joins results by rebuilding benchmark names from a preset's key or a shared suffix. The sections
// pass over entries whose partner is absent, so a filtered run still gives a usable summary. The
// names here must stay in step with those used at registration.
class Summary {
 public:
  Summary(const std::map<std::string, double>& seconds, const std::map<std::string, double>& counters)
      : seconds_(seconds), counters_(counters) {}

  // The sections only read the two maps, apart from PrintProgram, which may start further
  // measurements of its own.
  void Print() {
    PrintSamples();
    PrintNatives();
    PrintDrawings();
    PrintCulling();
    PrintFirstDrawings();
    PrintProgram();
    PrintVerified();
  }

 private:
  // Nanoseconds per sample, 0 when the benchmark did not run.
  double PerSample(const std::string& variant, const std::string& key) const {
    // An iteration covers SamplesPerIteration() samples: 0.001 s over 10000 of them would be 100
    // ns each.
    const auto it = seconds_.find("sample/" + variant + "/" + key);
    return it == seconds_.end() ? 0 : it->second * 1e9 / static_cast<double>(SamplesPerIteration());
  }

  void PrintSamples() {
    std::printf("\nNanoseconds per sample (median of repetitions), P = 1; blocks = one column per block:\n");
    std::printf("%-30s %8s %8s %8s %8s %8s %8s %8s %8s\n", "preset", "reading", "compiled", "blocks", "muparser",
                "mu bulk", "read/cmp", "blk/mup", "blk/bulk");
    std::vector<double> reading, muparser, bulk;
    for (std::size_t i = 0; i < Presets.size(); ++i) {
      const std::string key = PresetKey(i);
      const double read = PerSample("reading", key);
      const double compiled = PerSample("compiled", key);
      const double blocks = PerSample("blocks", key);
      const double mup = PerSample("muparser", key);
      const double mupBulk = PerSample("muparser_bulk", key);
      // Compiled and block times are the minimum for a row, as the ratios divide by or into them;
      // the reading and muparser times are optional.
      if (compiled == 0 || blocks == 0) continue;
      const bool calls = CallsFunctions(static_cast<int>(i));
      std::printf("%-30.30s %8.1f %8.1f %8.1f ", std::string(Presets[i].Name).c_str(), read, compiled, blocks);
      if (read > 0) reading.push_back(read / compiled);
      if (mup > 0 && mupBulk > 0) {
        std::printf("%8.1f %8.1f %8.1f %8.2f %8.2f%s\n", mup, mupBulk, read / compiled, blocks / mup,
                    blocks / mupBulk, calls ? "  (calls functions)" : "");
        // Presets that call functions are printed with a mark but kept out of both muparser
        // medians, whose target is for presets without such calls.
        if (!calls) {
          muparser.push_back(blocks / mup);
          bulk.push_back(blocks / mupBulk);
        }
      } else {
        // Dashes stand in for the two muparser times, and the reason for their absence ends the
        // row.
        std::printf("%8s %8s %8.1f   (%s)\n", "-", "-", read / compiled,
                    MuparserSkipReason(static_cast<int>(i)).c_str());
      }
    }
    std::printf("median reading / compiled over %zu presets: %.1f\n", reading.size(), Median(reading));
    std::printf("median blocks / muparser Eval() over %zu presets without function calls: %.2f (target <= 0.5)\n",
                muparser.size(), Median(muparser));
    std::printf("median blocks / muparser bulk over the same: %.2f (target < 1)\n", Median(bulk));
  }

  void PrintNatives() {
    std::printf("\nAgainst native C++ with the same long double steps:\n");
    for (std::size_t i = 0; i < Presets.size(); ++i) {
      const std::string key = PresetKey(i);
      const double native = PerSample("native", key);
      // A preset without a native time is passed over, which also keeps the ratio below from
      // dividing by 0.
      if (native == 0) continue;
      const double compiled = PerSample("compiled", key);
      const double blocks = PerSample("blocks", key);
      std::printf("%-30.30s native %6.1f ns, compiled %6.1f ns, blocks %6.1f ns, blocks / native %.2f%s\n",
                  std::string(Presets[i].Name).c_str(), native, compiled, blocks, blocks / native,
                  Presets[i].Name == "Kreis" ? " (target <= 1.5)" : "");
    }
  }

  // All cores against one from the drawings made in turn in "drawing/all".
  void PrintDrawings() {
    std::printf("\nWhole drawings, 755 x 681, compiled (ms):\n");
    for (const auto& [name, one] : seconds_) {
      // The single-core block drawings lead, and the other two variants are found through the
      // shared key. The prefix "drawing/one/" has 12 characters, so "drawing/one/Kreis" leaves
      // "Kreis".
      if (!name.starts_with("drawing/one/")) continue;
      const std::string key = name.substr(12);
      const auto all = seconds_.find("drawing/all/" + key);
      const auto samples = seconds_.find("drawing/samples/" + key);
      const auto inTurn = counters_.find("drawing/all/" + key + "#one_core_ms");
      if (all == seconds_.end() || samples == seconds_.end() || inTurn == counters_.end()) continue;
      // The map holds seconds but the counter is already in milliseconds, so only the former are
      // multiplied by 1e3. With 30 ms on one core in turn and 0.010 s on all cores, the last ratio
      // is 30 / 10 = 3.00.
      std::printf("%-30s sample by sample %7.1f, blocks one core %7.1f, all cores %7.1f (one core in turn %7.1f); "
                  "blocks speed-up %.2f (target >= 2.5), all / one in turn %.2f (target >= 1.9)\n",
                  key.c_str(), samples->second * 1e3, one * 1e3, all->second * 1e3, inTurn->second,
                  samples->second / one, inTurn->second / (all->second * 1e3));
    }
  }

  // Thread CPU time of the one-thread trace, culled against every sample
  // evaluated, drawn in turn.
  void PrintCulling() {
    std::vector<double> speedUps;
    for (std::size_t i = 0; i < Presets.size(); ++i) {
      const std::string name = "culling/" + PresetKey(i);
      const auto culled = seconds_.find(name);
      const auto uncut = counters_.find(name + "#uncut_ms");
      if (culled == seconds_.end() || uncut == counters_.end()) continue;
      if (speedUps.empty()) std::printf("\nOne-thread trace, 755 x 681, P = 1 (ms of thread CPU time):\n");
      // Milliseconds on both sides: 12 ms uncut against 0.003 s culled is 12 / 3 = 4. A value
      // below 1 means that culling cost time, and the row is marked as slower.
      speedUps.push_back(uncut->second / (culled->second * 1e3));
      // The "proven" counter is read without a test because DrawCulled sets it together with
      // "uncut_ms", which was found above.
      std::printf("%-30.30s every sample %7.2f, culled %7.2f, speed-up %5.2f, proven %5.1f %%%s\n",
                  std::string(Presets[i].Name).c_str(), uncut->second, culled->second * 1e3, speedUps.back(),
                  100 * counters_.at(name + "#proven"), speedUps.back() < 1 ? " (slower)" : "");
    }
    // Has to come before the last line, since taking the smallest element of an empty list would
    // read past its end.
    if (speedUps.empty()) return;
    std::printf("median speed-up over %zu presets: %.2f (target >= 3), slowest %.2f (target >= 1)\n", speedUps.size(),
                Median(speedUps), *std::min_element(speedUps.begin(), speedUps.end()));
  }

  // Fresh processes, one thread, two and one again in turn.
  void PrintFirstDrawings() {
    // The second count compares one thread with itself, which shows how much of the first count
    // may be mere noise.
    int measured = 0, slower = 0, againSlower = 0;
    for (const auto& [name, two] : seconds_) {
      if (!name.starts_with("first_drawing/")) continue;
      // The prefix has 14 characters; what remains is either "constant" or a preset's two digits,
      // so "07" selects preset 7.
      const std::string key = name.substr(14);
      // Both counters are read with at(), which throws if one is absent, so a "first_drawing/"
      // benchmark must set the two of them.
      const double one = counters_.at(name + "#one_thread_ms");
      const double again = counters_.at(name + "#one_thread_again_ms");
      const std::string label = key == "constant" ? "the constant 1" : std::string(Presets[std::stoul(key)].Name);
      if (measured++ == 0) std::printf("\nFirst drawing of a fresh process, 755 x 681 (ms):\n");
      // The stored time belongs to the drawing on two threads and is in seconds, hence the factor;
      // the comparison adds 1 or 0.
      slower += two * 1e3 > one;
      againSlower += again > one;
      std::printf("%-30.30s one thread %7.3f, two %7.3f, one again %7.3f, two / one %.2f%s, again / one %.2f\n",
                  label.c_str(), one, two * 1e3, again, two * 1e3 / one, two * 1e3 > one ? " (slower)" : "",
                  again / one);
    }
    if (measured > 0)
      std::printf("two threads slower than one on %d of %d (target 0); one thread slower than itself on %d; "
                  "the constant on two: target <= 0.5 ms\n",
                  slower, measured, againSlower);
  }

  // Skipped unless the muparser-on-every-core benchmarks ran.
  void PrintProgram() {
    std::vector<double> ratios, functionRatios;
    std::map<int, double> program;
    for (std::size_t i = 0; i < Presets.size(); ++i) {
      const auto cores = seconds_.find("sample/muparser_cores/" + PresetKey(i));
      if (cores == seconds_.end()) continue;
      // Divided by EveryColumnSamples() and not SamplesPerIteration(), because this benchmark
      // evaluates the points of every column.
      const double muparser = cores->second * 1e9 / static_cast<double>(EveryColumnSamples());
      // The program is measured when the first matching preset turns up, and the result serves the
      // rest. Without such a benchmark orvana-cli is not started at all.
      if (program.empty()) {
        program = MeasureProgram();
        std::printf("\norvana-cli render --json, ns per evaluation (all cores) against muparser Eval() on as many "
                    "threads:\n");
      }
      const double render = program[static_cast<int>(i)];
      std::printf("%-30.30s render %7.1f ns, muparser %6.1f ns, ratio %.2f%s\n", std::string(Presets[i].Name).c_str(),
                  render, muparser, render / muparser, render > muparser ? " (above 1.0)" : "");
      (IsFunctionProgramPreset(Presets[i].Name) ? functionRatios : ratios).push_back(render / muparser);
    }
    // The presets dominated by functions and general powers have a median of their own, so neither
    // group hides a miss in the other.
    if (!ratios.empty())
      std::printf("median over %zu polynomial presets: %.2f (target <= 0.5)\n", ratios.size(), Median(ratios));
    if (!functionRatios.empty())
      std::printf("median over %zu presets with functions and powers: %.2f (target <= 0.5)\n",
                  functionRatios.size(), Median(functionRatios));
  }

  void PrintVerified() {
    std::printf("\nVerified against sign-change drawings, 755 x 681, zoom 1, P = 1, all cores:\n");
    std::vector<double> proofs;
    std::vector<double> ratios;
    for (std::size_t i = 0; i < Presets.size(); ++i) {
      const std::string key = PresetKey(i);
      const auto proof = seconds_.find("verified/proof/" + key);
      const auto fast = seconds_.find("verified/fast/" + key);
      if (proof == seconds_.end() || fast == seconds_.end()) continue;
      // The counter is optional: without it the row shows -1, which cannot be mistaken for a real
      // count of 0.
      const auto undecided = counters_.find("verified/proof/" + key + "#undecided");
      proofs.push_back(proof->second);
      // Both times are in seconds, so the ratio needs no conversion; above 1 the verified drawing
      // took longer.
      ratios.push_back(proof->second / fast->second);
      std::printf("%-32.32s fast %8.1f ms, verified %8.1f ms, verified / fast %6.1f, undecided %6.0f\n",
                  std::string(Presets[i].Name).c_str(), fast->second * 1e3, proof->second * 1e3, ratios.back(),
                  undecided == counters_.end() ? -1.0 : undecided->second);
    }
    // Guards the two largest-element lookups below, which need at least one row.
    if (proofs.empty()) return;
    std::printf("over %zu presets: verified median %.1f ms, slowest %.1f ms; verified / fast median %.2f "
                "(target <= 1.0), largest %.1f (target <= 10)\n",
                proofs.size(), Median(proofs) * 1e3, *std::max_element(proofs.begin(), proofs.end()) * 1e3,
                Median(ratios), *std::max_element(ratios.begin(), ratios.end()));
  }

  // References, not copies: the reporter that owns both maps has to outlive this object, as it
  // does in main.
  const std::map<std::string, double>& seconds_;
  const std::map<std::string, double>& counters_;
};

}  // namespace

// Two digits keep the names in preset order when a sorted map is walked: "02" comes before "10",
// where a plain "2" would come after it.
std::string PresetKey(std::size_t preset) {
  char key[8];
  std::snprintf(key, sizeof key, "%02zu", preset);
  return key;
}

}  // namespace orvana::bench

int main(int argc, char** argv) {
  using namespace orvana::bench;
  // Tested before anything is registered, because registration runs the checks of the fast
  // routines. The child process would otherwise do all that work first, and its drawing would no
  // longer be a first one.
  if (argc == 4 && std::string(argv[1]) == "--first-drawing") return DrawFirst(std::atoi(argv[2]), argv[3]);
  RegisterSampleBenchmarks();
  RegisterDrawingBenchmarks();
  RegisterFastMathBenchmarks();
  RegisterVerifiedBenchmarks();
  RegisterFirstDrawingBenchmarks();
  // Takes the flags it knows out of the arguments, so whatever is left for the next line is
  // unknown and ends the program with status 1.
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  CollectingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  // The summaries come after the run because the reporter's maps are filled only while the
  // benchmarks report.
  Summary(reporter.seconds, reporter.counters).Print();
  PrintFastMathSummary(reporter.seconds);
  return 0;
}
