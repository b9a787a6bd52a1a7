#include <gtest/gtest.h>

#include "special/special.h"

namespace orvana {
namespace {

// True values from mpmath (30 digits), within each routine's accuracy: the
// Lanczos sum of LnGamma to 1e-9, the rational fits of the Bessel functions
// to 1e-8, Digamma's series to 1e-10. Failures give exactly 0.
TEST(SpecialFunction, CallsTheRoutineOfEachKind) {
  const struct {
    int line;
    std::uint8_t kind;
    double x;
    double value;
    double tolerance;
    bool failed;
  } rows[] = {
      {__LINE__, KindLnGamma, 10, 12.8018274800814696112, 1e-9, false},
      {__LINE__, KindLnGamma, 0, 0, 0, true},
      {__LINE__, KindBesselJ0, 1, 0.765197686557966551450, 1e-8, false},
      {__LINE__, KindBesselJ1, 1, 0.440050585744933515960, 1e-8, false},
      {__LINE__, KindDigamma, 2, 0.422784335098467139393, 1e-10, false},
      {__LINE__, KindDigamma, -2, 0, 0, true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::Message() << "line " << row.line << ": kind " << int(row.kind) << ", x = " << row.x);
    bool failed = !row.failed;
    std::uint8_t evalError = 2;
    // The second argument is used by none of these kinds.
    EXPECT_NEAR(SpecialFunction(row.kind, row.x, 7.5, failed, evalError), row.value, row.tolerance);
    EXPECT_EQ(failed, row.failed);
    EXPECT_EQ(evalError, 0) << "an earlier error code must be cleared";
  }
}

TEST(SpecialFunction, KindsWithoutRoutineGiveZero) {
  for (const int kind : {0, 1, 3, 6, 10, 15, 17, 255}) {
    SCOPED_TRACE(testing::Message() << "kind " << kind);
    bool failed = true;
    std::uint8_t evalError = 4;
    EXPECT_EQ(SpecialFunction(std::uint8_t(kind), 2.5, 0, failed, evalError),
              0.0);
    EXPECT_FALSE(failed);
    EXPECT_EQ(evalError, 0);
  }
}

}  // namespace
}  // namespace orvana
