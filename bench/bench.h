// Shared pieces of the benchmark program.
#pragma once

#include <map>
#include <string>

namespace orvana::bench {

// Benchmarks are named "<group>/<variant>/<key>"; main pairs the variants
// of one key and prints their ratios.
void RegisterSampleBenchmarks();
void RegisterDrawingBenchmarks();
void RegisterFastMathBenchmarks();

// Ratios of the fast routines and their presets, from seconds per iteration
// by benchmark name; prints nothing when they did not run.
void PrintFastMathSummary(const std::map<std::string, double>& seconds);

// Samples evaluated per iteration of a per-sample benchmark.
long SamplesPerIteration();

// Why a preset has no muparser benchmark, empty when it has one.
std::string MuparserSkipReason(int preset);

}  // namespace orvana::bench
