#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "special/special.h"

namespace orvana {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr std::uint8_t kUntouched = 9;  // an error code no routine writes

using Routine = double (*)(double, std::uint8_t&);

struct IntegralRow {
  Routine routine;
  const char* name;
  double x;
  double value;
  double tolerance;  // 0: exact
  std::uint8_t evalError;
};

void Check(const IntegralRow& row) {
  SCOPED_TRACE(testing::Message() << row.name << "(" << row.x << ")");
  std::uint8_t evalError = kUntouched;
  EXPECT_NEAR(row.routine(row.x, evalError), row.value, row.tolerance);
  EXPECT_EQ(evalError, row.evalError);
}

#define SI SineIntegral, "SineIntegral"
#define CI CosineIntegral, "CosineIntegral"
#define EI ExpIntegral, "ExpIntegral"

// The 1e-4 stopping test and the shortened Euler constants leave these values
// off the true functions from the fifth digit on.
TEST(Integrals, Values) {
  const IntegralRow rows[] = {
      {SI, 1e-9, 1e-9, 0, kUntouched},  // the next term does not count
      {SI, 1, 0.9460828, 1e-7, kUntouched},
      {SI, 10, 1.658344, 1e-6, kUntouched},
      {SI, 5e-324, 5e-324, 0, kUntouched},
      {CI, 1e-9, -20.146046, 1e-6, kUntouched},
      {CI, 1, 0.3374083, 1e-7, kUntouched},
      {CI, 10, -0.0454512, 1e-7, kUntouched},
      {EI, 1e-9, -20.146044, 1e-6, kUntouched},
      {EI, 1, 1.8951203, 1e-7, kUntouched},
      {EI, 10, 2492.2290, 1e-4, kUntouched},
  };
  for (const IntegralRow& row : rows) Check(row);
}

// NaN fails like any argument outside the series' range: its sum could never
// meet the stopping test.
TEST(Integrals, ArgumentsOutsideTheSeriesFail) {
  const IntegralRow rows[] = {
      {SI, 0, 0, 0, 2},    {SI, -0.0, 0, 0, 2},  {SI, -1, 0, 0, 2},
      {SI, 50, 0, 0, 2},   {SI, kInf, 0, 0, 2},  {SI, -kInf, 0, 0, 2},
      {SI, kNaN, 0, 0, 2}, {CI, 0, 0, 0, 2},     {CI, -1, 0, 0, 2},
      {CI, 50, 0, 0, 2},   {CI, kInf, 0, 0, 2},  {CI, -kInf, 0, 0, 2},
      {CI, kNaN, 0, 0, 2}, {EI, 0, 0, 0, 2},     {EI, -1, 0, 0, 2},
      {EI, 40, 0, 0, 2},   {EI, 1e300, 0, 0, 2}, {EI, -kInf, 0, 0, 2},
      {EI, kNaN, 0, 0, 2},
  };
  for (const IntegralRow& row : rows) Check(row);
}

// Near the top of the range the sums are dominated by rounding, but they end
// and report nothing.
TEST(Integrals, TopOfTheRangeEnds) {
  const struct {
    Routine routine;
    const char* name;
    double x;
  } rows[] = {
      {SI, 49.999}, {CI, 49.999}, {EI, 39.999}, {CI, 5e-324}, {EI, 5e-324}};
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::Message() << row.name << "(" << row.x << ")");
    std::uint8_t evalError = kUntouched;
    EXPECT_TRUE(std::isfinite(row.routine(row.x, evalError)));
    EXPECT_EQ(evalError, kUntouched);
  }
}

}  // namespace
}  // namespace orvana
