// The interval reading against the computed values on generated expressions
// and boxes: every value the reading computes at the ends, the middle, whole
// numbers, multiples of pi/2 and random full-precision points of a box lies
// in the enclosure (NaN where it says NaN may occur), reads with the sign
// that Sign proves for the box (NaN reads negative), and a box claimed
// continuous holds no jump; the centred form holds the values too.
// ORVANA_INTERVAL_JUMP_EVERY=K bisects only every K-th box claimed
// continuous (the bisection costs many times the rest; 1 when unset).
// ORVANA_INTERVAL_CASES=N raises the number of
// cases (boxes) from 3000; the run then uses every core and prints how many
// cases reached the awkward regions.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <limits>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "interp/compiled.h"
#include "interp/expression_generator.h"
#include "interp/fktint.h"
#include "interp/interval.h"
#include "interp/interval/interval_checks.h"

namespace orvana::test {
namespace {

// How many cases reached each awkward region.
struct Coverage {
  std::atomic<long> cases{0}, binomial{0}, clamp{0}, substitute{0}, subnormal{0}, pieces{0}, nan{0},
      infinite{0}, oddP{0}, continuous{0}, bisected{0}, centred{0}, interrupted{0};

  void Print() const {
    std::printf(
        "interval property: %ld cases; reached: ~ %ld, clamp (code 4) %ld, substitute (codes 1-3) %ld, "
        "subnormal value %ld, piece or code change inside the box %ld, NaN %ld, infinite value %ld, "
        "P NaN or infinite %ld; claimed continuous %ld (bisected %ld); centred form %ld; points skipped as too "
        "long %ld\n",
        cases.load(), binomial.load(), clamp.load(), substitute.load(), subnormal.load(), pieces.load(),
        nan.load(), infinite.load(), oddP.load(), continuous.load(), bisected.load(), centred.load(),
        interrupted.load());
  }
};

struct Finding {
  std::string what;
};

// Cases [first, last) of the run; each block of 64 cases has generators of
// its own, so any split over threads checks the same cases.
void CheckCases(long first, long last, long jumpEvery, Coverage& coverage, std::vector<Finding>& findings,
                std::mutex& lock) {
  constexpr double Ps[] = {1.75, 0, 1, -2, 0.5, 3, NaN, Inf, -Inf, 0x1p53, 1e10, 2};
  const GeneratorOptions options{.Malformed = false, .Unverifiable = false, .Awkward = true, .MaxDepth = 3,
                                 .MaxOperators = 2};
  auto report = [&](const std::string& what) {
    const std::lock_guard guard(lock);
    if (findings.size() < 20) findings.push_back({what});
  };
  for (long block = first / 64; block * 64 < last; ++block) {
    ExpressionGenerator expressions(static_cast<unsigned>(20261217 + block), options);
    BoxGenerator boxes(static_cast<unsigned>(7 + block));
    for (long i = block * 64; i < (block + 1) * 64 && i < last; i += 4) {
      const std::string text = expressions.Expression();
      const IntervalExpression enclosed(text, UserTexts);
      const CompiledExpression computed(text);
      if (!enclosed.Unverifiable().empty()) {
        report(text + " refused as " + enclosed.Unverifiable());
        continue;
      }
      for (int b = 0; b < 4 && i + b >= first && i + b < last; ++b) {
        const double p = Ps[static_cast<std::size_t>(boxes.Pick(static_cast<int>(std::size(Ps))))];
        const BoxGenerator::Side xs = boxes.Next();
        const BoxGenerator::Side qs = b == 0 ? BoxGenerator::Side{xs.Lo, xs.Lo} : boxes.Next();
        const Interval x{xs.Lo, xs.Hi}, q{qs.Lo, qs.Hi};
        const Enclosure e = enclosed.Evaluate(x, q, Globals(0, p));
        const Enclosure centred = Centred(enclosed, x, q, Globals(0, p));
        const SignBound sign = enclosed.Sign(x, q, Globals(0, p));
        coverage.centred += centred.HasSlopes;
        ++coverage.cases;
        bool clamp = false, substitute = false, subnormal = false, nan = false, infinite = false;
        bool allFinite = true, interrupted = false;
        for (int k = 0; k < 16; ++k) {
          const double px = boxes.Inside(xs, k % 4);
          const double pq = boxes.Inside(qs, k / 4);
          const Computed v = Compute(computed, px, pq, p);
          if (v.interrupted) {
            interrupted = true;
            continue;
          }
          clamp = clamp || v.code == 4;
          substitute = substitute || (v.code >= 1 && v.code <= 3);
          subnormal = subnormal || (v.value != 0 && std::fabs(v.value) < 0x1p-1022);
          nan = nan || std::isnan(v.value);
          infinite = infinite || std::isinf(v.value);
          allFinite = allFinite && std::isfinite(v.value);
          for (const Enclosure* form : {&e, &centred}) {
            if (Holds(*form, v.value)) continue;
            std::ostringstream out;
            out.precision(17);
            out << Describe(text, x, q, p) << ": value " << v.value << " at (" << px << ", " << pq
                << ") outside [" << form->Value.Lo << ", " << form->Value.Hi << "], NaN " << form->MayBeNaN
                << (form == &centred ? " (centred)" : "");
            report(out.str());
          }
          if (!ReadsAs(sign, v.value)) {
            std::ostringstream out;
            out.precision(17);
            out << Describe(text, x, q, p) << ": value " << v.value << " at (" << px << ", " << pq
                << ") against the proven sign " << static_cast<int>(sign);
            report(out.str());
          }
        }
        coverage.binomial += text.find('~') != std::string::npos;
        coverage.clamp += clamp;
        coverage.substitute += substitute;
        coverage.subnormal += subnormal;
        coverage.nan += nan;
        coverage.infinite += infinite;
        coverage.oddP += !std::isfinite(p);
        coverage.interrupted += interrupted;
        coverage.pieces += !e.Continuous && allFinite;
        if (!e.Continuous) continue;
        if (++coverage.continuous % jumpEvery != 0) continue;
        ++coverage.bisected;
        for (int k = 0; k < 2; ++k) {
          const double ax = boxes.Inside(xs, 4), aq = boxes.Inside(qs, 4);
          const double bx = boxes.Inside(xs, 4), bq = boxes.Inside(qs, 4);
          if (HoldsJump(enclosed, computed, ax, aq, bx, bq, p)) report(Describe(text, x, q, p) + " claimed continuous");
        }
      }
    }
  }
}

TEST(IntervalExpression, EnclosesEveryComputedValueOnGeneratedCases) {
  const char* scale = std::getenv("ORVANA_INTERVAL_CASES");
  const long cases = scale ? std::atol(scale) : 3000;
  const char* every = std::getenv("ORVANA_INTERVAL_JUMP_EVERY");
  const long jumpEvery = every ? std::max(1L, std::atol(every)) : 1;
  const int threads = scale ? static_cast<int>(std::max(1u, std::thread::hardware_concurrency())) : 1;
  Coverage coverage;
  std::vector<Finding> findings;
  std::mutex lock;
  std::vector<std::thread> workers;
  const long share = (cases / threads + 63) / 64 * 64;
  for (int t = 0; t < threads; ++t)
    workers.emplace_back([&, t] {
      CheckCases(std::min(cases, t * share), std::min(cases, (t + 1) * share), jumpEvery, coverage, findings, lock);
    });
  for (std::thread& worker : workers) worker.join();
  for (const Finding& finding : findings) ADD_FAILURE() << finding.what;
  coverage.Print();
  EXPECT_GT(coverage.continuous, cases / 10);
  EXPECT_GT(coverage.nan, 0);
  EXPECT_GT(coverage.binomial, 0);
  EXPECT_GT(coverage.centred, cases / 50);
}

}  // namespace
}  // namespace orvana::test
