// Shared pieces of the benchmark program.
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace orvana::bench {

// Benchmarks are named "<group>/<variant>/<key>"; main pairs the variants
// of one key and prints their ratios.
void RegisterSampleBenchmarks();
void RegisterDrawingBenchmarks();

// Samples evaluated per iteration of a per-sample benchmark.
long SamplesPerIteration();

// Samples per iteration of muparser on every core: every column's points.
long EveryColumnSamples();

// Why a preset has no muparser benchmark, empty when it has one.
std::string MuparserSkipReason(int preset);

// True when the preset's compiled equation still calls a function.
bool CallsFunctions(int preset);

// The presets whose whole drawings by orvana-cli are compared with muparser.
bool IsProgramPreset(std::string_view name);

// orvana-cli render --json for each program preset: nanoseconds of elapsed
// time per evaluation (median of three runs), keyed by preset index.
std::map<int, double> MeasureProgram();

}  // namespace orvana::bench
