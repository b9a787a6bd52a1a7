// The verified drawing against F computed densely in each pixel, on
// generated equations and views. A pixel left as drawn must hold no zero
// and no sign change of F computed; a blue pixel must hold a zero or both
// signs, and its sign change must not be only a step of F between two
// neighbouring doubles (a jump). ORVANA_VERIFIED_EQUATIONS=N raises the
// number of equations from 30 (each drawn at 12 x 12 pixels) and uses
// every core; the run then prints what it checked. A drawing that takes
// longer than three seconds is stopped and skipped.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <mutex>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "interp/compiled.h"
#include "interp/expression_generator.h"
#include "interp/fktint.h"
#include "plot/curve_family.h"
#include "plot/pixel_boxes.h"
#include "plot/verified_tracer.h"
#include "plot_fixture.h"

namespace orvana::test {
namespace {

constexpr int Side = 12;
constexpr double Infinity = std::numeric_limits<double>::infinity();
constexpr int GridLevels = 4;  // 17 x 17 points in a pixel
const std::array<std::string, 5> UserTexts = {"X*X-P", "SIN(X)+F1(X-1)", "F3(X)+1", "X;Q", ""};

struct Tally {
  std::atomic<long> equations{0}, pixels{0}, blue{0}, orange{0}, off{0}, refused{0}, stopped{0};
};

// The points the tracer's halving reaches: midpoints of midpoints.
std::vector<double> Grid(const Interval& side) {
  std::vector<double> points{side.Lo, side.Hi};
  for (int level = 0; level < GridLevels; ++level) {
    std::vector<double> finer;
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
      finer.push_back(points[i]);
      finer.push_back(std::clamp(0.5 * points[i] + 0.5 * points[i + 1], points[i], points[i + 1]));
    }
    finer.push_back(points.back());
    points = finer;
  }
  return points;
}

class PixelCheck {
 public:
  PixelCheck(const std::string& text, const InterpreterGlobals& g, double p)
      : f_(SampledEquation(text)), g_(g), p_(p) {}

  struct Point {
    double x, q, v;
  };

  double At(double x, double q) {
    InterpreterGlobals g = g_;
    g.VarQ = q;
    g.ParamP = p_;
    return f_.Evaluate(x, g);
  }

  std::vector<Point> Sample(const Box& box) {
    std::vector<Point> points;
    for (const double x : Grid(box.X))
      for (const double q : Grid(box.Q)) points.push_back({x, q, At(x, q)});
    return points;
  }

  // Bisects from a positive to a negative point down to neighbouring
  // doubles; true when F computed is 0 on the way or its last step is small
  // beside the values around it.
  bool CrossesWithoutJump(Point a, Point b, double scale) {
    for (int i = 0; i < 2200; ++i) {
      const double x = std::clamp(0.5 * a.x + 0.5 * b.x, std::min(a.x, b.x), std::max(a.x, b.x));
      const double q = std::clamp(0.5 * a.q + 0.5 * b.q, std::min(a.q, b.q), std::max(a.q, b.q));
      if ((x == a.x && q == a.q) || (x == b.x && q == b.q)) break;
      const Point m{x, q, At(x, q)};
      if (m.v == 0) return true;
      if (std::isnan(m.v)) return false;
      (m.v > 0 ? a : b) = m;
    }
    return std::fabs(a.v - b.v) <= 0x1p-20 * scale;
  }

  // A zero or the other sign of F computed where F has a sharp or narrow
  // extremum between grid points (|X-0.5|, a thin sliver of the other
  // sign): F times `toward` is maximised along each side in turn from its
  // largest grid value.
  bool OtherSignNear(const std::vector<Point>& points, const Box& box, double toward) {
    const auto score = [&](const Point& p) { return std::isnan(p.v) ? -Infinity : toward * p.v; };
    Point best = *std::ranges::max_element(points, {}, score);
    if (!std::isfinite(best.v)) return false;
    const double hx = (box.X.Hi - box.X.Lo) / 16, hq = (box.Q.Hi - box.Q.Lo) / 16;
    for (int round = 0; round < 3; ++round)
      for (const bool alongX : {true, false}) {
        const double at0 = alongX ? best.x : best.q, h = alongX ? hx : hq;
        double lo = std::max(alongX ? box.X.Lo : box.Q.Lo, at0 - h);
        double hi = std::min(alongX ? box.X.Hi : box.Q.Hi, at0 + h);
        const auto at = [&](double t) { return alongX ? Point{t, best.q, At(t, best.q)} : Point{best.x, t, At(best.x, t)}; };
        for (int i = 0; i < 200 && lo < hi; ++i) {
          const double t1 = lo + (hi - lo) / 3, t2 = hi - (hi - lo) / 3;
          const Point a = at(t1), b = at(t2);
          for (const Point& p : {a, b})
            if (score(p) > score(best)) best = p;
          if (score(best) >= 0) return true;
          if (score(a) < score(b)) lo = t1;
          else hi = t2;
        }
      }
    return false;
  }

