// Culling against evaluating every sample: every preset, at three zooms and
// as a family, and equations from the regions where enclosures are hard
// (huge and subnormal values, NaN, infinities, views beyond the doubles)
// give the same image, HitBox, P, Q, error code, seed, evaluation count and
// window calls; so do stops.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cctype>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <mutex>
#include <random>
#include <string>
#include <thread>

#include "interp/expression_generator.h"
#include "plot/presets.h"
#include "plot/tracer.h"
#include "trace_outcome.h"

namespace orvana {
namespace {

using test::Draw;
using test::DrawingSetup;
using test::ExpectSame;

constexpr TraceOptions Uncut{.Threads = 1, .Cull = false};
constexpr TraceOptions CulledOptions[] = {{.Threads = 1, .Cull = true}, {.Threads = 2, .Cull = true}};

void ExpectCullingChangesNothing(const DrawingSetup& setup) {
  const test::Outcome reference = Draw(setup, Uncut);
  for (const TraceOptions& culled : CulledOptions) {
    SCOPED_TRACE(std::to_string(culled.Threads) + " thread(s)");
    ExpectSame(Draw(setup, culled), reference);
  }
}

TEST(Culling, ProvesMostSamplesOfACircle) {
  const test::Outcome culled = Draw({.fields = {"X*X+Y*Y-4"}}, {.Threads = 1, .Cull = true});
  EXPECT_GT(culled.summary.Proven, culled.summary.Evaluations * 4 / 5);
  EXPECT_EQ(Draw({.fields = {"X*X+Y*Y-4"}}, Uncut).summary.Proven, 0);
}

TEST(Culling, EveryPresetAtTheWindowsSize) {
  for (const Preset& preset : Presets) {
    SCOPED_TRACE(std::string(preset.Name));
    ExpectCullingChangesNothing({.fields = {std::string(preset.Equation), "1", "1", "1", false}});
  }
}

TEST(Culling, EveryPresetAtThreeZoomsAndInAFamily) {
  struct Variant {
    const char* name;
    double zoom;
    bool family;
  };
  const Variant variants[] = {{"10 in", test::Presses(10, 0), false},
                              {"10 out", test::Presses(0, 10), false},
                              {"family P 1..3", 1.0, true}};
  for (const Preset& preset : Presets) {
    for (const Variant& variant : variants) {
      SCOPED_TRACE(std::string(preset.Name) + ", " + variant.name);
      ExpectCullingChangesNothing({.fields = {std::string(preset.Equation), "1", "3", "1", variant.family},
                                   .width = 201,
                                   .height = 181,
                                   .zoom = variant.zoom});
    }
  }
}

struct AwkwardRow {
  const char* file;
  int line;
  std::string equation;
  double startP = 1;
  double zoom = 1;
};

#define ROW(...) AwkwardRow{__FILE__, __LINE__, __VA_ARGS__}

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
const std::string Nines400(400, '9');
const std::string Tiny = "0." + std::string(322, '0') + "1";  // about 1e-323
const std::string Subnormal = "0." + std::string(308, '0') + "1";  // 1e-309

// The regions where an enclosure is easily unsound: a binomial at 2^53, NaN,
// subnormal results, infinities and their products with 0, views whose
// coordinates overflow.
const AwkwardRow AwkwardRows[] = {
    ROW("Y-0.3-(1~9007199254740992)"),
    ROW("Y-(2>SIN(P))", NaN),
    ROW("Y-(2>SIN(P))+X", NaN),
    ROW("Y-0.3+(SGN(X/0.5^1074)<3)-3"),
    ROW("0.01^[X*10+150]-Y"),
    ROW("0.001^[X+105]-0.001^[Y+106]"),
    ROW("0.9^X-0.9^(Y*100)"),
    ROW("X^(Y*20000)-" + Tiny),
    ROW("1^" + Nines400 + "-Y"),
    ROW("(1^" + Nines400 + ")*0-Y"),
    ROW(Nines400 + "*X*0-Y"),
    ROW("X*X+Y*Y-4", 1, 1e308),
    ROW("X-Y", 1, 1e308),
    ROW("X*Y-1", 1, 1e300),
    ROW("X*X+Y*Y-4", 1, 1e-300),
    ROW("SIN(8*X)*SIN(8*Y)"),
    ROW("1"),
    ROW("0-1"),
};

TEST(Culling, AwkwardEquations) {
  for (const AwkwardRow& row : AwkwardRows) {
    SCOPED_TRACE(testing::Message() << row.file << ":" << row.line << ": " << row.equation.substr(0, 60));
    ExpectCullingChangesNothing({.fields = {row.equation, "P", "P", "1", false},
                                 .width = 301,
                                 .height = 271,
                                 .zoom = row.zoom,
                                 .startP = row.startP});
  }
}

// Ends a drawing that runs longer than a few seconds (a power or binomial
// loop of a generated text): such a case is skipped, not compared.
class Watchdog {
 public:
  Watchdog() : thread_([this] { Watch(); }) {}
  ~Watchdog() {
    {
      const std::lock_guard lock(mutex_);
      quit_ = true;
    }
    wake_.notify_one();
    thread_.join();
  }
  void Arm() {
    const std::lock_guard lock(mutex_);
    deadline_ = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    armed_ = true;
    fired_ = false;
    wake_.notify_one();
  }
  // Whether it stopped the drawing since Arm.
  bool Disarm() {
    const std::lock_guard lock(mutex_);
    armed_ = false;
    return fired_;
  }

