// One drawing, as the draw button makes it, on a tiny surface with fuzzed
// equation and parameter fields, family switch, size and zoom.
//
// Input: one byte of switches (bit 0 the family switch, bits 1-2 the size,
// bits 3-7 the zoom), then the equation, P start, P end and P step fields,
// separated by newlines. Missing fields keep the window's initial texts.
#include <QGuiApplication>
#include <QSize>
#include <cmath>
#include <cstdint>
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

// A family may have any number of curves, and a P stored by the equation
// can repeat them until a stop: a few curves show what one curve does.
constexpr std::int64_t MostCurves = 3;

constexpr QSize Sizes[] = {{24, 20}, {1, 1}, {3, 40}, {40, 3}};

// Positive normal factors only, as the command line accepts.
double ZoomChoice(std::uint8_t b) {
  constexpr double table[] = {1, 1e-300, 1e300, 1.7e308, 2.3e-308, 1e-10, 1e10, 1e20, 1e-20, 0.5};
  constexpr std::size_t count = sizeof table / sizeof table[0];
  if (b < count) return table[b];
  return std::pow(1.1, static_cast<int>(b) - 16);
}

// Asks for events at every check, and stops the drawing after MostCurves
// curves or once the watchdog has fired.
class FuzzPlatform : public HeadlessPlatform {
 public:
  using HeadlessPlatform::HeadlessPlatform;

  std::int64_t ReadCounter() override { return ticks_ += 2; }
  std::int64_t CounterFrequency() override { return 2; }
  void CurveBegun(std::int64_t number, double, double, double) override { curves_ = number; }
  void ProcessPendingEvents() override {
    if (curves_ >= MostCurves) DrawingIdle = 1;
  }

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

// The drawing's stop flag doubles as the watchdog's: it ends a drawing at
// its next check and a long power loop at once.
Watchdog& TheWatchdog() {
  static Watchdog watchdog(DrawingIdle);
  return watchdog;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static int argc = 1;
  static char name[] = "tracer_fuzz";
  static char* argv[] = {name, nullptr};
  static QGuiApplication application(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::uint8_t switches = data[0];
  FuzzPlatform platform(ReadFields({reinterpret_cast<const char*>(data + 1), size - 1}, switches & 1));
  InterpreterGlobals g;
  DrawingIdle = 0;
  TheWatchdog().Arm();
  RunDrawing(platform, g, {.Size = Sizes[(switches >> 1) & 3], .View = {.Zoom = ZoomChoice(switches >> 3)}});
  TheWatchdog().Disarm();
  DrawingIdle = 1;
  return 0;
}
