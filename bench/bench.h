// Shared pieces of the benchmark program.
#pragma once

#include <string>

namespace orvana::bench {

// Benchmarks are named "<group>/<variant>/<key>"; main pairs the variants
// of one key and prints their ratios.
void RegisterSampleBenchmarks();
void RegisterDrawingBenchmarks();

// Samples evaluated per iteration of a per-sample benchmark.
long SamplesPerIteration();

// Why a preset has no muparser benchmark, empty when it has one.
std::string MuparserSkipReason(int preset);

}  // namespace orvana::bench