  // Some pair of neighbours on the grid of `points` changes sign without a jump.
  bool CrossesSomewhere(const std::vector<Point>& points) {
    double scale = 0;
    for (const Point& p : points)
      if (std::isfinite(p.v)) scale = std::max(scale, std::fabs(p.v));
    const std::size_t n = std::size_t{1} << GridLevels | 1;
    for (std::size_t i = 0; i < points.size(); ++i)
      for (const std::size_t j : {i + 1, i + n}) {
        if (j >= points.size() || (j == i + 1 && j % n == 0)) continue;
        const Point& a = points[i];
        const Point& b = points[j];
        if (a.v > 0 && b.v < 0 && CrossesWithoutJump(a, b, scale)) return true;
        if (a.v < 0 && b.v > 0 && CrossesWithoutJump(b, a, scale)) return true;
      }
    return false;
  }

 private:
  CompiledExpression f_;
  InterpreterGlobals g_;
  double p_;
};

std::string Where(const std::string& text, const WorldView& view, int c, int r) {
  std::ostringstream out;
  out.precision(17);
  out << text << " in view x " << view.XMin << ".." << view.XMin + view.XRange << ", y " << view.YMax - view.YRange
      << ".." << view.YMax << ", pixel (" << c - 1 << ", " << r - 1 << ")";
  return out.str();
}

// False when a stop ended an evaluation of the check.
template <typename Report>
bool CheckPixels(const std::string& text, DrawContext& context, const InterpreterGlobals& drawn, Tally& tally,
                 Report& report) {
  InterpreterGlobals g = drawn;
  g.Interrupt = &DrawingIdle;
  try {
      CurveFamily family;
      PlaceSamples(family, context.View, Side, Side);
      PixelCheck check(text, g, 1);
      for (int r = 1; r <= Side; ++r)
        for (int c = 1; c <= Side; ++c) {
          const QRgb colour = context.OffscreenImage.pixel(c - 1, r - 1) & 0xFFFFFF;
          const bool blue = colour == (Blue & 0xFFFFFF), orange = colour == (UndecidedColour & 0xFFFFFF);
          ++tally.pixels;
          tally.blue += blue;
          tally.orange += orange;
          tally.off += !blue && !orange;
          if (orange) continue;
          const Box box = PixelBox(family, {c, c, r, r});
          const std::vector<PixelCheck::Point> points = check.Sample(box);
          const bool zero = std::ranges::any_of(points, [](const auto& p) { return p.v == 0; });
          const bool positive = std::ranges::any_of(points, [](const auto& p) { return p.v > 0; });
          const bool negative = std::ranges::any_of(points, [](const auto& p) { return p.v < 0; });
          if (!blue && (zero || (positive && negative)))
            report(Where(text, context.View, c, r) + ": left as drawn, F has a zero");
          if (!blue || zero) continue;
          if ((!positive || !negative) && !check.OtherSignNear(points, box, positive ? -1 : 1)) {
            report(Where(text, context.View, c, r) + ": blue, no zero or sign change seen");
            continue;
          }
          if (positive && negative && !check.CrossesSomewhere(points)) {
            report(Where(text, context.View, c, r) + ": blue, the sign changes only by jumps");
          }
        }
  } catch (const EvaluationInterrupted&) {
    return false;
  }
  return true;
}

// Some generated equations take minutes to compute (huge loops): a drawing
// running longer than this is stopped, as a user would stop it, and skipped.
constexpr auto Patience = std::chrono::seconds(3);

// When each worker began its current drawing; a zero time when it has none.
using Started = std::atomic<std::chrono::steady_clock::rep>;

void StopSlowDrawings(std::vector<Started>& started, const std::atomic<bool>& done) {
  while (!done) {
    const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    const bool slow = std::ranges::any_of(started, [&](const Started& at) {
      const auto begun = at.load();
      return begun != 0 && now - begun > std::chrono::steady_clock::duration(Patience).count();
    });
    DrawingIdle = slow ? 1 : 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

void CheckEquations(long first, long last, Tally& tally, std::vector<std::string>& findings, std::mutex& lock,
                    Started& started) {
  const GeneratorOptions options{.Malformed = false, .Unverifiable = false, .Awkward = false, .MaxDepth = 2,
                                 .MaxOperators = 2};
  auto report = [&](const std::string& what) {
    const std::lock_guard guard(lock);
    if (findings.size() < 20) findings.push_back(what);
  };
  for (long n = first; n < last; ++n) {
    ExpressionGenerator expressions(static_cast<unsigned>(33001 + n), options);
    std::mt19937 random(static_cast<unsigned>(9000 + n));
    const std::string text = expressions.Expression() + "-(" + expressions.Expression() + ")";
    InterpreterGlobals g;
    g.UserFunctions = UserTexts;
    g.ParamR = 0.5;
    g.ConstK = {1.5, -2, 3, 0, 7};
    ScriptedPlatform platform(FieldValues{.Equation = text});
    platform.tick = true;  // every line checks for a stop
    DrawContext context = MakeContext(platform, Side, Side, 1.0, g);
    const double zoom = std::pow(10.0, std::uniform_real_distribution<double>(-6, 3)(random));
    const double cx = std::uniform_real_distribution<double>(-8, 8)(random);
    const double cy = std::uniform_real_distribution<double>(-8, 8)(random);
    SetUpViewport(context, -6, 6, {.Zoom = zoom, .CenterX = cx, .CenterY = cy});
    while (DrawingIdle.load() != 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    started = std::chrono::steady_clock::now().time_since_epoch().count();
    const TraceSummary summary = TraceVerified(context, 1);
    ++tally.equations;
    if (!summary.Unverifiable.empty()) ++tally.refused;
    else if (summary.Stopped || !CheckPixels(text, context, g, tally, report)) {
      ++tally.stopped;
      std::fprintf(stderr, "stopped as too slow: %s\n", text.c_str());
    }
    started = 0;
  }
}

TEST(VerifiedSoundness, PixelsAgreeWithFComputedDenselyOnGeneratedEquations) {
  const char* scale = std::getenv("ORVANA_VERIFIED_EQUATIONS");
  const long equations = scale ? std::atol(scale) : 30;
  const int threads = scale ? static_cast<int>(std::max(1u, std::thread::hardware_concurrency())) : 1;
  DrawingIdle = 0;
  Tally tally;
  std::vector<std::string> findings;
  std::mutex lock;
  std::vector<Started> started(static_cast<std::size_t>(threads));
  std::atomic<bool> done{false};
  std::thread watch([&] { StopSlowDrawings(started, done); });
  std::vector<std::thread> workers;
  const long share = (equations + threads - 1) / threads;
  for (int t = 0; t < threads; ++t)
    workers.emplace_back([&, t] {
      CheckEquations(std::min(equations, t * share), std::min(equations, (t + 1) * share), tally, findings, lock,
                     started[static_cast<std::size_t>(t)]);
    });
  for (std::thread& worker : workers) worker.join();
  done = true;
  watch.join();
  DrawingIdle = 1;
  for (const std::string& finding : findings) ADD_FAILURE() << finding;
  std::printf("verified soundness: %ld equations (%ld refused, %ld stopped), %ld pixels: %ld blue, %ld orange, %ld "
              "left as drawn\n",
              tally.equations.load(), tally.refused.load(), tally.stopped.load(), tally.pixels.load(),
              tally.blue.load(), tally.orange.load(), tally.off.load());
  EXPECT_GT(tally.blue, 0);
  EXPECT_GT(tally.off, 0);
}

}  // namespace
}  // namespace orvana::test
