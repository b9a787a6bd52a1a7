#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "special/special.h"

namespace orvana {
namespace {

struct BesselRow {
  double x;
  double j0;
  double j1;
  double tolerance;  // 0: exact
};

TEST(Bessel, Values) {
  const BesselRow rows[] = {
      // The rational fit is not exactly 1 at 0.
      {0, 57568490574.0 / 57568490411.0, 0, 0},
      {1, 0.7651976838, 0.4400505857, 1e-10},
      {5, -0.1775967741, -0.3275791386, 1e-10},
      {7.999, 0.1718853718, 0.2344939012, 1e-8},
      // 8 itself takes the amplitude-phase form.
      {8, 0.1716508073, 0.2346363466, 1e-10},
      {10, -0.2459357644, 0.0434727463, 1e-10},
      {1e6, 0.000331043014, -0.000725968357, 1e-11},
  };
  for (const BesselRow& row : rows) {
    for (const double sign : {1.0, -1.0}) {
      const double x = sign * row.x;
      SCOPED_TRACE(testing::Message() << "x = " << x);
      EXPECT_NEAR(BesselJ0(x), row.j0, row.tolerance);
      EXPECT_NEAR(BesselJ1(x), sign * row.j1, row.tolerance);
    }
  }
}

TEST(Bessel, SymmetryIsExact) {
  for (const double x : {0.3, 4.0, 7.999, 8.0, 12.5, 1e10}) {
    SCOPED_TRACE(testing::Message() << "x = " << x);
    EXPECT_EQ(BesselJ0(-x), BesselJ0(x));
    EXPECT_EQ(BesselJ1(-x), -BesselJ1(x));
  }
}

// No loops. An infinite argument is beyond 2^63, where the language's sine
// and cosine are 0, and the amplitude is 0 there too.
TEST(Bessel, NonFiniteArguments) {
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(BesselJ0(inf), 0);
  EXPECT_EQ(BesselJ0(-inf), 0);
  EXPECT_EQ(BesselJ1(inf), 0);
  EXPECT_EQ(BesselJ1(-inf), 0);
  EXPECT_TRUE(std::isnan(BesselJ0(std::numeric_limits<double>::quiet_NaN())));
  EXPECT_TRUE(std::isnan(BesselJ1(std::numeric_limits<double>::quiet_NaN())));
}

}  // namespace
}  // namespace orvana
