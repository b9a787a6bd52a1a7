// One drawing three ways: every sample evaluated, and samples taken from
// proven signs on one and on two threads. Image, HitBox, curves, evaluation
// count, P, VarQ, EvalError and the random seed must be the same; any
// difference aborts.
//
// Input: one byte of switches (bit 0 the family switch, bits 1-2 the size,
// bits 3-7 the zoom), one byte choosing P before the drawing, then the
// equation, P start, P end and P step fields, separated by newlines.
// Missing fields keep the window's initial texts.
#include <QGuiApplication>
#include <QSize>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz_support.h"
#include "interp/fktint.h"
#include "plot/drawing.h"
#include "plot/platform.h"
#include "plot/viewport.h"

namespace {

using namespace orvana;
using namespace orvana::fuzz;

constexpr std::int64_t MostCurves = 3;

constexpr QSize Sizes[] = {{24, 20}, {40, 36}, {13, 40}, {64, 9}};

// Views whose coordinates underflow or overflow, and ordinary ones.
double ZoomChoice(std::uint8_t b) {
  constexpr double table[] = {1, 1e-300, 1e300, 1.7e308, 2.3e-308, 1e-10, 1e10, 1e20, 1e-20, 0.5, 1e-308, 1e305};
  constexpr std::size_t count = sizeof table / sizeof table[0];
  if (b < count) return table[b];
  return std::pow(1.1, static_cast<int>(b) - 16);
}

// Event checks count, they do not stop: only the curves' number does, so
// that the three drawings meet the same stops.
class CountingPlatform : public HeadlessPlatform {
 public:
  using HeadlessPlatform::HeadlessPlatform;

  std::int64_t ReadCounter() override { return ticks_ += 2; }
  std::int64_t CounterFrequency() override { return 2; }
  void CurveBegun(std::int64_t number, double, double, double) override { curves_ = number; }
  void ProcessPendingEvents() override {
    ++rounds;
    if (curves_ < MostCurves) return;
    DrawingIdle = 1;
    stopped = true;
  }

  int rounds = 0;
  bool stopped = false;  // by the curves' number, not by the watchdog

 private:
  std::int64_t ticks_ = 0;
  std::int64_t curves_ = 0;
};

std::string UpperCase(std::string text) {
  for (char& ch : text)
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  return text;
}

FieldValues ReadFields(std::string_view text, bool family) {
  const auto pieces = SplitLines(text, 4);
  FieldValues fields;
  fields.Family = family;
  std::string* targets[] = {&fields.Equation, &fields.ParamStart, &fields.ParamEnd, &fields.ParamStep};
  for (std::size_t i = 0; i < pieces.size(); ++i) *targets[i] = UpperCase(pieces[i]);
  return fields;
}

Watchdog& TheWatchdog() {
  static Watchdog watchdog(DrawingIdle);
  return watchdog;
}

struct Outcome {
  Drawing drawing;
  InterpreterGlobals g;
  int rounds = 0;
  bool interrupted = false;  // the watchdog stopped it: nothing to compare
};

Outcome Draw(const FieldValues& fields, double startP, const DrawingRequest& request) {
  CountingPlatform platform(fields);
  Outcome out;
  out.g.ParamP = startP;
  out.g.RandomSeed = 4711;
  DrawingIdle = 0;
  TheWatchdog().Arm();
  out.drawing = RunDrawing(platform, out.g, request);
  TheWatchdog().Disarm();
  out.interrupted = DrawingIdle != 0 && !platform.stopped;
  DrawingIdle = 1;
  out.rounds = platform.rounds;
  return out;
}

bool SameBits(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }

void Expect(bool same, const char* what, int threads) {
  if (same) return;
  std::fprintf(stderr, "finding: %s differs culled on %d thread(s)\n", what, threads);
  std::abort();
}

void Compare(const Outcome& culled, const Outcome& uncut, int threads) {
  const TraceSummary& a = culled.drawing.Trace;
  const TraceSummary& b = uncut.drawing.Trace;
  Expect(culled.drawing.Image == uncut.drawing.Image, "the image", threads);
  Expect(a.LastHitBox.MinColumn == b.LastHitBox.MinColumn && a.LastHitBox.MaxColumn == b.LastHitBox.MaxColumn &&
             a.LastHitBox.MinRow == b.LastHitBox.MinRow && a.LastHitBox.MaxRow == b.LastHitBox.MaxRow,
         "the HitBox", threads);
  Expect(a.Curves == b.Curves && a.Stopped == b.Stopped, "the curves drawn", threads);
  Expect(a.Evaluations == b.Evaluations, "the evaluation count", threads);
  Expect(SameBits(culled.g.ParamP, uncut.g.ParamP), "P", threads);
  Expect(SameBits(culled.g.VarQ, uncut.g.VarQ), "VarQ", threads);
  Expect(culled.g.EvalError == uncut.g.EvalError, "EvalError", threads);
  Expect(culled.g.RandomSeed == uncut.g.RandomSeed, "the random seed", threads);
  Expect(culled.rounds == uncut.rounds, "the event checks", threads);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static int argc = 1;
  static char name[] = "culling_fuzz";
  static char* argv[] = {name, nullptr};
  static QGuiApplication application(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::uint8_t switches = data[0];
  const double startP = InterestingValue(data[1]);
  const FieldValues fields = ReadFields({reinterpret_cast<const char*>(data + 2), size - 2}, switches & 1);
  DrawingRequest request{.Size = Sizes[(switches >> 1) & 3], .View = {.Zoom = ZoomChoice(switches >> 3)}};
  request.Axes = false;
  request.Options = {.Threads = 1, .Cull = false};
  const Outcome uncut = Draw(fields, startP, request);
  if (uncut.interrupted) return 0;
  for (const int threads : {1, 2}) {
    request.Options = {.Threads = threads, .Cull = true};
    const Outcome culled = Draw(fields, startP, request);
    if (culled.interrupted) return 0;
    Compare(culled, uncut, threads);
  }
  return 0;
}
