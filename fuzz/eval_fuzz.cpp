// EvalExpression on arbitrary text, and the compiled form of the same text,
// which must give the same bits, error code, P and random seed. The failures
// of reading it notes must lie within the text.
//
// Input: three bytes choosing X, Q and P, then the expression text, then up
// to five user-function texts F1..F5, separated by newlines.
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz_support.h"
#include "interp/compiled.h"
#include "interp/fktint.h"

namespace {

using namespace orvana;
using namespace orvana::fuzz;

struct Input {
  double x = 0;
  double q = 0;
  double p = 0;
  std::string text;
  std::array<std::string, 5> userFunctions;
};

struct Outcome {
  std::uint64_t value = 0;
  std::uint8_t error = 0;
  std::uint64_t paramP = 0;
  std::uint32_t seed = 0;
  bool interrupted = false;
};

std::atomic<std::uint8_t> interruptFlag{0};

Watchdog& TheWatchdog() {
  static Watchdog watchdog(interruptFlag);
  return watchdog;
}

Input ReadInput(const std::uint8_t* data, std::size_t size) {
  Input in;
  in.x = InterestingValue(data[0]);
  in.q = InterestingValue(data[1]);
  in.p = InterestingValue(data[2]);
  const auto pieces = SplitLines({reinterpret_cast<const char*>(data + 3), size - 3}, 6);
  in.text = pieces[0];
  for (std::size_t i = 1; i < pieces.size(); ++i) in.userFunctions[i - 1] = pieces[i];
  return in;
}

// Both runs start from the same globals, seed included.
InterpreterGlobals& Prepare(const Input& in) {
  InterpreterGlobals& g = Globals();
  g = InterpreterGlobals{};
  g.ParamP = in.p;
  g.VarQ = in.q;
  g.RandomSeed = 0x5EED1234;
  g.UserFunctions = in.userFunctions;
  g.Interrupt = &interruptFlag;
  interruptFlag = 0;
  TheWatchdog().Arm();
  return g;
}

template <class Evaluation>
Outcome Run(const Input& in, const char* what, Evaluation evaluate) {
  InterpreterGlobals& g = Prepare(in);
  Outcome out;
  const double start = CpuSeconds();
  try {
    out.value = std::bit_cast<std::uint64_t>(evaluate(g));
  } catch (const EvaluationInterrupted&) {
    out.interrupted = true;
  }
  TheWatchdog().Disarm();
  const double seconds = CpuSeconds() - start;
  if (!out.interrupted && seconds > SlowSeconds) ReportSlow(seconds, what);
  out.error = g.EvalError;
  out.paramP = std::bit_cast<std::uint64_t>(g.ParamP);
  out.seed = g.RandomSeed;
  if (g.UserCallDepth != 0) {
    std::fprintf(stderr, "finding: %s left UserCallDepth at %d\n", what, g.UserCallDepth);
    std::abort();
  }
  return out;
}

void Compare(const Outcome& read, const Outcome& compiled) {
  if (read.value == compiled.value && read.error == compiled.error && read.paramP == compiled.paramP &&
      read.seed == compiled.seed)
    return;
  std::fprintf(stderr,
               "finding: EvalExpression and CompiledExpression differ\n"
               "  value %a / %a, error %d / %d, P %a / %a, seed %u / %u\n",
               std::bit_cast<double>(read.value), std::bit_cast<double>(compiled.value), read.error,
               compiled.error, std::bit_cast<double>(read.paramP), std::bit_cast<double>(compiled.paramP),
               read.seed, compiled.seed);
  std::abort();
}

// Positions count from 1; a missing operand stands just past the end.
void CheckReadingFailures(const std::string& text) {
  const auto end = static_cast<std::int64_t>(text.size()) + 1;
  const CompiledExpression compiled(text);
  for (const ReadingFailure& failure : compiled.ReadingFailures()) {
    if (failure.Position < 1 || failure.Length < 0 || failure.Position + failure.Length > end) {
      std::fprintf(stderr, "finding: reading failure at %d, length %d, in a text of %zu\n", failure.Position,
                   failure.Length, text.size());
      std::abort();
    }
    DescribeReadingFailure(failure, text);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const Input in = ReadInput(data, size);
  const Outcome read = Run(in, "EvalExpression", [&](InterpreterGlobals&) { return EvalExpression(in.text, in.x); });
  if (read.interrupted) return 0;
  const Outcome compiled = Run(in, "CompiledExpression", [&](InterpreterGlobals& g) {
    return CompiledExpression(in.text).Evaluate(in.x, g);
  });
  if (compiled.interrupted) return 0;
  Compare(read, compiled);
  CheckReadingFailures(in.text);
  return 0;
}
