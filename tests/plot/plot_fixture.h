// Shared set-up for the plotter's tests: a surface at a given zoom, a
// platform with a scripted counter, and pixel queries.
#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <cstdint>
#include <functional>
#include <vector>

#include "interp/fktint.h"
#include "plot/draw_context.h"
#include "plot/platform.h"
#include "plot/viewport.h"

namespace orvana::test {

inline constexpr QRgb Blue = qRgb(0, 0, 255);

// Counts the tracer's calls. Each counter read advances a full second when
// `tick` is set, so every refresh check processes events; `onEvents` may
// then ask for a stop.
class ScriptedPlatform : public HeadlessPlatform {
 public:
  using HeadlessPlatform::HeadlessPlatform;

  void PresentImage(const QImage&) override { ++presents; }
  void ProcessPendingEvents() override {
    ++eventRounds;
    if (onEvents) onEvents(eventRounds);
  }
  std::int64_t ReadCounter() override { return tick ? now += CounterFrequency() : now; }
  void CurveBegun(std::int64_t, double p, double, double) override { curveValues.push_back(p); }

  bool tick = false;
  std::int64_t now = 0;
  int presents = 0;
  int eventRounds = 0;
  std::function<void(int)> onEvents;
  std::vector<double> curveValues;
};

// Every drawing test starts from an idle program whose interpreter is as a
// fresh start leaves it (P = 0), and leaves both as it found them.
class DrawingTest : public testing::Test {
 protected:
  void SetUp() override {
    saved_ = Globals();
    Globals() = InterpreterGlobals{};
    DrawingIdle = 0;
  }
  void TearDown() override {
    DrawingIdle = 1;
    Globals() = saved_;
  }

 private:
  InterpreterGlobals saved_;
};

// A white surface with the viewport set up as a drawing sets it up; the
// drawing reads and leaves `g`, by default the program's interpreter state.
inline DrawContext MakeContext(Platform& platform, int width = 755, int height = 681, double zoom = 1.0,
                               InterpreterGlobals& g = Globals()) {
  DrawContext context{.Window = platform, .Interpreter = g};
  context.OffscreenImage = QImage(width, height, QImage::Format_RGB32);
  context.OffscreenImage.fill(Qt::white);
  context.RefreshInterval = platform.CounterFrequency() / 2;
  SetUpViewport(context, -6, 6, {.Zoom = zoom});
  return context;
}

inline double Presses(int zoomIn, int zoomOut) {
  double zoom = 1.0;
  for (int i = 0; i < zoomIn; ++i) zoom = ZoomedIn(zoom);
  for (int i = 0; i < zoomOut; ++i) zoom = ZoomedOut(zoom);
  return zoom;
}

inline std::vector<QPoint> PixelsOf(const QImage& image, QRgb colour) {
  std::vector<QPoint> found;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if ((image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF)) found.emplace_back(x, y);
  return found;
}

}  // namespace orvana::test