 private:
  void Watch() {
    std::unique_lock lock(mutex_);
    while (!quit_) {
      if (!armed_) {
        wake_.wait(lock);
      } else if (wake_.wait_until(lock, deadline_) == std::cv_status::timeout && armed_) {
        DrawingIdle = 1;
        fired_ = true;
        armed_ = false;
      }
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::chrono::steady_clock::time_point deadline_{};
  bool armed_ = false;
  bool fired_ = false;
  bool quit_ = false;
  std::thread thread_;
};

// Texts left out of the generated drawings: those that write P (";"), which
// are never culled, and those whose loops may run for seconds. The binomial
// and the power rule loop once per unit of a whole operand (up to 2^31
// products), and TraceCurves alone does not hand the stop to those loops:
// only powers to written numbers of up to four digits stay.
bool LeftOut(const std::string& text) {
  if (text.find_first_of(";~\\") != std::string::npos) return true;
  for (std::size_t at = text.find('^'); at != std::string::npos; at = text.find('^', at + 1)) {
    std::size_t digits = 0;
    while (at + 1 + digits < text.size() && std::isdigit(static_cast<unsigned char>(text[at + 1 + digits]))) ++digits;
    if (digits == 0 || digits > 4) return true;
  }
  return false;
}

// Generated equations from the regions where enclosures fail easily
// (quotients by subnormals, products that overflow, NaN and infinite P,
// views at 1e±300) on small surfaces, culled on one and two threads
// against uncut. ORVANA_CULLING_CASES=N draws N equations instead of 300.
TEST(Culling, GeneratedEquationsAtSmallSizes) {
  const char* scale = std::getenv("ORVANA_CULLING_CASES");
  const long cases = scale ? std::atol(scale) : 300;
  const test::GeneratorOptions options{.Malformed = false, .Unverifiable = false, .Awkward = true,
                                       .MaxDepth = 3, .MaxOperators = 3};
  test::ExpressionGenerator expressions(20261218, options);
  std::mt19937 random(28);
  constexpr double Ps[] = {1, 0.5, -2, NaN, std::numeric_limits<double>::infinity(), 1e300, 0};
  constexpr double Zooms[] = {1, 1, 1, 1e-300, 1e300, 1e-20, 1e20, 8};
  constexpr int Sizes[][2] = {{40, 36}, {24, 20}, {61, 13}};
  Watchdog watchdog;
  long skipped = 0;
  long drawn = 0;
  while (drawn < cases) {
    const std::string text = expressions.Expression();
    if (LeftOut(text)) continue;
    const long i = drawn++;
    const double startP = Ps[random() % std::size(Ps)];
    // A family of three curves where P steps; from 1e300 on P + 1 is P.
    const bool family = std::fabs(startP) < 1e10 && random() % 4 == 0;
    const DrawingSetup setup{.fields = {text, "P", "P+2", "1", family},
                             .width = Sizes[random() % 3][0],
                             .height = Sizes[random() % 3][1],
                             .zoom = Zooms[random() % std::size(Zooms)],
                             .startP = startP};
    watchdog.Arm();
    const test::Outcome reference = Draw(setup, Uncut);
    if (watchdog.Disarm()) {
      ++skipped;
      continue;
    }
    SCOPED_TRACE(testing::Message() << "case " << i << ": " << text << " at zoom " << setup.zoom << ", P "
                                    << setup.startP);
    for (const TraceOptions& culled : CulledOptions) {
      watchdog.Arm();
      const test::Outcome outcome = Draw(setup, culled);
      if (watchdog.Disarm()) {
        ++skipped;
        break;
      }
      ExpectSame(outcome, reference);
    }
    if (HasFailure()) break;
  }
  std::printf("culling: %ld generated drawings, %ld skipped as too long\n", cases, skipped);
  EXPECT_LT(skipped, cases / 10 + 1);
}

// NaN from a step's infinite operand (SGN, HEAVISIDE, TANH, FRAC, %, the
// means, GAMMA of an infinity, infinity times 0, infinity over infinity),
// read negative where the rest of the enclosure is not negative: on the
// small surface where the first of them marked 48 pixels instead of 1.
const AwkwardRow NaNRows[] = {
    ROW("X-0.4+(HEAVISIDE(Y/0.5^1074)>2)-2"),
    ROW("X*X+Y*Y-4+SGN(Y/0.5^1074)*0"),
    ROW("Y-SIN(X)+(HEAVISIDE(Y/0.5^1074)>2)*0"),
    ROW("X*X-Y+(HEAVISIDE((X-1)/0.5^1074)>1)*0"),
    ROW("X/" + Subnormal + "/(X/" + Subnormal + ")-Y"),
    ROW("X*X+Y*Y-1+TANH(Y/0.5^1074)*0"),
    ROW("X*X+Y*Y-1+FRAC(Y/0.5^1074)*0"),
    ROW("X*X+Y*Y-1+(Y/0.5^1074)%3*0"),
    ROW("X*X+Y*Y-1+3%(Y/0.5^1074)*0"),
    ROW("X*X+Y*Y-1+(X*1E308*1E308)&(Y*1E308*1E308)"),
    ROW("X*X+Y*Y-1+X*1E308*1E308*(Y*1E308*1E308)*0"),
    ROW("X*X+Y*Y-1+(X*1E308*1E308)*(Y/1E308/1E308)"),
    ROW("X*X+Y*Y-1+(X*1E308*1E308-Y*1E308*1E308)"),
    ROW("X*X+Y*Y-1+((Y/0.5^1074)#(X-X))*0"),
    ROW("X*X+Y*Y-1+GAMMA(Y/0.5^1074)*0"),
    ROW("X*X+Y*Y-1+(Y/0.5^1074)~2*0"),
};

TEST(Culling, NaNFromInfiniteOperands) {
  for (const AwkwardRow& row : NaNRows) {
    SCOPED_TRACE(testing::Message() << row.file << ":" << row.line << ": " << row.equation.substr(0, 60));
    ExpectCullingChangesNothing({.fields = {row.equation, "P", "P", "1", false}, .width = 100, .height = 100});
  }
}

// Every refresh check processes events here, so the stop lands on a chosen
// line: before the first column, in the column pass, on its last column,
// in the row pass and in the second curve.
TEST(Culling, StopsLandAlike) {
  for (const int round : {1, 2, 150, 755, 756, 900, 1300}) {
    SCOPED_TRACE("stop at event round " + std::to_string(round));
    ExpectCullingChangesNothing({.fields = {"X*X+Y*Y-4", "1", "2", "1", true}, .stopAtRound = round});
  }
}

// A stop already requested interrupts the first slow evaluation: from X = 1
// on every sample would multiply two billion times. Proofs there must not
// let the drawing pass it by.
TEST(Culling, PendingStopMeetsTheFirstSlowSample) {
  const DrawingSetup setup{.fields = {"1.0000000001^(2000000000*(([X]>0)<1))-Y-3", "1", "1", "1", false},
                           .width = 151,
                           .height = 137,
                           .idleFromStart = true};
  const test::Outcome reference = Draw(setup, Uncut);
  EXPECT_TRUE(reference.summary.Stopped);
  for (const TraceOptions& culled : CulledOptions) ExpectSame(Draw(setup, culled), reference);
}

}  // namespace
}  // namespace orvana
