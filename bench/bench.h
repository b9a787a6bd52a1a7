// Shared pieces of the benchmark program.
#pragma once

#include <QImage>
#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "plot/platform.h"
#include "plot/tracer.h"

namespace orvana::bench {

// Benchmarks are named "<group>/<variant>/<key>"; main pairs the variants
// of one key and prints their ratios.
void RegisterSampleBenchmarks();
void RegisterDrawingBenchmarks();
void RegisterFastMathBenchmarks();

// Ratios of the fast routines and their presets, from seconds per iteration
// by benchmark name; prints nothing when they did not run.
void PrintFastMathSummary(const std::map<std::string, double>& seconds);

void RegisterVerifiedBenchmarks();

// One drawing at 755 x 681, zoom 1, into a white image without axes; the
// caller sets DrawingIdle to 0 around it.
TraceSummary DrawWithoutWindow(const FieldValues& fields, const TraceOptions& options, QImage& image);

double Median(std::vector<double> values);

// A preset's index as benchmarks name it: "00" to "77".
std::string PresetKey(std::size_t preset);

// Samples evaluated per iteration of a per-sample benchmark.
long SamplesPerIteration();

// Samples per iteration of muparser on every core: every column's points.
long EveryColumnSamples();

// Why a preset has no muparser benchmark, empty when it has one.
std::string MuparserSkipReason(int preset);

// True when the preset's compiled equation still calls a function.
bool CallsFunctions(int preset);

// The presets whose whole drawings by orvana-cli are compared with muparser;
// of those, the ones dominated by function calls and general powers.
bool IsProgramPreset(std::string_view name);
bool IsFunctionProgramPreset(std::string_view name);

// orvana-cli render --json for each program preset: nanoseconds of elapsed
// time per evaluation (median of three runs), keyed by preset index.
std::map<int, double> MeasureProgram();

// The first drawing in a fresh process: DrawFirst runs in a child started
// with "--first-drawing THREADS EQUATION" and prints its milliseconds.
int DrawFirst(int threads, const std::string& equation);
void RegisterFirstDrawingBenchmarks();

}  // namespace orvana::bench
