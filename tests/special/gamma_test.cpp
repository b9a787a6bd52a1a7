#include <gtest/gtest.h>

#include <cmath>
#include <iomanip>
#include <limits>

#include "special/special.h"

namespace orvana {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr std::uint8_t kUntouched = 9;  // an error code no routine writes

struct GammaRow {
  double x;
  double value;
  double tolerance;  // 0: exact
  std::uint8_t evalError;
};

TEST(Gamma, Values) {
  const GammaRow rows[] = {
      {1, 1, 0, kUntouched},
      {2, 1, 0, kUntouched},
      {5, 24, 0, kUntouched},
      {10, 362880, 0, kUntouched},
      // The polynomial's value, not sqrt(pi) = 1.7724538509.
      {0.5, 1.7724539918, 1e-10, kUntouched},
      {-0.5, -3.5449079837, 1e-10, kUntouched},
      {43, 1.405006118e51, 1e42, kUntouched},
      {43.0001, 0, 0, 4},
      {0, 0, 0, 4},
      {-0.0, 0, 0, 4},
      {-3, 0, 0, 4},
      {-1e300, 0, 0, 4},
      {kInf, 0, 0, 4},
      {-kInf, 0, 0, 4},
  };
  for (const GammaRow& row : rows) {
    SCOPED_TRACE(testing::Message() << "Gamma(" << row.x << ")");
    std::uint8_t evalError = kUntouched;
    EXPECT_NEAR(Gamma(row.x, evalError), row.value, row.tolerance);
    EXPECT_EQ(evalError, row.evalError);
  }
}

// Far below zero the reduction stops once its running factor has underflowed;
// the zero keeps the sign the full reduction would give it.
TEST(Gamma, LargeNegativeArgumentsEndInSignedZero) {
  const struct {
    double x;
    bool negative;
  } rows[] = {
      {-1000.5, true},
      {-1001.5, false},
      {-180.5, true},
      {-1e15 - 0.5, true},
      {-1e15 - 1.5, false},
      {-4503599627370495.5, false},  // 2^52 - 0.5, the last non-integer
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::Message()
                 << "Gamma(" << std::setprecision(17) << row.x << ")");
    std::uint8_t evalError = kUntouched;
    const double value = Gamma(row.x, evalError);
    EXPECT_EQ(value, 0.0);
    EXPECT_EQ(std::signbit(value), row.negative);
    EXPECT_EQ(evalError, kUntouched);
  }
}

TEST(Gamma, JustAboveUnderflowIsStillComputed) {
  std::uint8_t evalError = kUntouched;
  const double value = Gamma(-170.5, evalError);
  EXPECT_LT(value, 0.0);
  EXPECT_NEAR(value, -3.3127e-308, 1e-311);
  EXPECT_EQ(evalError, kUntouched);
}

TEST(Gamma, NaNPassesThrough) {
  std::uint8_t evalError = kUntouched;
  EXPECT_TRUE(std::isnan(Gamma(kNaN, evalError)));
  EXPECT_EQ(evalError, kUntouched);
}

struct FlagRow {
  double x;
  double value;
  double tolerance;  // 0: exact
  bool failed;
};

void CheckFlagRoutine(double (*routine)(double, bool&), const char* name,
                      const FlagRow& row) {
  SCOPED_TRACE(testing::Message() << name << "(" << row.x << ")");
  bool failed = false;
  EXPECT_NEAR(routine(row.x, failed), row.value, row.tolerance);
  EXPECT_EQ(failed, row.failed);
}

TEST(LnGamma, Values) {
  const FlagRow rows[] = {
      // The short Lanczos set misses 0 at 1 and 2.
      {1, -3.41e-11, 0.01e-11, false},
      {2, -7.82e-11, 0.01e-11, false},
      {10, 12.80182748, 1e-8, false},
      {20.5, 40.83150097, 1e-8, false},
      {20.6, 0, 0, true},
      {-4.5, 0, 0, true},
      // Below 0 the same formula runs, roughly, and fails where Gamma is
      // negative.
      {-3.5, -1.30901, 1e-4, false},
      {-2.5, 0, 0, true},
      {0, 0, 0, true},
      {-1, 0, 0, true},
      {-4, 0, 0, true},
      {-0.5, 0, 0, true},  // the sum is negative
      {-1.5, 0.86005, 1e-5, false},
      {kInf, 0, 0, true},
      {-kInf, 0, 0, true},
      {1e300, 0, 0, true},
  };
  for (const FlagRow& row : rows) CheckFlagRoutine(LnGamma, "LnGamma", row);
}

TEST(Digamma, Values) {
  const FlagRow rows[] = {
      {1, -0.5772156649015329, 0, false},
      {2, 0.4227843351, 1e-10, false},
      {0.5, -1.9635100260, 1e-10, false},
      {1e-6, -1000000.5772156649, 0, false},
      // The double nearest 1e-5 lies above the threshold 1e-5: the
      // recurrence runs, and the short formula's -100000.5772157 is missed.
      {1e-5, -100000.5771992, 1e-7, false},
      {0, 0, 0, true},
      {-0.0, 0, 0, true},
      {-2, 0, 0, true},
      {-2.000001, 0, 0, true},
      // Only the distance above a whole number is tested.
      {-1.99999, -99999.077, 1e-3, false},
      {-0.5, 0.0364899740, 1e-10, false},
      {25, 3.1987425129, 1e-10, false},  // no recurrence step
      {-1e300, 0, 0, true},
      {-kInf, 0, 0, true},
  };
  for (const FlagRow& row : rows) CheckFlagRoutine(Digamma, "Digamma", row);
}

TEST(Digamma, InfinityAndNaN) {
  bool failed = false;
  EXPECT_EQ(Digamma(kInf, failed), kInf);
  EXPECT_TRUE(std::isnan(Digamma(kNaN, failed)));
  EXPECT_FALSE(failed);
}

TEST(GammaFamily, FlagIsNeverCleared) {
  bool failed = true;
  EXPECT_NEAR(LnGamma(10, failed), 12.80182748, 1e-8);
  EXPECT_TRUE(failed);
  EXPECT_NEAR(Digamma(2, failed), 0.4227843351, 1e-10);
  EXPECT_TRUE(failed);
}

TEST(LnGamma, NaNPassesThrough) {
  bool failed = false;
  EXPECT_TRUE(std::isnan(LnGamma(kNaN, failed)));
  EXPECT_FALSE(failed);
}

}  // namespace
}  // namespace orvana
