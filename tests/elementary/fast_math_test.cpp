// The fast routines are proven in one floating-point state only; in any
// other they must take the extended routine, whatever that gives there.
// (Their identity in the ordinary state is fast_math_identity's work.)
#include <bit>
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "elementary/columns.h"
#include "elementary/exp_log.h"
#include "elementary/extended.h"
#include "elementary/hyperbolic.h"
#include "elementary/roots_powers.h"
#include "elementary/sine_cosine.h"

namespace orvana {
namespace {

// MXCSR governs SSE arithmetic, its rounding mode included. The instruction can only store to
// memory, hence the "=m" operand, and volatile keeps the compiler from reusing an earlier read
// after the state has changed.
unsigned int ReadMxcsr() {
  unsigned int v = 0;
  __asm__ volatile("stmxcsr %0" : "=m"(v));
  return v;
}
void WriteMxcsr(unsigned int v) { __asm__ volatile("ldmxcsr %0" : : "m"(v)); }
// The x87 unit has a 16-bit control word of its own, with separate rounding bits and a precision
// field that MXCSR lacks, so both registers have to be saved.
unsigned short ReadX87() {
  unsigned short v = 0;
  __asm__ volatile("fnstcw %0" : "=m"(v));
  return v;
}
void WriteX87(unsigned short v) { __asm__ volatile("fldcw %0" : : "m"(v)); }

// Puts the state back whatever the test did to it.
class FloatingPointState : public testing::Test {
 protected:
  // Runs even when a fatal assertion leaves the test body early, so a changed mode can't leak into
  // the next test.
  void TearDown() override {
    WriteMxcsr(mxcsr_);
    WriteX87(x87_);
  }

