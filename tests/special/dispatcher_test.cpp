#include <gtest/gtest.h>

#include "special/special.h"

namespace orvana {
namespace {

TEST(SpecialFunction, CallsTheRoutineOfEachKind) {
  const struct {
    std::uint8_t kind;
    double x;
    double value;
    bool failed;
  } rows[] = {
      {KindLnGamma, 10,
       [] {
         bool f = false;
         return LnGamma(10, f);
       }(),
       false},
      {KindLnGamma, 0, 0, true},
      {KindBesselJ0, 1, BesselJ0(1), false},
      {KindBesselJ1, 1, BesselJ1(1), false},
      {KindDigamma, 2,
       [] {
         bool f = false;
         return Digamma(2, f);
       }(),
       false},
      {KindDigamma, -2, 0, true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::Message()
                 << "kind " << int(row.kind) << ", x = " << row.x);
    bool failed = !row.failed;
    std::uint8_t evalError = 2;
    // The second argument is used by none of these kinds.
    EXPECT_EQ(SpecialFunction(row.kind, row.x, 7.5, failed, evalError),
              row.value);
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
