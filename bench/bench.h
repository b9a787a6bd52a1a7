// Shared pieces of the benchmark program.
#pragma once

#include <QImage>
#include <cstddef>
#include <string>

#include "plot/platform.h"
#include "plot/tracer.h"

namespace orvana::bench {

// Benchmarks are named "<group>/<variant>/<key>"; main pairs the variants
// of one key and prints their ratios.
void RegisterSampleBenchmarks();
void RegisterDrawingBenchmarks();
void RegisterVerifiedBenchmarks();

// One drawing at 755 x 681, zoom 1, into a white image without axes; the
// caller sets DrawingIdle to 0 around it.
TraceSummary DrawWithoutWindow(const FieldValues& fields, const TraceOptions& options, QImage& image);

// A preset's index as benchmarks name it: "00" to "77".
std::string PresetKey(std::size_t preset);

// Samples evaluated per iteration of a per-sample benchmark.
long SamplesPerIteration();

// Why a preset has no muparser benchmark, empty when it has one.
std::string MuparserSkipReason(int preset);

}  // namespace orvana::bench
