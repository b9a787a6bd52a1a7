#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "special/special.h"

namespace orvana {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct JacobiRow {
  double u;
  double mc;
  double sn;
  double cn;
  double dn;
  double tolerance;  // 0: exact
};

void Check(const JacobiRow& row) {
  SCOPED_TRACE(testing::Message() << "u = " << row.u << ", mc = " << row.mc);
  double sn = kNaN;
  double cn = kNaN;
  double dn = kNaN;
  JacobiElliptic(row.u, row.mc, sn, cn, dn);
  EXPECT_NEAR(sn, row.sn, row.tolerance);
  EXPECT_NEAR(cn, row.cn, row.tolerance);
  EXPECT_NEAR(dn, row.dn, row.tolerance);
  // The identities hold to rounding, whatever the tolerance of the row.
  const double kk = 1.0 - row.mc;
  EXPECT_NEAR(sn * sn + cn * cn, 1.0, 1e-14);
  EXPECT_NEAR(dn * dn + kk * sn * sn, 1.0, 1e-14);
}

TEST(JacobiElliptic, Values) {
  const JacobiRow rows[] = {
      {0.5, 0.75, 0.4750829360, 0.8799410230, 0.9713773988, 1e-10},
      {1, 0.19, 0.7776421283, 0.6287071817, 0.7142624892, 1e-10},
      // k = 1.5, by way of the reciprocal modulus.
      {2, -1.25, 0.3781519034, 0.9257435595, -0.8235609027, 1e-10},
      // k = 0: circular functions.
      {1, 1, std::sin(1.0), std::cos(1.0), 1, 1e-15},
      {-4, 1, std::sin(-4.0), std::cos(-4.0), 1, 1e-15},
      // k = ±1: hyperbolic functions.
      {1, 0, std::tanh(1.0), 1 / std::cosh(1.0), 1 / std::cosh(1.0), 1e-15},
      {-3, 0, std::tanh(-3.0), 1 / std::cosh(3.0), 1 / std::cosh(3.0), 1e-15},
      {0, 0.3, 0, 1, 1, 0},
      {0, 0, 0, 1, 1, 0},
      {0, -1.25, 0, 1, 1, 0},
      {0, 1e-300, 0, 1, 1, 0},
      // cosh leaves the double range here; the limits come out.
      {800, 0, 1, 0, 0, 0},
      {-800, 0, -1, 0, 0, 0},
      {kInf, 0, 1, 0, 0, 0},
  };
  for (const JacobiRow& row : rows) Check(row);
}

// Non-finite arguments run the fixed number of AGM and descent steps and
// give NaN.
TEST(JacobiElliptic, NonFiniteArgumentsEnd) {
  const struct {
    double u;
    double mc;
  } rows[] = {{kNaN, 0.5}, {1, kNaN}, {1, -kInf}};
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::Message() << "u = " << row.u << ", mc = " << row.mc);
    double sn = 0;
    double cn = 0;
    double dn = 0;
    JacobiElliptic(row.u, row.mc, sn, cn, dn);
    EXPECT_TRUE(std::isnan(sn));
  }
}

// Beyond 2^63 (infinity included) the sine and cosine of step 4 are 0, so
// the descent is skipped. An infinite mc makes the scaled argument infinite.
TEST(JacobiElliptic, ArgumentsFrom2To63TakeSineAndCosineZero) {
  const struct {
    double u;
    double mc;
  } rows[] = {{0x1p63, 1}, {1e19, 1}, {-1e19, 1}, {kInf, 1}, {kInf, 0.5}, {1, kInf}};
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::Message() << "u = " << row.u << ", mc = " << row.mc);
    double sn = kNaN;
    double cn = kNaN;
    double dn = kNaN;
    JacobiElliptic(row.u, row.mc, sn, cn, dn);
    EXPECT_EQ(sn, 0);
    EXPECT_EQ(cn, 0);
    EXPECT_EQ(dn, 1);
  }
}

}  // namespace
}  // namespace orvana