 private:
  // These initializers run while the fixture is constructed, before the test body, and googletest
  // builds a new fixture for each test. They therefore hold the state from before any change.
  unsigned int mxcsr_ = ReadMxcsr();
  unsigned short x87_ = ReadX87();
};

// The two scalar forms must agree bit for bit, so extended has to repeat the library's fallback
// operation by operation; an algebraically equal formula may round differently.
struct Routine {
  std::string name;
  std::function<double(double)> fast;
  std::function<double(double)> extended;
  // Empty, from nullptr, where there is no array form to check; test it before calling.
  std::function<void(const double*, double*, std::size_t)> block;
};

// Built on first use, which may fall under an altered rounding mode. That is harmless because the
// table holds callables, and their arithmetic runs at each call in the state then in force.
const std::vector<Routine>& Routines() {
  static const std::vector<Routine> routines = {
      {"sine", Sine, [](double t) { return double(ExtendedSine(t)); }, SineBlock},
      {"cosine", Cosine, [](double t) { return double(ExtendedCosine(t)); }, CosineBlock},
      {"exponential", Exponential, [](double t) { return double(std::exp(Extended(t))); }, ExponentialBlock},
      {"logarithm", Logarithm, [](double t) { return double(std::log(Extended(t))); }, LogarithmBlock},
      {"tangent", [](double t) { return TrigonometricRatio(Ratio::Tangent, t).value; },
       [](double t) { return double(std::tan(Extended(t))); }, nullptr},
      {"cotangent", [](double t) { return TrigonometricRatio(Ratio::Cotangent, t).value; },
       [](double t) { return double(ExtendedCosine(t) / ExtendedSine(t)); }, nullptr},
      {"secant", [](double t) { return TrigonometricRatio(Ratio::Secant, t).value; },
       [](double t) { return double(1 / ExtendedCosine(t)); }, nullptr},
      {"cosecant", [](double t) { return TrigonometricRatio(Ratio::Cosecant, t).value; },
       [](double t) { return double(1 / ExtendedSine(t)); }, nullptr},
      {"power", [](double t) { return PowerOfPositive(t, 0.7, 16).value; },
       [](double t) { return double(std::exp(Extended(0.7) * std::log(Extended(t)))); }, nullptr},
      {"hyperbolic sine", [](double t) { return HyperbolicFunction(Hyperbolic::Sine, t); },
       [](double t) { return double((std::exp(Extended(t)) - std::exp(-Extended(t))) / 2); }, nullptr},
      {"hyperbolic cosine", [](double t) { return HyperbolicFunction(Hyperbolic::Cosine, t); },
       [](double t) { return double((std::exp(Extended(t)) + std::exp(-Extended(t))) / 2); }, nullptr},
      {"hyperbolic tangent", [](double t) { return HyperbolicFunction(Hyperbolic::Tangent, t); },
       [](double t) {
         const Extended up = std::exp(Extended(t));
         const Extended down = std::exp(-Extended(t));
         return double((up - down) / (up + down));
       },
       nullptr},
      {"cube root", [](double t) { return RootOfOrder(t, 3); },
       [](double t) { return double(std::exp(std::log(Extended(t)) / 3)); }, nullptr},
      {"root of order 0.7", [](double t) { return BoundedRoot(t, 0.7, 50).value; },
       [](double t) { return double(std::exp(std::log(Extended(t)) / 0.7)); }, nullptr},
      {"power of t", [](double t) { return PowerOfBase(t, 0.7, 50).value; },
       [](double t) { return double(std::exp(Extended(0.7) * std::log(Extended(t)))); }, nullptr},
      {"gauss", GaussDensity, [](double t) { return double(std::exp(-(Extended(t) * t) / 2) / 2.506628274631L); },
       nullptr},
      {"logarithm to base t + 1", [](double t) { return LogarithmToBase(t, t + 1); },
       [](double t) { return double(std::log(Extended(t)) / std::log(Extended(t + 1))); }, nullptr},
  };
  return routines;
}

// Arguments whose extended values round differently in the modes below.
std::vector<double> Arguments() {
  std::vector<double> values;
  // Strictly positive, as the logarithms and powers need. They run from about 0.0133 at i = 1 to
  // about 1975.3 at i = 400; from i = 240 (about 711) the exponential exceeds the range of double,
  // so overflow is covered too.
  for (int i = 1; i <= 400; ++i) values.push_back(0.0123456789 * i * i + 1e-3 / i);
  return values;
}

// The caller sets the state first. Expected values are computed here under that same state, not
// read from a table, since the extended results change with it.
void ExpectExtendedEverywhere() {
  const std::vector<double> in = Arguments();
  for (const Routine& r : Routines()) {
    SCOPED_TRACE(r.name);
    std::vector<double> block(in.size());
    if (r.block) r.block(in.data(), block.data(), in.size());
    for (std::size_t i = 0; i < in.size(); ++i) {
      const double expected = r.extended(in[i]);
      // Comparing bits tells -0 from +0 and lets identical NaNs match, neither of which == on
      // doubles would do.
      EXPECT_EQ(std::bit_cast<std::uint64_t>(r.fast(in[i])), std::bit_cast<std::uint64_t>(expected)) << in[i];
      if (r.block) {
        EXPECT_EQ(std::bit_cast<std::uint64_t>(block[i]), std::bit_cast<std::uint64_t>(expected)) << in[i];
      }
    }
  }
}

TEST_F(FloatingPointState, OtherRoundingModesTakeTheExtendedRoutine) {
  for (const int mode : {FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO}) {
    SCOPED_TRACE(testing::Message() << "rounding mode " << mode);
    // Fatal, because if the mode were refused the comparisons would run in the wrong state.
    ASSERT_EQ(std::fesetround(mode), 0);
    ExpectExtendedEverywhere();
    std::fesetround(FE_TONEAREST);
  }
}

TEST_F(FloatingPointState, DoublePrecisionControlTakesTheExtendedRoutine) {
  // Clears the two precision bits, then sets the 53-bit pattern: 0x037F becomes 0x027F. Rounding
  // bits and MXCSR stay as they were, so only a look at the x87 control word can reveal this
  // state.
  WriteX87(static_cast<unsigned short>((ReadX87() & ~0x0300) | 0x0200));  // 53-bit significands
  ExpectExtendedEverywhere();
}

}  // namespace
}  // namespace orvana
