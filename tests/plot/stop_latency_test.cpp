// A stop ends a drawing within a fraction of a second of CPU, whatever the
// drawing is doing: many slow samples, one sample that takes seconds (a huge
// power, a long binomial loop), plain or verified. CPU time of the whole
// process after the stop is what is measured, not wall time: the machine is
// shared, and the drawing's threads all count.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <thread>

#include "interp/fktint.h"
#include "plot/drawing.h"
#include "plot_fixture.h"

namespace orvana {
namespace {

double ProcessCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Aimed at 0.2 s; the bound leaves room for a loaded machine and the
// sanitizers, and is still far below the seconds a missed stop costs.
constexpr double MostCpuSecondsAfterStop = 1.0;

class StopLatency : public test::DrawingTest {};

TEST_F(StopLatency, AStopEndsEveryDrawingWithinAFractionOfASecond) {
  struct Row {
    int line;
    const char* equation;
    bool verified;
  };
  const Row rows[] = {
      // Every sample near |X| = 1 multiplies 777777 times, and the verified
      // drawing of the window's size takes many of them, and many more of a
      // few thousand passes, in every tile.
      {__LINE__, "(X^777777X", true},
      // One sample takes seconds: 2*10^9 multiplications.
      {__LINE__, "0.9999999^2000000000+X-Y", false},
      {__LINE__, "0.9999999^2000000000+X-Y", true},
      // One sample takes seconds: 2*10^9 passes of the binomial loop.
      {__LINE__, "2000000000.5~2000000000+X-Y", false},
      {__LINE__, "2000000000.5~2000000000+X-Y", true},
  };
  for (const Row& row : rows) {
    const testing::ScopedTrace trace(__FILE__, row.line, row.equation);
    Globals() = InterpreterGlobals{};
    DrawingIdle = 0;
    HeadlessPlatform platform({row.equation, "1", "1", "1", false});
    const DrawingRequest request{.Size = {755, 681}, .Options = {.Verified = row.verified}, .Axes = false};
    std::atomic<bool> finished = false;
    std::thread drawing([&] {
      const Drawing done = RunDrawing(platform, Globals(), request);
      EXPECT_EQ(done.Trace.Unverifiable, "");
      finished = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const bool runningAtStop = !finished;
    const double atStop = ProcessCpuSeconds();
    DrawingIdle = 1;
    drawing.join();
    const double afterStop = ProcessCpuSeconds() - atStop;

    std::printf("%-30s %-8s %.3f s CPU after the stop\n", row.equation, row.verified ? "verified" : "plain",
                afterStop);
    EXPECT_TRUE(runningAtStop) << "the drawing is too quick to show a stop";
    EXPECT_LT(afterStop, MostCpuSecondsAfterStop);
  }
}

}  // namespace
}  // namespace orvana
